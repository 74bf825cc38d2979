// Every text block, marquee and table of the demo and of every shipped
// template, opened for editing and stored again unchanged (what the editors'
// OK does), shows the same in headless Chromium: the same words, and for
// tables the same cells row by row. Components that carried only their HTML
// once came back empty.
#include "TestSupport.h"

#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "richtext/RichTextComponent.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const char* const kReadScript = R"JS(
window.addEventListener('load', function () {
  var out = {};
  var boxes = document.querySelectorAll('div.box');
  for (var i = 0; i < boxes.length; i++) {
    var box = boxes[i];
    var rows = [];
    var trs = box.querySelectorAll('tr');
    for (var r = 0; r < trs.length; r++) {
      var cells = [];
      for (var c = 0; c < trs[r].cells.length; c++)
        cells.push(trs[r].cells[c].innerText.replace(/\s+/g, ' ').trim());
      rows.push(cells);
    }
    out[box.id] = {text: box.innerText.replace(/\s+/g, ' ').trim(), rows: rows};
  }
  document.getElementById('result').textContent = JSON.stringify(out);
});
)JS";

QString Unescape(QString s) {
    s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
    return s;
}

TEST(RichTextInBrowserTest, ShippedTextAndTablesShowTheSameAfterOk) {
    const QString chromium = QStandardPaths::findExecutable("chromium");
    ASSERT_FALSE(chromium.isEmpty()) << "chromium is not installed (scripts/setup.sh)";
    TestEnvironment env;
    QStringList sites{ShippedDataDir() + "/demo/demo.wss"};
    QDirIterator it(ShippedDataDir() + "/Templates", {"*.wss"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        sites << it.next();

    QString html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>";
    QStringList names;
    int n = 0;
    for (const QString& path : sites) {
        TXMLWebSite site(env.context());
        ASSERT_EQ(site.LoadFromFile(path), kLoadedSite) << path.toStdString();
        for (int p = 0; p < site.PageCount(); ++p) {
            TXMLWebPage& page = *site.PageAt(p);
            for (int i = 0; i < page.ComponentCount(); ++i) {
                TXMLWebComponent& c = *page.ComponentAt(i);
                if (c.Type() != ctText && c.Type() != ctMarquee && c.Type() != ctTable)
                    continue;
                const QString before = c.GetAttr("exporthtml");
                TRichTextDocument doc;
                SetPageColors(doc, page.GetBodyAttr("textcolor"),
                              page.GetBodyAttr("hyperlinkcolor"));
                LoadComponentRichText(c, doc);
                StoreComponentRichText(c, doc);
                html += QString("<div class=\"box\" id=\"b%1\">%2</div>").arg(n).arg(before);
                html += QString("<div class=\"box\" id=\"a%1\">%2</div>")
                            .arg(n)
                            .arg(c.GetAttr("exporthtml"));
                names << path.section('/', -1) + " " + page.Name() + " " + c.Id();
                ++n;
            }
        }
    }
    ASSERT_GT(n, 5);
    html += QString("<pre id=\"result\"></pre><script>") + kReadScript + "</script></body></html>";
    const QString pagePath = env.tempPath("roundtrip.html");
    WriteAll(pagePath, html.toUtf8());

    QProcess p;
    p.start(chromium,
            {"--headless", "--no-sandbox", "--disable-gpu", "--disable-extensions", "--mute-audio",
             "--user-data-dir=" + env.tempPath("chromium-profile"), "--virtual-time-budget=3000",
             "--dump-dom", QUrl::fromLocalFile(pagePath).toString()});
    ASSERT_TRUE(p.waitForFinished(120000)) << "chromium did not finish";
    const QString dom = QString::fromUtf8(p.readAllStandardOutput());
    const qsizetype start = dom.indexOf("<pre id=\"result\">");
    const qsizetype end = dom.indexOf("</pre>", start);
    ASSERT_TRUE(start >= 0 && end > start) << p.readAllStandardError().toStdString();
    const QJsonObject shown =
        QJsonDocument::fromJson(Unescape(dom.mid(start + 17, end - start - 17)).toUtf8()).object();
    ASSERT_EQ(shown.size(), 2 * n);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const QJsonObject before = shown.value(QString("b%1").arg(i)).toObject();
        const QJsonObject after = shown.value(QString("a%1").arg(i)).toObject();
        EXPECT_FALSE(before.value("text").toString().isEmpty());
        EXPECT_EQ(after.value("text").toString(), before.value("text").toString());
        EXPECT_EQ(after.value("rows").toArray(), before.value("rows").toArray());
    }
}

} // namespace
