// Every effect of the shipped script library on one exported page, in
// headless Chromium: no message on the console, and each effect shows what it
// is for (the clock a time, the slideshow another picture, the calculator a
// result ...). With scripts off the page reads as plain text.
#include "SiteBuilder.h"
#include "TestSupport.h"

#include "dialogs/ScriptLibrary.h"
#include "editor/cwDesignSurface.h"
#include "html/cwSiteExport.h"
#include "model/dwWebComponent.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Runs in a page that holds the exported page in a frame; after the effects
// had time to run (virtual time), it tries them and writes what it found.
const char* const kProbe = R"JS(
function text(doc, sel) { var e = doc.querySelector(sel); return e ? e.textContent.trim() : null; }
function press(doc, keys) {
  keys.forEach(function (k) { doc.querySelector('.qlv-calc button[data-key="' + k + '"]').click(); });
  return doc.querySelector('.qlv-calc input').value;
}
var frame = document.getElementById('page');
frame.addEventListener('load', function () {
  var doc = frame.contentDocument, win = frame.contentWindow;
  var r = {};
  var ticker = doc.querySelector('.qlv-ticker .qlv-all');
  setTimeout(function () {
    r.tickerFirst = ticker.style.transform;
    r.greeting = text(doc, '.qlv-greeting');
    var greetingFont = win.getComputedStyle(doc.querySelector('.qlv-greeting font'));
    r.greetingFont = greetingFont.fontFamily + '|' + greetingFont.fontSize + '|' + greetingFont.color;
    r.clock = text(doc, '.qlv-clock');
    r.date = text(doc, '.qlv-date');
    r.countdown = text(doc, '.qlv-countdown');
    r.saying = text(doc, '.qlv-saying');
    var typing = doc.querySelector('.qlv-typing .qlv-all');
    r.typed = typing && typing.firstChild ? typing.firstChild.textContent : null;
    r.typingLabel = typing ? typing.getAttribute('aria-label') : null;
    r.tickerWidth = doc.querySelector('.qlv-ticker').clientWidth;
    r.updated = text(doc, '.qlv-updated');
    var print = doc.querySelector('.qlv-print button');
    r.printShown = print.offsetWidth > 0;
    r.printText = print.textContent.trim();
    var share = doc.querySelector('.qlv-share button');
    r.shareShown = share.offsetWidth > 0;
    r.sum = press(doc, ['C', '1', '2', '+', '3', '=']);
    r.chain = press(doc, ['C', '0', '.', '5', '*', '4', '-', '1', '=']);
    r.byZero = press(doc, ['C', '7', '/', '0', '=']);
    var slides = doc.querySelector('.qlv-slides');
    r.slidesWidth = slides.clientWidth;
    r.slidesLeft = slides.querySelector('img').style.left;
    r.face = win.getComputedStyle(doc.documentElement).getPropertyValue('--qlv-face').trim();
    var glow = doc.querySelector('.qlv-glow img');
    r.glowFilter = win.getComputedStyle(glow).filter;
    r.glowWidth = glow.getAttribute('width');
    var top = doc.querySelector('.qlv-top');
    r.topText = top.textContent.trim();
    r.topBefore = win.getComputedStyle(top).position;
    win.scrollTo(0, 900);
    r.scrolled = win.scrollY + '/' + doc.documentElement.scrollHeight + '/' + doc.body.scrollHeight;
    doc.querySelector('.qlv-fade').scrollIntoView();
    share.click();
    // Scroll events and visibility come with the frames drawn, which a
    // busy machine draws late: wait for them, up to a few seconds.
    var waited = 0;
    (function settle() {
      var fade = doc.querySelector('.qlv-fade');
      var done = win.getComputedStyle(top).position == 'fixed' && fade.style.opacity == '1' &&
        ticker.style.transform != r.tickerFirst;
      if (!done && (waited += 100) < 8000) { setTimeout(settle, 100); return; }
      r.tickerLater = ticker.style.transform;
      r.topAfter = win.getComputedStyle(top).position;
      r.fadeOpacity = fade.style.opacity;
      r.shareOut = text(doc, '.qlv-share .qlv-out');
      r.errors = (win.qlvErrors || []).join(' | ');
      document.getElementById('result').textContent = JSON.stringify(r);
      // Served over HTTP (Firefox cannot print the page), the result goes
      // back to the server.
      if (location.protocol.indexOf('http') == 0) {
        var post = new XMLHttpRequest();
        post.open('POST', '/result');
        post.send(JSON.stringify(r));
      }
    })();
  }, 7000);
});
)JS";

