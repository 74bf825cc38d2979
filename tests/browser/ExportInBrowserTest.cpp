// The exported demo site and every shipped template in a real browser:
// headless Chromium loads every page in a frame of a small probe page, which
// reads back where each component's box stands, its stacking order, which box
// is on top where boxes overlap, the rollover swaps, the centring at two
// window widths, the page titles, and the stacked layout in a phone-wide
// frame. The demo is also served by an HTTP host that names UTF-8, and every
// page is checked by html-validate when it is installed.
#include "TestSupport.h"

#include "html/cwSiteExport.h"
#include "html/PageHtml.h"
#include "model/dwWebSite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>

namespace {

// Frames of the probe page: a page at one window width.
struct Frame {
    // Used as the iframe id suffix f_<key>, and as the key of this frame in WANTED and in the
    // returned result.
    QString key;
    // Path of the exported page relative to the harness, which is written into the same folder.
    QString page;
    // Window width in CSS pixels the page is laid out at; expected positions use ContainerShift
    // with this same width.
    int width;
};

// Runs in the harness once the load event fires. For each key of WANTED it reads frame f_<key>,
// with phone() for entries marked phone and probe() otherwise, then writes the JSON into the pre
// with id result. rectOf rounds to whole pixels. topIdAt climbs from the element hit at a point to
// the nearest ancestor whose id is listed. hover records src before, during and after a dispatched
// mouseover and mouseout; before is the attribute as written, while over and after are resolved
// URLs.
const char* const kProbeScript = R"JS(
function rectOf(el) {
  var r = el.getBoundingClientRect();
  return {l: Math.round(r.left), t: Math.round(r.top), w: Math.round(r.width), h: Math.round(r.height)};
}
function topIdAt(doc, x, y, ids) {
  var el = doc.elementFromPoint(x, y);
  while (el && !(el.id && ids.indexOf(el.id) >= 0)) el = el.parentElement;
  return el ? el.id : null;
}
function hover(doc, name) {
  var img = doc.getElementsByName(name)[0];
  if (!img) return null;
  var win = doc.defaultView;
  var before = img.getAttribute('src');
  img.dispatchEvent(new win.MouseEvent('mouseover', {bubbles: true}));
  var over = img.src;
  img.dispatchEvent(new win.MouseEvent('mouseout', {bubbles: true}));
  return {before: before, over: over, after: img.src};
}
function probe(frame, wanted) {
  var doc = frame.contentDocument, win = frame.contentWindow;
  var out = {title: doc.title, elements: [], probes: [], hovers: {}};
  var all = doc.querySelectorAll('div[id], div[style], input, select, textarea, iframe');
  for (var i = 0; i < all.length; i++) {
    var el = all[i];
    out.elements.push({tag: el.tagName.toLowerCase(), id: el.id, name: el.getAttribute('name') || '',
                       value: el.getAttribute('value') || '', style: el.getAttribute('style') || '',
                       rect: rectOf(el),
                       z: win.getComputedStyle(el).zIndex});
  }
  var c = doc.getElementById('container');
  if (c) out.container = rectOf(c);
  for (var p = 0; p < wanted.points.length; p++) {
    var pt = wanted.points[p];
    out.probes.push(topIdAt(doc, pt.x, pt.y, wanted.ids));
  }
  for (var h = 0; h < wanted.hovers.length; h++) out.hovers[wanted.hovers[h]] = hover(doc, wanted.hovers[h]);
  return out;
}
function phone(frame) {
  var doc = frame.contentDocument, win = frame.contentWindow, s = doc.scrollingElement;
  var out = {scrollWidth: s.scrollWidth, boxes: [], minFont: 1000, minFontText: ''};
  var wraps = doc.querySelectorAll('.qs');
  for (var i = 0; i < wraps.length; i++) {
    var r = rectOf(wraps[i]);
    if (r.w > 0 && r.h > 0 && win.getComputedStyle(wraps[i]).display != 'none')
      out.boxes.push({id: wraps[i].id, r: r});
  }
  var walker = doc.createTreeWalker(doc.body, NodeFilter.SHOW_TEXT), n;
  while ((n = walker.nextNode())) {
    if (!n.nodeValue.trim()) continue;
    var el = n.parentElement;
    if (el.closest('script,style,noscript,marquee')) continue;
    var range = doc.createRange();
    range.selectNodeContents(n);
    var shown = range.getBoundingClientRect();
    if (shown.width == 0 || shown.height == 0) continue;
    var size = parseFloat(win.getComputedStyle(el).fontSize);
    if (size < out.minFont) { out.minFont = size; out.minFontText = n.nodeValue.trim().slice(0, 40); }
  }
  return out;
}
window.addEventListener('load', function () {
  var result = {};
  for (var key in WANTED) {
    var frame = document.getElementById('f_' + key);
    result[key] = WANTED[key].phone ? phone(frame) : probe(frame, WANTED[key]);
  }
  document.getElementById('result').textContent = JSON.stringify(result);
  // Served over HTTP (Firefox has no way to print the page), the result goes
  // back to the server.
  if (location.protocol.indexOf('http') == 0) {
    var post = new XMLHttpRequest();
    post.open('POST', '/result');
    post.send(JSON.stringify(result));
  }
});
)JS";

