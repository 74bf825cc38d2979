// What the editor shows against what the browser shows: every page of the
// demo and of every shipped template is drawn on the design surface in the
// live engine and exported and loaded in headless Chromium. Every component's
// box must stand at the same left, top, width and height (within a pixel)
// in both, and every text block must break its lines at the same words.
#include "SurfaceViewTestSupport.h"
#include "TestSupport.h"

#include "editor/cwDesignSurface.h"
#include "editor/ui/SurfaceView.h"
#include "html/cwSiteExport.h"
#include "html/PageHtml.h"
#include "model/dwWebSite.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace {

// Reads back, for every listed id, the element's box in document
// coordinates and its words, each with the number of the line it stands on.
const char* const kMeasureScript = R"JS(
function measureAll(doc, ids, selector) {
  var out = {};
  var s = doc.scrollingElement;
  for (var i = 0; i < ids.length; i++) {
    var el = doc.querySelector(selector.replace('%ID%', CSS.escape(ids[i])));
    if (!el) continue;
    var r = el.getBoundingClientRect();
    var words = [], line = -1, prevBottom = null;
    var walker = doc.createTreeWalker(el, NodeFilter.SHOW_TEXT), n;
    while ((n = walker.nextNode())) {
      if (n.parentElement.closest('script,style')) continue;
      var re = /\S+/g, m;
      while ((m = re.exec(n.nodeValue))) {
        var range = doc.createRange();
        range.setStart(n, m.index);
        range.setEnd(n, m.index + m[0].length);
        var rects = range.getClientRects();
        if (!rects.length) continue;
        if (prevBottom === null || rects[0].top >= prevBottom - 2) line++;
        prevBottom = rects[rects.length - 1].bottom;
        words.push(line + ':' + m[0]);
      }
    }
    out[ids[i]] = {l: Math.round(r.left + s.scrollLeft), t: Math.round(r.top + s.scrollTop),
                   w: Math.round(r.width), h: Math.round(r.height), words: words.join(' ')};
  }
  return out;
}
)JS";

struct Box {
    int l = 0, t = 0, w = 0, h = 0;
    QString words;
};
using Boxes = std::map<QString, Box>;

Boxes ToBoxes(const QJsonObject& o) {
    Boxes boxes;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QJsonObject b = it.value().toObject();
        boxes[it.key()] = {b["l"].toInt(), b["t"].toInt(), b["w"].toInt(), b["h"].toInt(),
                           b["words"].toString()};
    }
    return boxes;
}

// Components whose box the page sizes like the surface does.
bool Compared(const TXMLWebComponent& c) {
    switch (c.Type()) {
    case ctText:
    case ctImage:
    case ctShape:
    case ctMarquee:
    case ctHr:
    case ctRoundRect:
    case ctEllipse:
    case ctRollImg:
    case ctTable:
        return true;
    default:
        return false;
    }
}

bool HasWords(const TXMLWebComponent& c) {
    return c.Type() == ctText || c.Type() == ctTable;
}

std::vector<QString> ShippedSites() {
    std::vector<QString> sites;
    QDirIterator it(ShippedDataDir() + "/Templates", {"*.wss"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        sites.push_back(it.next());
    std::sort(sites.begin(), sites.end());
    sites.insert(sites.begin(), ShippedDataDir() + "/demo/demo.wss");
    return sites;
}

class SurfaceAgainstPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        chromium = QStandardPaths::findExecutable("chromium");
        ASSERT_FALSE(chromium.isEmpty()) << "chromium is not installed (scripts/setup.sh)";
    }

    // The boxes of every page of the exported site in Chromium, by page name.
    std::map<QString, Boxes> InBrowser(TXMLWebSite& site, const QString& folder) {
        QStringList pairs;
        ExportSite(site, folder, "images", pairs, true);
        QJsonObject wanted;
        QString html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body "
                       "style=\"margin:0\">";
        for (int i = 0; i < site.PageCount(); ++i) {
            const TXMLWebPage& page = *site.PageAt(i);
            QJsonArray ids;
            for (int k = 0; k < page.ComponentCount(); ++k)
                if (Compared(*page.ComponentAt(k)))
                    ids.append(page.ComponentAt(k)->Id());
            wanted[page.Name()] = ids;
            html += QString("<iframe id=\"f_%1\" src=\"%2\" width=\"1000\" height=\"1000\" "
                            "frameborder=\"0\" style=\"display:block\"></iframe>")
                        .arg(page.Name(), page.PageFileName());
        }
        html += "<pre id=\"result\"></pre><script>var WANTED = " +
                QString::fromUtf8(QJsonDocument(wanted).toJson(QJsonDocument::Compact)) + ";" +
                kMeasureScript +
                "window.addEventListener('load', function () { var r = {};"
                "for (var k in WANTED) r[k] = measureAll(document.getElementById('f_' + "
                "k).contentDocument, WANTED[k], 'div[id=\"%ID%\"]');"
                "document.getElementById('result').textContent = JSON.stringify(r); });"
                "</script></body></html>";
        WriteAll(folder + "measure.html", html.toUtf8());
        QProcess p;
        p.start(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                           "--allow-file-access-from-files", "--disable-extensions", "--mute-audio",
                           "--user-data-dir=" + env.tempPath("chromium"),
                           "--virtual-time-budget=5000", "--window-size=1000,1000", "--dump-dom",
                           QUrl::fromLocalFile(folder + "measure.html").toString()});
        std::map<QString, Boxes> result;
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "chromium did not finish";
            return result;
        }
        QString dom = QString::fromUtf8(p.readAllStandardOutput());
        const qsizetype start = dom.indexOf("<pre id=\"result\">");
        const qsizetype end = dom.indexOf("</pre>", start);
        if (start < 0 || end < 0) {
            ADD_FAILURE() << "no result from chromium";
            return result;
        }
        dom = dom.mid(start + 17, end - start - 17);
        dom.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
        const QJsonObject all = QJsonDocument::fromJson(dom.toUtf8()).object();
        for (auto it = all.begin(); it != all.end(); ++it)
            result[it.key()] = ToBoxes(it.value().toObject());
        return result;
    }

    TestEnvironment env;
    QString chromium;
};