// What every effect shows after it ran (the probe's result).
void CheckEffects(const QJsonObject& r) {
    // Reads a key as a string; a missing or non-string value gives an empty string, so a probe
    // field that was never set fails the checks below instead of crashing.
    auto s = [&](const char* key) { return r.value(key).toString(); };
    // A failed pattern prints the key and the actual text, so the message names the effect that
    // broke.
    auto matches = [&](const char* key, const char* pattern) {
        EXPECT_TRUE(QRegularExpression(pattern).match(s(key)).hasMatch())
            << key << ": " << s(key).toStdString();
    };
    // Three endings are accepted because the greeting depends on the hour the test runs at.
    matches("greeting", "^Hello and good (morning|afternoon|evening)!$");
    // The font SetUp chose for the greeting (Courier, size 5, #ff0000) as the browser computes it:
    // HTML font size 5 computes to 24px and the colour comes back in rgb() form.
    EXPECT_EQ(s("greetingFont"), "Courier|24px|rgb(255, 0, 0)");
    matches("clock", "^The time is now \\d\\d:\\d\\d:\\d\\d$");
    matches("date", "^Today is .*\\d{4}.*\\.$");
    // "days?" accepts both "1 day" and "N days".
    matches("countdown", "^New Year: \\d+ days?, \\d\\d:\\d\\d:\\d\\d to go$");
    // The saying is picked from three, so any one of them passes.
    EXPECT_TRUE(QStringList({"Well begun is half done.", "A smile costs nothing.",
                             "Every day is a fresh start."})
                    .contains(s("saying")))
        << s("saying").toStdString();
    EXPECT_EQ(s("typed"), "Welcome to our little corner of the web!");
    // The label carries the whole sentence while the visible text is typed out.
    EXPECT_EQ(s("typingLabel"), s("typed"));
    matches("tickerFirst", "^translateX\\(-?\\d+px\\)$");
    // tickerLater is read only after the probe's settle loop saw the transform change, or after
    // its 8000 ms limit.
    EXPECT_NE(s("tickerFirst"), s("tickerLater")); // the line moved
    // The probe reads the ticker's clientWidth; 320 is expected here.
    EXPECT_EQ(r.value("tickerWidth").toInt(), 320);
    matches("updated", "^This page was last updated on .*\\d{4}.*\\.$");
    EXPECT_TRUE(r.value("printShown").toBool());
    EXPECT_EQ(s("printText"), "Print this page");
    EXPECT_TRUE(r.value("shareShown").toBool());
    EXPECT_FALSE(s("shareOut").isEmpty());
    EXPECT_EQ(s("sum"), "15");
    // Traced: 0.5 * 4 gives 2, then 2 - 1 gives 1.
    EXPECT_EQ(s("chain"), "1");
    // Dividing 7 by 0 shows the word Error, not a number.
    EXPECT_EQ(s("byZero"), "Error");
    EXPECT_EQ(r.value("slidesWidth").toInt(), 200); // one picture of the strip of four
    // Each picture is 200 px wide, so a left of -200, -400 or -600 means the strip moved to the
    // second, third or fourth picture; 0 would still be the first.
    matches("slidesLeft", "^-(200|400|600)px$");    // and another one than the first
    EXPECT_EQ(s("fadeOpacity"), "1");
    EXPECT_EQ(s("face"), "#6f9bd1");
    matches("glowFilter", "blur");
    EXPECT_EQ(s("glowWidth"), "150");
    EXPECT_EQ(s("topText"), QString::fromUtf8("\u2191 Back to top"));
    // Before scrolling the back-to-top link sits in the flow.
    EXPECT_EQ(s("topBefore"), "static");
    // After scrolling to 900 it is fixed; on failure the message shows scrollY, document height
    // and body height, telling whether the page was tall enough to scroll that far.
    EXPECT_EQ(s("topAfter"), "fixed") << s("scrolled").toStdString();

    // Only the Firefox copy of the page defines qlvErrors; in Chromium the probe joins an empty
    // array, and console errors are checked from the log instead.
    EXPECT_EQ(s("errors"), "");
}