// The dumped DOM escapes the JSON text inside the pre. &amp; is replaced last, so an escaped
// ampersand followed by lt; stays the text &lt; instead of turning into <.
QString Unescape(QString s) {
    s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
    return s;
}

// Laid-out boxes whose place and size the page fixes: the div of the box
// writers (the border inside the box).
bool HasSizedBox(const TXMLWebComponent& c) {
    // Nine types always have such a box. ctHtml has one only when its notlimitsize attribute is 0.
    // Every other type returns false and has its size left unchecked.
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
    case ctHtml:
        return c.GetIntAttr("notlimitsize") == 0;
    default:
        return false;
    }
}

class ExportInBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp fails, rather than skipping, when Chromium is missing, even for the tests that
        // later probe in Firefox.
        chromium = QStandardPaths::findExecutable("chromium");
        ASSERT_FALSE(chromium.isEmpty()) << "chromium is not installed (scripts/setup.sh)";
        site = std::make_unique<TXMLWebSite>(env.context());
        ASSERT_EQ(site->LoadFromFile(ShippedDataDir() + "/demo/demo.wss"), kLoadedSite);
        // The demo is exported into out, the folder Probe writes its harness into, so the iframes'
        // relative src values resolve.
        out = env.tempPath("export/");
        QStringList pairs;
        ExportSite(*site, out, "images", pairs, true);
    }

    // Runs the probe over the frames and returns its result per frame key.
    QJsonObject Probe(const std::vector<Frame>& frames, const QJsonObject& wanted) {
        // Frames are 1100 pixels high here; the phone check calls ProbeIn with 844 instead.
        return ProbeIn(out, frames, wanted, 1100);
    }
    // Writes a harness page into folder with one iframe per frame and loads it in Chromium, or in
    // Firefox when firefoxRun is set. It returns the probe's JSON object keyed by frame key. After
    // a recorded failure, such as a hang or a missing result, it returns an empty object.
    QJsonObject ProbeIn(const QString& folder, const std::vector<Frame>& frames,
                        const QJsonObject& wanted, int frameHeight) {
        QString html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body "
                       "style=\"margin:0\">";
        for (const Frame& f : frames)
            html += QString("<iframe id=\"f_%1\" src=\"%2\" width=\"%3\" height=\"%4\" "
                            "frameborder=\"0\" scrolling=\"no\" style=\"display:block\"></iframe>")
                        .arg(f.key, f.page)
                        .arg(f.width)
                        .arg(frameHeight);
        // WANTED is embedded as compact JSON ahead of the script, which reads it as a global when
        // the load event fires.
        html += "<pre id=\"result\"></pre><script>var WANTED = " +
                QString::fromUtf8(QJsonDocument(wanted).toJson(QJsonDocument::Compact)) + ";" +
                QString::fromLatin1(kProbeScript) + "</script></body></html>";
        // Written beside the exported pages so the relative iframe src values resolve against the
        // same folder.
        const QString probePath = folder + "probe-harness.html";
        WriteAll(probePath, html.toUtf8());
        if (firefoxRun)
            return ProbeInFirefox(folder);

        QProcess p;
        p.start(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                           "--allow-file-access-from-files", "--disable-extensions", "--mute-audio",
                           "--user-data-dir=" + env.tempPath("chromium-profile"),
                           "--virtual-time-budget=5000", "--window-size=1600,1200", "--dump-dom",
                           QUrl::fromLocalFile(probePath).toString()});
        // A two-minute limit; a hung browser is killed and reaped, so the test records a failure
        // instead of blocking.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "chromium did not finish";
            return {};
        }
        const QString dom = QString::fromUtf8(p.readAllStandardOutput());
        // The result is the text of the pre the harness writes; end is searched from start
        // onwards.
        const qsizetype start = dom.indexOf("<pre id=\"result\">");
        const qsizetype end = dom.indexOf("</pre>", start);
        if (start < 0 || end < 0) {
            ADD_FAILURE() << "no probe result; chromium said:\n"
                          << p.readAllStandardError().toStdString();
            return {};
        }
        // 17 is the length of <pre id="result">, so mid takes just the text between the opening
        // and closing tags.
        const QString json = Unescape(dom.mid(start + 17, end - start - 17));
        const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
        // A result that is not a JSON object is printed in full to show what the browser produced.
        EXPECT_TRUE(doc.isObject()) << json.toStdString();
        return doc.object();
    }

    // What the probe should look at on a page: the ids of all component boxes,
    // one point in the middle of every overlap of two boxes, the rollovers.
    QJsonObject Wanted(const TXMLWebPage& page, std::vector<QString>& expectedTop) {
        // ids lists every component so topIdAt can stop at any of them. points and expectedTop
        // grow together, one entry per overlapping pair, in the order the script answers them.
        QJsonArray ids, points, hovers;
        std::vector<const TXMLWebComponent*> boxes;
        for (int i = 0; i < page.ComponentCount(); ++i) {
            const TXMLWebComponent& c = *page.ComponentAt(i);
            ids.append(c.Id());
            if (HasSizedBox(c))
                boxes.push_back(&c);
            // A rollover image is hovered by its id. A nav bar's buttons are named by the bar id
            // followed by the button index: a bar nav1 with three buttons gives nav10, nav11 and
            // nav12.
            if (c.Type() == ctRollImg)
                hovers.append(c.Id());
            if (c.Type() == ctNav)
                for (int b = 0; b < c.GetIntAttr("navcount"); ++b)
                    hovers.append(c.Id() + QString::number(b));
        }
        // Overlaps are computed in page coordinates and moved by the shift of a 1000-pixel-wide
        // window, the width every caller of Wanted gives its frames.
        const QPoint shift = ContainerShift(page, 1000);
        for (size_t a = 0; a < boxes.size(); ++a)
            for (size_t b = a + 1; b < boxes.size(); ++b) {
                // Each unordered pair is taken once, so three boxes that all overlap give three
                // points.
                const QRect overlap = boxes[a]->BoundsRect() & boxes[b]->BoundsRect();
                if (overlap.isEmpty())
                    continue;
                // Of every box over that point, the one stacked highest.
                const QPoint centre = overlap.center() + shift;
                // The centre of a non-empty intersection lies inside both boxes of the pair, so
                // top is never left null. With equal ZOrder the earlier box in component order
                // wins, because the comparison is strict.
                const TXMLWebComponent* top = nullptr;
                for (const TXMLWebComponent* c : boxes)
                    if (c->BoundsRect().contains(centre - shift) &&
                        (!top || c->ZOrder() > top->ZOrder()))
                        top = c;
                points.append(QJsonObject{{"x", centre.x()}, {"y", centre.y()}});
                expectedTop.push_back(top->Id());
            }
        return QJsonObject{{"ids", ids}, {"points", points}, {"hovers", hovers}};
    }

    // Where the page's content starts in a window of that width.
    QPoint ContainerShift(const TXMLWebPage& page, int windowWidth) const {
        // With align 0 the content stays at the left edge at any width.
        if (page.GetBodyIntAttr("align") == 0)
            return QPoint(0, 0);
        const TContentBounds b = ContentBounds(page);
        // The content is centred on its span minLeft + maxRight. For example, window 1000, minLeft
        // 20 and maxRight 780 give (1000 - 800) / 2 = 100; integer division rounds toward zero.
        return QPoint((windowWidth - (b.minLeft + b.maxRight)) / 2, 0);
    }

    // The harness in folder loaded by headless Firefox from a local server,
    // which receives the result.
    QJsonObject ProbeInFirefox(const QString& folder) {
        // The server writes the posted result to this file; removing it first means the size poll
        // below only sees this run's result.
        const QString resultPath = env.tempPath("firefox-result.json");
        QFile::remove(resultPath);
        QProcess server;
        server.start("/usr/bin/python3",
                     {SourceDir() + "/tests/browser/serve_utf8.py", folder, resultPath});
        if (!server.waitForReadyRead(20000)) {
            ADD_FAILURE() << "the local server did not start";
            return {};
        }
        // The server's first line of output is its port; the profile directory is named after it
        // so each run gets its own.
        const QString port = QString::fromUtf8(server.readLine()).trimmed();
        const QString profile = env.tempPath("firefox-profile-" + port);
        QDir().mkpath(profile);
        QProcess browser;
        browser.start(firefox, {"--headless", "--no-remote", "--profile", profile,
                                "--window-size=1600,1200",
                                "http://127.0.0.1:" + port + "/probe-harness.html"});
        // Polls every 200 ms for up to two minutes until the file is non-empty; QFileInfo reports
        // size 0 while the file does not exist.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 120000 && QFileInfo(resultPath).size() == 0)
            QThread::msleep(200);
        // Both processes are killed whether or not a result arrived; a missing file is a failure,
        // and an unparsable one yields an empty object.
        browser.kill();
        browser.waitForFinished();
        server.kill();
        server.waitForFinished();
        QFile f(resultPath);
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "firefox sent no result";
            return {};
        }
        return QJsonDocument::fromJson(f.readAll()).object();
    }

    TestEnvironment env;
    QString chromium;
    QString firefox;   // set by tests that run in Firefox
    // When true, ProbeIn hands the harness to ProbeInFirefox instead of Chromium; firefox must be
    // set before that happens.
    bool firefoxRun = false;
    // The demo site loaded from the shipped data in SetUp and exported into out.
    std::unique_ptr<TXMLWebSite> site;
    QString out;
};