TEST_F(SurfaceAgainstPageTest, EveryBoxAndLineBreakAgrees) {
    TSurfaceDocument doc;
    TSurfaceView view(&doc, TSurfaceView::HostPagePath(ShippedDataDir()));
    view.resize(1000, 800);
    view.show();
    view.loadBlank();
    ASSERT_TRUE(view.waitUntilComplete());
    TSurfaceSnapshotView snapshots(TSurfaceView::HostPagePath(ShippedDataDir()));
    const QString shots = QString(QUILLON_BINARY_DIR) + "/browser-shots/";
    QDir().mkpath(shots);

    for (const QString& path : ShippedSites()) {
        const QString key = QFileInfo(path).completeBaseName();
        SCOPED_TRACE(key.toStdString());
        TXMLWebSite site(env.context());
        ASSERT_EQ(site.LoadFromFile(path), kLoadedSite);
        TDesignSurface surface(doc, env.context());
        std::map<QString, Boxes> onSurface;
        for (int i = 0; i < site.PageCount(); ++i) {
            TXMLWebPage& page = *site.PageAt(i);
            surface.ApplyLinkStyles(site.CssStyle());
            surface.LoadPageIntoSurface(page);
            ASSERT_TRUE(view.waitUntilApplied());
            QStringList ids;
            for (int k = 0; k < page.ComponentCount(); ++k)
                if (Compared(*page.ComponentAt(k)))
                    ids << "\"" + page.ComponentAt(k)->Id() + "\"";
            // Pictures and fonts settle before measuring.
            PumpEvents(300);
            const QString json =
                RunScript(&view, QString::fromLatin1(kMeasureScript) +
                                     "JSON.stringify(measureAll(document, [" + ids.join(',') +
                                     "], 'div.SBCOMPONENT[id=\"%ID%\"]'))")
                    .toString();
            onSurface[page.Name()] = ToBoxes(QJsonDocument::fromJson(json.toUtf8()).object());
            const QImage shot = snapshots.draw(doc, 1000, 700);
            if (!shot.isNull())
                shot.save(shots + key + "-" + page.Name() + "-surface.png");
        }
        const std::map<QString, Boxes> inBrowser =
            InBrowser(site, env.tempPath("export-" + key + "/"));
        int largest = 0, boxes = 0, texts = 0;
        for (int i = 0; i < site.PageCount(); ++i) {
            const TXMLWebPage& page = *site.PageAt(i);
            SCOPED_TRACE(page.Name().toStdString());
            // A centred page stands in the middle of the 1000 pixel window.
            const int shift =
                page.GetBodyIntAttr("align") != 0
                    ? (1000 - (ContentBounds(page).minLeft + ContentBounds(page).maxRight)) / 2
                    : 0;
            const Boxes& s = onSurface[page.Name()];
            const auto b = inBrowser.find(page.Name());
            ASSERT_NE(b, inBrowser.end());
            for (int k = 0; k < page.ComponentCount(); ++k) {
                const TXMLWebComponent& c = *page.ComponentAt(k);
                if (!Compared(c))
                    continue;
                SCOPED_TRACE(c.Id().toStdString());
                const auto sb = s.find(c.Id());
                const auto pb = b->second.find(c.Id());
                ASSERT_NE(sb, s.end()) << "not on the surface";
                ASSERT_NE(pb, b->second.end()) << "not in the page";
                EXPECT_EQ(sb->second.l, c.Left());
                EXPECT_EQ(sb->second.t, c.Top());
                const int diff = std::max({std::abs(sb->second.l + shift - pb->second.l),
                                           std::abs(sb->second.t - pb->second.t),
                                           std::abs(sb->second.w - pb->second.w),
                                           std::abs(sb->second.h - pb->second.h)});
                EXPECT_LE(diff, 1) << "surface " << sb->second.w << "x" << sb->second.h << ", page "
                                   << pb->second.w << "x" << pb->second.h;
                largest = std::max(largest, diff);
                ++boxes;
                if (HasWords(c)) {
                    EXPECT_EQ(sb->second.words, pb->second.words);
                    ++texts;
                }
            }
        }
        std::cout << key.toStdString() << ": " << boxes << " boxes and " << texts
                  << " texts compared, largest surface/page difference " << largest << " px\n";
    }
}

} // namespace