class ScriptLibraryBrowserTest : public ::testing::Test {
protected:
    // SetUp asserts that chromium is installed, so every test of this fixture needs it, the
    // Firefox one included.
    void SetUp() override {
        chromium = QStandardPaths::findExecutable("chromium");
        ASSERT_FALSE(chromium.isEmpty()) << "chromium is not installed (scripts/setup.sh)";
        // Load returns false for a missing or broken file, which would leave the page without
        // effects.
        ASSERT_TRUE(library.Load(ScriptLibraryPath(env.folders().componentFolder)));
        SiteBuilder build(env.context());
        TXMLWebPage& page = build.addPage("index");
        page.SetBodyAttr("title", "Effects");
        // Every entry as the insert command makes it, two to a row.
        for (int i = 0; i < library.Count(); ++i) {
            // Each component gets the entry's attributes the same way the insert command's dialog
            // answer does in the editor test.
            std::unique_ptr<TXMLWebComponent> c = page.NewComponent(ctJs);
            for (const auto& [name, value] : ScriptEntryAttributes(library.Entry(i)))
                c->SetAttr(name, value);
            // The greeting with a font, size and colour chosen.
            if (c->GetAttr("jsname") == "Greeting by time of day") {
                // Found by title; titles are unique in the shipped library, so only the greeting
                // entry gets this font.
                c->SetAttr("jsfontname", "Courier");
                c->SetAttr("jsfontsize", "5");
                c->SetAttr("jsfontcolor", "#ff0000");
            }
            // Link-image entries get 0 x 0 here, the same as a fresh insert.
            const QSize size = NewScriptSize(c->GetIntAttr("jspaser"));
            // Two columns at left 20 and 580, rows 240 px apart: for example i = 5 lands at left
            // 580, top 20 + 2 * 240 = 500.
            c->SetLeft(20 + (i % 2) * 560);
            c->SetTop(20 + (i / 2) * 240);
            c->SetWidth(size.width());
            c->SetHeight(size.height());
            // The reference is taken before the move, because c is empty afterwards.
            TXMLWebComponent& placed = *c;
            page.AddComponent(std::move(c));
            RefreshComponentPreviews(placed, env.folders().workFolder);
        }
        out = env.tempPath("export/");
        QStringList pairs;
        ExportSite(build.site, out, "images", pairs, true);
        pagePath = out + "index.html";
        // The page named index must come out as index.html, which every test loads.
        ASSERT_TRUE(QFileInfo::exists(pagePath));
    }

    // Starts headless chromium with fixed flags, then the extra ones, then the target as a file
    // URL, and waits up to 120 s; on timeout it kills the process and records a failure. The
    // caller owns the returned process.
    QProcess* Run(const QStringList& extra, const QString& target) {
        auto* p = new QProcess;
        // --allow-file-access-from-files lets the harness page reach the frame's contentDocument
        // over file URLs, and the temp --user-data-dir keeps the run apart from any other profile.
        p->start(chromium,
                 QStringList{"--headless", "--no-sandbox", "--disable-gpu", "--disable-extensions",
                             "--mute-audio", "--no-first-run", "--allow-file-access-from-files",
                             "--user-data-dir=" + env.tempPath("profile")} +
                     extra + QStringList{QUrl::fromLocalFile(target).toString()});
        // After a timeout the process is still returned, so the caller reads whatever output it
        // produced.
        if (!p->waitForFinished(120000)) {
            p->kill();
            p->waitForFinished();
            ADD_FAILURE() << "chromium did not finish";
        }
        return p;
    }

    TestEnvironment env;
    TScriptLibrary library;
    QString chromium;
    QString out;
    QString pagePath;
};

// The probe page over a page of the export folder.
QString WriteHarness(const QString& folder, const QString& page) {
    // The harness goes next to the exported page, so the frame's relative src resolves inside the
    // export folder.
    const QString harness = folder + "probe.html";
    // The iframe is written before the script, so getElementById('page') finds it when the probe
    // runs.
    WriteAll(harness, QString("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
                              "<body><iframe id=\"page\" src=\"" +
                              page +
                              "\" width=\"1200\" "
                              "height=\"700\"></iframe><pre id=\"result\"></pre><script>" +
                              QString::fromLatin1(kProbe) + "</script></body></html>")
                          .toUtf8());
    return harness;
}