// Returns the first element in document order with this tag whose id, name and value match. An
// empty argument matches anything, and an empty object means nothing matched.
QJsonObject FindElement(const QJsonArray& elements, const QString& tag, const QString& id,
                        const QString& name = QString(), const QString& value = QString()) {
    for (const QJsonValue& v : elements) {
        const QJsonObject e = v.toObject();
        if (e["tag"].toString() != tag)
            continue;
        if (!id.isEmpty() && e["id"].toString() != id)
            continue;
        if (!name.isEmpty() && e["name"].toString() != name)
            continue;
        if (!value.isEmpty() && e["value"].toString() != value)
            continue;
        return e;
    }
    return {};
}

// Formats a rect as left,top widthxheight, e.g. 100,40 200x30, so a single EXPECT_EQ compares all
// four numbers and prints both when they differ.
QString Where(const QJsonObject& rect) {
    return QString("%1,%2 %3x%4")
        .arg(rect["l"].toInt())
        .arg(rect["t"].toInt())
        .arg(rect["w"].toInt())
        .arg(rect["h"].toInt());
}

TEST_F(ExportInBrowserTest, EveryComponentStandsWhereItWasPlaced) {
    std::vector<Frame> frames;
    QJsonObject wanted;
    std::map<QString, std::vector<QString>> expectedTops;
    for (int i = 0; i < site->PageCount(); ++i) {
        const TXMLWebPage& page = *site->PageAt(i);
        // Width 1000 matches the ContainerShift used for the expectations below and inside Wanted.
        frames.push_back({page.Name(), page.PageFileName(), 1000});
        wanted[page.Name()] = Wanted(page, expectedTops[page.Name()]);
    }
    const QJsonObject result = Probe(frames, wanted);
    ASSERT_FALSE(result.isEmpty());

    int checkedBoxes = 0, checkedOverlaps = 0, checkedItems = 0;
    for (int i = 0; i < site->PageCount(); ++i) {
        const TXMLWebPage& page = *site->PageAt(i);
        SCOPED_TRACE(page.Name().toStdString());
        const QJsonObject r = result[page.Name()].toObject();
        const QJsonArray elements = r["elements"].toArray();
        const QPoint shift = ContainerShift(page, 1000);
        for (int k = 0; k < page.ComponentCount(); ++k) {
            const TXMLWebComponent& c = *page.ComponentAt(k);
            SCOPED_TRACE(c.Id().toStdString());
            const QString z = QString::number(c.ZOrder());
            // The expected place on screen is the component's page coordinates plus the centring
            // shift.
            const int left = c.Left() + shift.x();
            const int top = c.Top() + shift.y();
            if (HasSizedBox(c)) {
                const QJsonObject e = FindElement(elements, "div", c.Id());
                ASSERT_FALSE(e.isEmpty()) << "no box in the page";
                const QJsonObject rect = e["rect"].toObject();
                EXPECT_EQ(Where(rect),
                          QString("%1,%2 %3x%4").arg(left).arg(top).arg(c.Width()).arg(c.Height()));
                // The computed zIndex arrives as a string, so ZOrder is compared as text.
                EXPECT_EQ(e["z"].toString(), z);
                ++checkedBoxes;
            } else if (c.Type() == ctBookmark || c.Type() == ctIFrame) {
                const QJsonObject e = FindElement(elements, "div", c.Id());
                ASSERT_FALSE(e.isEmpty());
                EXPECT_EQ(e["rect"].toObject()["l"].toInt(), left);
                EXPECT_EQ(e["rect"].toObject()["t"].toInt(), top);
                EXPECT_EQ(e["z"].toString(), z);
                ++checkedBoxes;
            } else if (c.Type() == ctJs && c.GetIntAttr("usediv") != 0) {
                // The script's own box has no id; it is known by its style.
                const QString style = QString("position:absolute; top:%1; left:%2; z-index:%3")
                                          .arg(c.GetAttr("top"), c.GetAttr("left"), z);
                // The style must equal the exporter's style attribute character for character.
                // With several matches the last one is kept, because the loop does not stop early.
                QJsonObject e;
                for (const QJsonValue& v : elements)
                    if (v.toObject()["tag"].toString() == "div" &&
                        v.toObject()["style"].toString() == style)
                        e = v.toObject();
                ASSERT_FALSE(e.isEmpty()) << "no script box " << style.toStdString();
                EXPECT_EQ(e["rect"].toObject()["l"].toInt(), left);
                EXPECT_EQ(e["rect"].toObject()["t"].toInt(), top);
                EXPECT_EQ(e["z"].toString(), z);
                ++checkedBoxes;
            } else if (c.Type() == ctNav) {
                // One anchor per button, all with the bar's id, side by side.
                int seen = 0;
                // Button n is expected at left + n * step; for example, navwidth 100 and navspace
                // 10 put the third button at left + 220.
                const int step = c.GetIntAttr("navwidth") + c.GetIntAttr("navspace");
                for (const QJsonValue& v : elements) {
                    const QJsonObject e = v.toObject();
                    if (e["tag"].toString() != "div" || e["id"].toString() != c.Id())
                        continue;
                    const QJsonObject rect = e["rect"].toObject();
                    EXPECT_EQ(rect["l"].toInt(), left + seen * step);
                    EXPECT_EQ(rect["t"].toInt(), top);
                    EXPECT_EQ(rect["w"].toInt(), c.GetIntAttr("navwidth"));
                    EXPECT_EQ(e["z"].toString(), z);
                    ++seen;
                }
                // Every div carrying the bar's id is counted, so both missing and extra buttons
                // fail here.
                EXPECT_EQ(seen, c.GetIntAttr("navcount"));
                ++checkedBoxes;
            } else if (c.Type() == ctForm && c.FormType() != fiForm && c.FormType() != fiHidden) {
                // Form fields are found by tag and name rather than id. Radio buttons share a
                // name, so their value picks the right one.
                const QString tag = c.FormType() == fiTextArea ? "textarea"
                                    : c.FormType() == fiSelect ? "select"
                                                               : "input";
                const QJsonObject e =
                    FindElement(elements, tag, QString(), c.GetAttr("formname"),
                                c.FormType() == fiRadio ? c.GetAttr("formvalue") : QString());
                ASSERT_FALSE(e.isEmpty()) << "no form field in the page";
                const QJsonObject rect = e["rect"].toObject();
                EXPECT_EQ(rect["l"].toInt(), left);
                EXPECT_EQ(rect["t"].toInt(), top);
                // Width is checked only for text, select and textarea fields, and height only for
                // textarea; other field types are checked by position alone.
                if (c.FormType() == fiText || c.FormType() == fiSelect ||
                    c.FormType() == fiTextArea) {
                    EXPECT_EQ(rect["w"].toInt(), c.Width());
                }
                if (c.FormType() == fiTextArea) {
                    EXPECT_EQ(rect["h"].toInt(), c.Height());
                }
                EXPECT_EQ(e["z"].toString(), z);
                // Form fields count toward checkedItems, not checkedBoxes.
                ++checkedItems;
            }
        }
        // Where boxes overlap, the one stacked highest is hit.
        const QJsonArray probes = r["probes"].toArray();
        const std::vector<QString>& tops = expectedTops[page.Name()];
        // Both lists come from the same loop in Wanted, so their counts and order must agree.
        ASSERT_EQ(probes.size(), qsizetype(tops.size()));
        for (size_t p = 0; p < tops.size(); ++p) {
            EXPECT_EQ(probes[qsizetype(p)].toString(), tops[p]) << "overlap " << p;
            ++checkedOverlaps;
        }
    }
    // The demo site places boxes, form fields and overlapping boxes.
    EXPECT_GE(checkedBoxes, 20);
    // These minimums fail the test when the loops above checked fewer components than listed, for
    // instance if the page lookups found nothing.
    EXPECT_GE(checkedItems, 7);
    EXPECT_GE(checkedOverlaps, 1);
}