TEST_F(ScriptLibraryBrowserTest, EveryEffectRunsWithoutConsoleMessagesAndShowsItsResult) {
    const QString harness = WriteHarness(out, "index.html");
    // The 20000 ms virtual budget covers the probe's 7000 ms wait plus its settle loop of up to
    // 8000 ms (15000 ms in all); --dump-dom prints the final DOM to stdout, and
    // --enable-logging=stderr puts console lines on stderr.
    std::unique_ptr<QProcess> p(Run({"--enable-logging=stderr", "--v=0", "--window-size=1300,900",
                                     "--virtual-time-budget=20000", "--dump-dom"},
                                    harness));
    const QString dom = QString::fromUtf8(p->readAllStandardOutput());
    const QString log = QString::fromUtf8(p->readAllStandardError());
    QStringList console;
    // Console output and uncaught exceptions are picked out by these two markers.
    for (const QString& line : log.split('\n'))
        if (line.contains(":CONSOLE") || line.contains("Uncaught"))
            console << line;
    EXPECT_TRUE(console.isEmpty()) << console.join('\n').toStdString();

    // end is searched from start so the first closing pre after the result is taken.
    const qsizetype start = dom.indexOf("<pre id=\"result\">");
    const qsizetype end = dom.indexOf("</pre>", start);
    ASSERT_TRUE(start >= 0 && end > start) << log.toStdString();
    // 17 is the length of the opening tag <pre id="result">, so mid() keeps just the JSON text.
    QString json = dom.mid(start + 17, end - start - 17);
    // The dumped DOM escapes the text; &amp; is undone last so an escaped "&amp;quot;" becomes the
    // literal "&quot;" and not a quote.
    json.replace("&quot;", "\"").replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
    // Text that is not valid JSON gives an empty object, which the next assertion catches.
    const QJsonObject r = QJsonDocument::fromJson(json.toUtf8()).object();
    ASSERT_FALSE(r.isEmpty()) << json.toStdString();
    CheckEffects(r);

    // Screenshots for a person to look at.
    const QString shots = QString(QUILLON_BINARY_DIR) + "/browser-shots/";
    QDir().mkpath(shots);
    // Screenshots are not checked; Run waits for chromium to exit, so the process is deleted only
    // after it finished.
    delete Run({"--window-size=1200,1900", "--virtual-time-budget=5000",
                "--screenshot=" + shots + "script-library.png"},
               pagePath);
    // The same page with scripts switched off, to look at its plain-text fallbacks.
    delete Run({"--window-size=1200,1900", "--blink-settings=scriptEnabled=false",
                "--screenshot=" + shots + "script-library-no-scripts.png"},
               pagePath);
}

// The same in Firefox, from a local server. Firefox keeps its console to
// itself: a copy of the page notes every script error and failed promise
// before the effects run, and the probe hands them back.
TEST_F(ScriptLibraryBrowserTest, EveryEffectRunsInFirefoxToo) {
    // firefox-esr is tried first, then firefox; with neither the test is skipped rather than
    // failed.
    QString firefox = QStandardPaths::findExecutable("firefox-esr");
    if (firefox.isEmpty())
        firefox = QStandardPaths::findExecutable("firefox");
    if (firefox.isEmpty())
        GTEST_SKIP() << "Firefox is not installed";
    QString page = QString::fromLatin1(ReadAll(pagePath));
    const qsizetype head = page.indexOf("<head>");
    ASSERT_GE(head, 0);
    // head + 6 is just past the six characters of "<head>", so the listeners are in place before
    // any of the page's own scripts run.
    page.insert(head + 6, "<script>window.qlvErrors = [];"
                          "addEventListener('error', function (e) { qlvErrors.push(e.message); });"
                          "addEventListener('unhandledrejection', function (e) {"
                          " qlvErrors.push('unhandled: ' + e.reason); });</script>");
    // The page was read as Latin-1 and is written back as Latin-1, so its bytes round-trip
    // unchanged around the inserted ASCII script.
    WriteAll(out + "watched.html", page.toLatin1());
    // The harness lands at out + "probe.html", the URL Firefox opens below; its frame loads the
    // watched copy.
    WriteHarness(out, "watched.html");

    const QString resultPath = env.tempPath("firefox-result.json");
    QProcess server;
    // The server is given the export folder and the file to write the posted result to.
    server.start("/usr/bin/python3",
                 {SourceDir() + "/tests/browser/serve_utf8.py", out, resultPath});
    ASSERT_TRUE(server.waitForReadyRead(20000)) << "the local server did not start";
    // The first line the server prints is taken as its port.
    const QString port = QString::fromUtf8(server.readLine()).trimmed();
    const QString profile = env.tempPath("firefox-profile");
    QDir().mkpath(profile);
    QProcess browser;
    // --no-remote and a fresh profile folder keep this Firefox apart from any other one running.
    browser.start(firefox, {"--headless", "--no-remote", "--profile", profile,
                            "--window-size=1300,900", "http://127.0.0.1:" + port + "/probe.html"});
    QElapsedTimer clock;
    clock.start();
    // Polls every 200 ms until the result file has content or 120 s pass; a file that does not
    // exist yet reports size 0.
    while (clock.elapsed() < 120000 && QFileInfo(resultPath).size() == 0)
        QThread::msleep(200);
    // Browser and server are killed whether or not a result arrived.
    browser.kill();
    browser.waitForFinished();
    server.kill();
    server.waitForFinished();
    // A missing or partial file parses to an empty object, reported as no result.
    const QJsonObject r = QJsonDocument::fromJson(ReadAll(resultPath)).object();
    ASSERT_FALSE(r.isEmpty()) << "Firefox sent no result";
    CheckEffects(r);
}

// The page in a frame that may not run scripts, read by the harness.
TEST_F(ScriptLibraryBrowserTest, WithScriptsOffThePageReadsAsText) {
    const QString harness = out + "quiet.html";
    // sandbox="allow-same-origin" without allow-scripts stops the page's scripts but keeps it
    // same-origin, so the harness script can still read its body text.
    WriteAll(harness, "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
                      "<iframe id=\"page\" sandbox=\"allow-same-origin\" src=\"index.html\" "
                      "width=\"1200\" height=\"700\"></iframe><pre id=\"result\"></pre><script>"
                      "var frame = document.getElementById('page');"
                      "frame.addEventListener('load', function () {"
                      "  document.getElementById('result').textContent ="
                      "    frame.contentDocument.body.innerText; });"
                      "</script></body></html>");
    // No probe timers to wait for here, so a shorter budget is enough.
    std::unique_ptr<QProcess> p(Run({"--virtual-time-budget=3000", "--dump-dom"}, harness));
    const QString dom = QString::fromUtf8(p->readAllStandardOutput());
    const qsizetype start = dom.indexOf("<pre id=\"result\">");
    const qsizetype end = dom.indexOf("</pre>", start);
    ASSERT_TRUE(start >= 0 && end > start);
    QString text = dom.mid(start + 17, end - start - 17);
    text.replace("&quot;", "\"").replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
    // simplified() collapses runs of whitespace and newlines to single spaces, so text spread over
    // several lines matches the one-line strings below.
    text = text.simplified();
    // Each effect's fallback text must be readable with scripts off.
    for (const QString& expected : {
             QString("Hello and welcome!"),
             QString("The time is now (your local time)"),
             QString("Today is (today's date)"),
             QString("New Year"),
             QString("Well begun is half done. | A smile costs nothing."),
             QString("Welcome to our little corner of the web!"),
             QString("News: our shop is open every Saturday"),
             QString::fromUtf8("\u2191 Back to top"),
             QString("This page was last updated on (the date of its last change)"),
             QString("To print this page, use the Print command of your browser."),
             QString("add it to your browser's bookmarks (Ctrl+D)."),
             QString("The calculator works when scripts are switched on in your browser."),
         })
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    // Buttons that need a script stay hidden, and no template's placeholder
    // or format mark reaches the page.
    for (const char* hidden : {"Print this page", "Share this page", "$TEXT$", "$IMG$", "%s"})
        EXPECT_FALSE(text.contains(hidden)) << hidden;
}

} // namespace