TEST_F(ExportInBrowserTest, RolloversSwapTheirPicturesOnMouseOver) {
    // Page 0 is probed under the key index and must hold the rollover and nav buttons named below.
    const TXMLWebPage& index = *site->PageAt(0);
    std::vector<QString> unused;
    // Wanted also produces overlap points; their expected tops are ignored here.
    const QJsonObject result = Probe({{"index", index.PageFileName(), 1000}},
                                     QJsonObject{{"index", Wanted(index, unused)}});
    ASSERT_FALSE(result.isEmpty());
    const QJsonObject hovers = result["index"].toObject()["hovers"].toObject();
    const struct {
        const char* name;
        const char* normal;
        const char* over;
    } cases[] = {{"rollimg1", "images/roll1.gif", "images/roll2.gif"},
                 {"nav10", "images/menu0i.gif", "images/menu0a.gif"},
                 {"nav12", "images/menu2i.gif", "images/menu2a.gif"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject h = hovers[c.name].toObject();
        ASSERT_FALSE(h.isEmpty()) << "no picture of that name";
        // before is the src attribute as written, so it equals the relative path; over and after
        // are resolved URLs, so only their endings are compared.
        EXPECT_EQ(h["before"].toString(), c.normal);
        EXPECT_TRUE(h["over"].toString().endsWith(c.over)) << h["over"].toString().toStdString();
        EXPECT_TRUE(h["after"].toString().endsWith(c.normal))
            << h["after"].toString().toStdString();
    }
}

TEST_F(ExportInBrowserTest, CentredPageStaysCentredAtTwoWindowWidths) {
    const TXMLWebPage* gallery = site->FindPageByName("gallery");
    ASSERT_TRUE(gallery);
    // Without centring, ContainerShift would be zero and the margins below would test nothing.
    ASSERT_NE(gallery->GetBodyIntAttr("align"), 0);
    const TContentBounds b = ContentBounds(*gallery);
    const int contentWidth = b.minLeft + b.maxRight;
    // The empty lists must still be present, because probe() iterates wanted.points and
    // wanted.hovers.
    const QJsonObject none{
        {"ids", QJsonArray()}, {"points", QJsonArray()}, {"hovers", QJsonArray()}};
    const QJsonObject result =
        Probe({{"narrow", gallery->PageFileName(), 1000}, {"wide", gallery->PageFileName(), 1400}},
              QJsonObject{{"narrow", none}, {"wide", none}});
    ASSERT_FALSE(result.isEmpty());
    const TXMLWebComponent* text = gallery->FindComponent("text1");
    ASSERT_TRUE(text);
    for (const auto& [key, width] : {std::pair<const char*, int>{"narrow", 1000}, {"wide", 1400}}) {
        SCOPED_TRACE(key);
        const QJsonObject r = result[key].toObject();
        const QJsonObject container = r["container"].toObject();
        // For example, a content width of 800 gives margins of 100 at width 1000 and 300 at width
        // 1400.
        const int margin = (width - contentWidth) / 2;
        EXPECT_EQ(container["l"].toInt(), margin);
        EXPECT_EQ(container["w"].toInt(), contentWidth);
        // Equal room on both sides of the content.
        EXPECT_EQ(width - (container["l"].toInt() + container["w"].toInt()), margin);
        const QJsonObject e = FindElement(r["elements"].toArray(), "div", "text1");
        // The component keeps its page offset inside the shifted container.
        EXPECT_EQ(e["rect"].toObject()["l"].toInt(), margin + text->Left());
    }
}

TEST_F(ExportInBrowserTest, TitlesShowAsTyped) {
    std::vector<Frame> frames;
    QJsonObject wanted;
    const QJsonObject none{
        {"ids", QJsonArray()}, {"points", QJsonArray()}, {"hovers", QJsonArray()}};
    for (int i = 0; i < site->PageCount(); ++i) {
        // Only titles are read, so every entry of wanted asks for no ids, points or hovers.
        frames.push_back({site->PageAt(i)->Name(), site->PageAt(i)->PageFileName(), 800});
        wanted[site->PageAt(i)->Name()] = none;
    }
    const QJsonObject result = Probe(frames, wanted);
    ASSERT_FALSE(result.isEmpty());
    EXPECT_EQ(result["index"].toObject()["title"].toString(),
              QString::fromUtf8("Caf\u00e9 \u20ac"));
    // An ampersand typed in a title is a character, not markup.
    EXPECT_EQ(result["contact"].toObject()["title"].toString(), QString("Contact & hours"));
    // Every page's title in the browser must equal the title attribute stored for that page.
    for (int i = 0; i < site->PageCount(); ++i)
        EXPECT_EQ(result[site->PageAt(i)->Name()].toObject()["title"].toString(),
                  site->PageAt(i)->GetBodyAttr("title"));
}

// ---- every shipped site

// The demo and every template under data/Templates.
std::vector<QString> ShippedSites() {
    // Templates are collected from every subfolder and sorted so the order is stable; the demo is
    // then put first.
    std::vector<QString> sites;
    QDirIterator it(ShippedDataDir() + "/Templates", {"*.wss"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        sites.push_back(it.next());
    std::sort(sites.begin(), sites.end());
    sites.insert(sites.begin(), ShippedDataDir() + "/demo/demo.wss");
    return sites;
}

QString SiteKey(const QString& path) {
    // The file name without its last suffix, e.g. demo for demo.wss; it names the export folder,
    // the screenshots and the log lines.
    return QFileInfo(path).completeBaseName();
}

class ShippedSitesInBrowserTest : public ExportInBrowserTest {
protected:
    // One shipped site: its source file, the folder it is exported to, and the loaded site.
    struct Exported {
        QString path;
        QString folder;
        std::unique_ptr<TXMLWebSite> site;
    };
    void SetUp() override {
        // The base SetUp still loads and exports the demo into out, and it fails the same way when
        // Chromium is missing.
        ExportInBrowserTest::SetUp();
        for (const QString& path : ShippedSites()) {
            Exported e;
            e.path = path;
            // Each site is exported to its own folder named by SiteKey, and its harness is written
            // there too.
            e.folder = env.tempPath("shipped/" + SiteKey(path) + "/");
            e.site = std::make_unique<TXMLWebSite>(env.context());
            ASSERT_EQ(e.site->LoadFromFile(path), kLoadedSite) << path.toStdString();
            QStringList pairs;
            ExportSite(*e.site, e.folder, "images", pairs, true);
            sites.push_back(std::move(e));
        }
        // The demo plus at least one template.
        ASSERT_GE(sites.size(), 2u);
    }
    // Screenshots of one page for people to look at: the browser's window
    // at desktop width, and a phone-wide frame.
    void Screenshot(const Exported& e, const TXMLWebPage& page) {
        // Shots go under the build directory, named site-page-desktop.png and site-page-phone.png.
        const QString shots = QString(QUILLON_BINARY_DIR) + "/browser-shots/";
        QDir().mkpath(shots);
        const QString stem = shots + SiteKey(e.path) + "-" + page.Name();
        // A wrapper page holding a 390 by 844 iframe on a grey body. It is written beside the page
        // so its relative src resolves, and removed after the shots.
        const QString phoneFrame = e.folder + "phone-" + page.PageFileName();
        WriteAll(phoneFrame,
                 QString("<!DOCTYPE html><html><body style=\"margin:0;background:#777\">"
                         "<iframe src=\"%1\" width=\"390\" height=\"844\" "
                         "style=\"border:0;display:block\"></iframe></body></html>")
                     .arg(page.PageFileName())
                     .toUtf8());
        const struct {
            QString url;
            QString size;
            QString file;
        } shotsToTake[] = {{e.folder + page.PageFileName(), "1200,900", stem + "-desktop.png"},
                           {phoneFrame, "500,844", stem + "-phone.png"}};
        // Each shot gets up to a minute; on a timeout the browser is killed and the screenshot is
        // missing without failing the test.
        for (const auto& shot : shotsToTake) {
            QProcess p;
            p.start(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                               "--disable-extensions", "--mute-audio",
                               "--user-data-dir=" + env.tempPath("chromium-shots"),
                               "--window-size=" + shot.size, "--screenshot=" + shot.file,
                               QUrl::fromLocalFile(shot.url).toString()});
            if (!p.waitForFinished(60000))
                p.kill();
            // Reaps the process on both paths, after a kill or a normal finish.
            p.waitForFinished();
        }
        QFile::remove(phoneFrame);
    }

    void CheckBoxes(bool screenshots);
    void CheckPhone();

    std::vector<Exported> sites;
};

// The surface lays a component out at its left, top, width and height, with
// its border inside; so must every shipped page in the browser.
TEST_F(ShippedSitesInBrowserTest, EveryBoxStandsWhereTheSurfaceShowsIt) {
    CheckBoxes(true);
}

void ShippedSitesInBrowserTest::CheckBoxes(bool screenshots) {
    // Each site is probed in one browser run that holds all its pages at width 1000.
    for (const Exported& e : sites) {
        SCOPED_TRACE(e.path.toStdString());
        std::vector<Frame> frames;
        QJsonObject wanted;
        std::map<QString, std::vector<QString>> tops;
        for (int i = 0; i < e.site->PageCount(); ++i) {
            const TXMLWebPage& page = *e.site->PageAt(i);
            frames.push_back({page.Name(), page.PageFileName(), 1000});
            wanted[page.Name()] = Wanted(page, tops[page.Name()]);
        }
        const QJsonObject result = ProbeIn(e.folder, frames, wanted, 1100);
        ASSERT_FALSE(result.isEmpty());
        int largest = 0, boxes = 0;
        for (int i = 0; i < e.site->PageCount(); ++i) {
            const TXMLWebPage& page = *e.site->PageAt(i);
            const QJsonArray elements = result[page.Name()].toObject()["elements"].toArray();
            const QPoint shift = ContainerShift(page, 1000);
            for (int k = 0; k < page.ComponentCount(); ++k) {
                const TXMLWebComponent& c = *page.ComponentAt(k);
                if (!HasSizedBox(c))
                    continue;
                const QJsonObject box = FindElement(elements, "div", c.Id());
                ASSERT_FALSE(box.isEmpty())
                    << page.Name().toStdString() << " " << c.Id().toStdString();
                const QJsonObject r = box["rect"].toObject();
                // The largest of the four differences. One pixel is allowed, which absorbs the
                // rounding rectOf applies; a left edge off by 1 with the rest exact gives 1 and
                // passes.
                const int diff = std::max({std::abs(r["l"].toInt() - c.Left() - shift.x()),
                                           std::abs(r["t"].toInt() - c.Top() - shift.y()),
                                           std::abs(r["w"].toInt() - c.Width()),
                                           std::abs(r["h"].toInt() - c.Height())});
                EXPECT_LE(diff, 1) << page.Name().toStdString() << " " << c.Id().toStdString()
                                   << " " << Where(r).toStdString();
                largest = std::max(largest, diff);
                ++boxes;
            }
        }
        // Printed so each run shows, per site, how close the browser came.
        std::cout << (firefoxRun ? "firefox " : "chromium ") << SiteKey(e.path).toStdString()
                  << ": " << boxes << " boxes, largest difference " << largest << " px\n";
        // Screenshots are taken with Chromium and only when asked; the Firefox run passes false.
        if (screenshots)
            for (int i = 0; i < e.site->PageCount(); ++i)
                Screenshot(e, *e.site->PageAt(i));
    }
}

// A stacked site in a phone-wide window: one column, nothing to scroll
// sideways, no component over another, no text below 12 pixels.
TEST_F(ShippedSitesInBrowserTest, StackedPagesFitAPhone) {
    CheckPhone();
}

// The same in Firefox ESR, when it is installed: every box where the
// surface shows it and every stacked page fitting a phone.
TEST_F(ShippedSitesInBrowserTest, FirefoxShowsThePagesAsDesigned) {
    // firefox-esr is preferred, then any firefox on the path.
    firefox = QStandardPaths::findExecutable("firefox-esr");
    if (firefox.isEmpty())
        firefox = QStandardPaths::findExecutable("firefox");
    if (firefox.isEmpty())
        GTEST_SKIP() << "firefox is not installed";
    // From here on ProbeIn runs the harness in Firefox; the same checks run, without screenshots.
    firefoxRun = true;
    CheckBoxes(false);
    CheckPhone();
}

void ShippedSitesInBrowserTest::CheckPhone() {
    for (const Exported& e : sites) {
        SCOPED_TRACE(e.path.toStdString());
        // Every shipped site must use the stacked small-screen layout.
        EXPECT_EQ(e.site->SmallScreenLayout(), SmallScreens::Stack);
        std::vector<Frame> frames;
        QJsonObject wanted;
        for (int i = 0; i < e.site->PageCount(); ++i) {
            const TXMLWebPage& page = *e.site->PageAt(i);
            frames.push_back({page.Name(), page.PageFileName(), 390});
            // phone: true makes the script run phone() for this frame instead of probe().
            wanted[page.Name()] = QJsonObject{{"phone", true}};
        }
        // Frames 390 wide and 844 high.
        const QJsonObject result = ProbeIn(e.folder, frames, wanted, 844);
        ASSERT_FALSE(result.isEmpty());
        for (int i = 0; i < e.site->PageCount(); ++i) {
            const QString name = e.site->PageAt(i)->Name();
            SCOPED_TRACE(name.toStdString());
            const QJsonObject r = result[name].toObject();
            // A scrollWidth above the frame width means content to scroll sideways.
            EXPECT_LE(r["scrollWidth"].toInt(), 390);
            // minFont starts at 1000 in the script, so a page with no visible text passes;
            // minFontText names the smallest text found.
            EXPECT_GE(r["minFont"].toDouble(), 12.0) << r["minFontText"].toString().toStdString();
            const QJsonArray boxes = r["boxes"].toArray();
            // phone() lists only .qs wrappers that are displayed and have a non-zero size.
            EXPECT_GE(boxes.size(), 1);
            for (qsizetype a = 0; a < boxes.size(); ++a)
                for (qsizetype b = a + 1; b < boxes.size(); ++b) {
                    const QJsonObject ra = boxes[a].toObject()["r"].toObject();
                    const QJsonObject rb = boxes[b].toObject()["r"].toObject();
                    const QRect qa(ra["l"].toInt(), ra["t"].toInt(), ra["w"].toInt(),
                                   ra["h"].toInt());
                    const QRect qb(rb["l"].toInt(), rb["t"].toInt(), rb["w"].toInt(),
                                   rb["h"].toInt());
                    // Each rect shrinks by one pixel per side before the test, so touching edges
                    // and small rounding overlaps pass. A box from top 0 with height 100 and one
                    // starting at top 98 share two rows yet pass; starting at 97 fails.
                    EXPECT_FALSE(qa.adjusted(1, 1, -1, -1).intersects(qb.adjusted(1, 1, -1, -1)))
                        << boxes[a].toObject()["id"].toString().toStdString() << " over "
                        << boxes[b].toObject()["id"].toString().toStdString();
                }
            std::cout << (firefoxRun ? "firefox " : "chromium ") << SiteKey(e.path).toStdString()
                      << "/" << name.toStdString()
                      << " at 390 px: page width " << r["scrollWidth"].toInt() << ", "
                      << boxes.size() << " components in one column, smallest text "
                      << r["minFont"].toDouble() << " px\n";
        }
    }
}

// Checked by html-validate when it is installed (npm); the rules the pages
// break on purpose are listed, with the reason, in htmlvalidate.json's
// neighbour README of this folder.
TEST_F(ShippedSitesInBrowserTest, PagesPassHtmlValidate) {
    // HTML_VALIDATE, when set, overrides the binary found on the path.
    QString validator = qEnvironmentVariable("HTML_VALIDATE");
    if (validator.isEmpty())
        validator = QStandardPaths::findExecutable("html-validate");
    if (validator.isEmpty())
        GTEST_SKIP() << "html-validate is not installed";
    for (const Exported& e : sites) {
        QStringList files;
        for (int i = 0; i < e.site->PageCount(); ++i)
            files << e.folder + e.site->PageAt(i)->PageFileName();
        QProcess p;
        // All pages of a site go to one run with the rules file in this folder; a non-zero exit
        // fails with the validator's report.
        p.start(validator,
                QStringList{"--config", SourceDir() + "/tests/browser/htmlvalidate.json"} + files);
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << e.path.toStdString() << "\n"
                                   << p.readAllStandardOutput().toStdString();
    }
}

// A host that names UTF-8 for every page cannot garble the text: the pages
// are ASCII with references.
TEST_F(ExportInBrowserTest, TextSurvivesAHostThatNamesUtf8) {
    QProcess server;
    // Served without a result path; the server's first line of output is its port.
    server.start("/usr/bin/python3", {SourceDir() + "/tests/browser/serve_utf8.py", out});
    ASSERT_TRUE(server.waitForReadyRead(20000)) << server.readAllStandardError().toStdString();
    const QString port = QString::fromUtf8(server.readLine()).trimmed();
    ASSERT_FALSE(port.isEmpty());
    QProcess p;
    // The DOM of the served index page is dumped after a three-second virtual time budget.
    p.start(chromium,
            {"--headless", "--no-sandbox", "--disable-gpu", "--disable-extensions",
             "--user-data-dir=" + env.tempPath("chromium-http"), "--virtual-time-budget=3000",
             "--dump-dom", "http://127.0.0.1:" + port + "/index.html"});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString dom = QString::fromUtf8(p.readAllStandardOutput());
    server.kill();
    server.waitForFinished();
    EXPECT_TRUE(dom.contains(QString::fromUtf8("<title>Caf\u00e9 \u20ac</title>")))
        << dom.left(600).toStdString();
    EXPECT_TRUE(dom.contains(QString::fromUtf8("Welcome to Caf\u00e9 \u20ac")));
    // U+FFFD is what a browser puts in for bytes it cannot decode, so none may appear.
    EXPECT_FALSE(dom.contains(QChar(0xFFFD)));
}

} // namespace
