// The GIF pictures the program draws, decoded by headless Chromium: every
// pixel's transparency and colour must match what QImageReader reads, and the
// transparent parts must be where the pictures want them.
#include "GraphicsTestUtil.h"
#include "TestSupport.h"

#include "graphics/cwNavBar.h"
#include "graphics/cwWebShape.h"
#include "graphics/GifWriter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>

namespace {

// Loads every picture into a canvas and prints its pixels as "rrggbbaa" hex.
const char* const kProbe = R"JS(
var out = {}, left = Object.keys(PICS).length;
function done() { if (--left === 0) document.getElementById('result').textContent = JSON.stringify(out); }
Object.keys(PICS).forEach(function (name) {
  var img = new Image();
  img.onload = function () {
    var c = document.createElement('canvas');
    c.width = img.naturalWidth; c.height = img.naturalHeight;
    var ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    var d = ctx.getImageData(0, 0, c.width, c.height).data, hex = [];
    for (var i = 0; i < d.length; i++) hex.push((d[i] < 16 ? '0' : '') + d[i].toString(16));
    out[name] = {w: c.width, h: c.height, px: hex.join('')};
    done();
  };
  img.onerror = function () { out[name] = {error: true}; done(); };
  img.src = PICS[name];
});
)JS";

// Pixels as Chromium's canvas returned them, in rows of w pixels, with red, green, blue and alpha
// for each pixel.
struct BrowserPixels {
    int w = 0, h = 0;
    QByteArray rgba; // 4 bytes per pixel
    QRgb pixel(int x, int y) const {
        // Row-major offset: for w 80, pixel 2,1 starts at byte 4 * (1 * 80 + 2) = 328. The size_t
        // cast keeps the product from int overflow on large pictures.
        const char* p = rgba.constData() + 4 * (size_t(y) * w + x);
        return qRgba(uchar(p[0]), uchar(p[1]), uchar(p[2]), uchar(p[3]));
    }
};

class GifInBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Searches PATH; an ASSERT in SetUp stops the test before its body runs and shows the
        // install hint.
        chromium = QStandardPaths::findExecutable("chromium");
        ASSERT_FALSE(chromium.isEmpty()) << "chromium is not installed (scripts/setup.sh)";
    }

    // Decodes the files in Chromium; pictures it cannot decode are missing.
    std::map<QString, BrowserPixels> Decode(const std::map<QString, QString>& files) {
        // Each file becomes a data URL inside a JSON object assigned to PICS, so the probe page
        // needs no access to the files themselves.
        QJsonObject pics;
        for (const auto& [name, path] : files)
            pics[name] = "data:image/gif;base64," + QString::fromLatin1(ReadAll(path).toBase64());
        const QString html =
            "<!DOCTYPE html><html><body><pre id=\"result\"></pre><script>var PICS = " +
            QString::fromUtf8(QJsonDocument(pics).toJson(QJsonDocument::Compact)) + ";" +
            QString::fromLatin1(kProbe) + "</script></body></html>";
        const QString page = env.tempPath("probe.html");
        WriteAll(page, html.toUtf8());
        QProcess p;
        // --dump-dom prints the DOM after load; the virtual time budget lets the image onload
        // handlers fill in the result before that happens, and the profile lives in the temp
        // folder.
        p.start(chromium,
                {"--headless", "--no-sandbox", "--disable-gpu", "--disable-extensions",
                 "--mute-audio", "--user-data-dir=" + env.tempPath("chromium-profile"),
                 "--virtual-time-budget=5000", "--dump-dom", QUrl::fromLocalFile(page).toString()});
        std::map<QString, BrowserPixels> result;
        // Two minutes at most; a hung browser is killed and reaped, and the test then fails with
        // an empty map.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "chromium did not finish";
            return result;
        }
        const QString dom = QString::fromUtf8(p.readAllStandardOutput());
        // The JSON sits between the pre tags; 17 is the length of <pre id="result">, so mid skips
        // the opening tag. When a tag is missing, Chromium's stderr is shown.
        const qsizetype start = dom.indexOf("<pre id=\"result\">");
        const qsizetype end = dom.indexOf("</pre>", start);
        if (start < 0 || end < 0) {
            ADD_FAILURE() << "no result; chromium said:\n"
                          << p.readAllStandardError().toStdString();
            return result;
        }
        const QJsonObject json =
            QJsonDocument::fromJson(dom.mid(start + 17, end - start - 17).toUtf8()).object();
        for (auto it = json.begin(); it != json.end(); ++it) {
            const QJsonObject o = it.value().toObject();
            // Pictures the browser could not decode stay out of the map, and the caller reports
            // them by name.
            if (o["error"].toBool())
                continue;
            BrowserPixels b;
            b.w = o["w"].toInt();
            b.h = o["h"].toInt();
            // Each pair of hex digits is one byte, in the r, g, b, a order that getImageData
            // gives.
            b.rgba = QByteArray::fromHex(o["px"].toString().toLatin1());
            result[it.key()] = b;
        }
        return result;
    }

    TestEnvironment env;
    QString chromium;
};

TEST_F(GifInBrowserTest, TransparencyAndColoursMatchQImageReader) {
    std::map<QString, QString> files;
    // Renders an 80 by 50 shape of the given kind and fill to a temp GIF; a border of width 2 is
    // drawn only when a border colour is given.
    auto shape = [&](const QString& name, int kind, int fillStyle, const QString& from,
                     const QString& border) {
        TWebShape s;
        s.LoadFromComponent(MakeComponent({{"width", "80"},
                                           {"height", "50"},
                                           {"shapetype", QString::number(kind)},
                                           {"radius", "24"},
                                           {"fillstyle", QString::number(fillStyle)},
                                           {"fromcolor", from},
                                           {"tocolor", "#102030"},
                                           {"spborder", border.isEmpty() ? "0" : "1"},
                                           {"borderwidth", "2"},
                                           {"bordercolor", border}}));
        files[name] = env.tempPath(name + ".gif");
        s.RenderShape(files[name]);
    };
    shape("ellipse", skEllipse, 0, "#3366cc", "#000000");
    shape("roundGradient", skRoundRect, 17, "#f0e0d0", "");
    // Magenta fills, the colour used as key for the reduced picture below, must still come out
    // opaque magenta.
    shape("magentaEllipse", skEllipse, 0, "#ff00ff", "");
    shape("whiteKey", skEllipse, 0, "#ff00ff", "#0000ff");

    // One caption-only button, 90 by 28, with magenta text and a green active colour.
    // RenderButtons returns a prefix, and button 0's two pictures are that prefix plus 0i.gif and
    // 0a.gif.
    TNavBar bar;
    bar.Add(TNavBarRecord{"Home", "", "", 0, 0});
    bar.SetButtonWidth(90);
    bar.SetButtonHeight(28);
    bar.SetFontName("DejaVu Sans");
    bar.SetFontSize(12);
    bar.SetFontColor(RGBColor(255, 0, 255));
    bar.SetActiveColor(RGBColor(0, 120, 0));
    const QString base = bar.RenderButtons(env.folders().workFolder);
    files["navNormal"] = base + "0i.gif";
    files["navOver"] = base + "0a.gif";

    // More than 255 colours: the palette is reduced, the key stays exact.
    QImage many(300, 40, QImage::Format_RGB32);
    // Key pixels sit on every diagonal where x + y is a multiple of 7; the rest vary in red, green
    // and blue over 300 columns, far more colours than a palette holds.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x)
            many.setPixel(
                x, y, (x + y) % 7 == 0 ? qRgb(255, 0, 255) : qRgb(x % 256, y * 6, 255 - x % 256));
    files["reduced"] = env.tempPath("reduced.gif");
    ASSERT_TRUE(GifWriter::write(many, files["reduced"], qRgb(255, 0, 255)));

    // One Chromium run decodes every picture.
    const std::map<QString, BrowserPixels> decoded = Decode(files);
    for (const auto& [name, path] : files) {
        SCOPED_TRACE(name.toStdString());
        const QImage reader = ReadPicture(path);
        ASSERT_FALSE(reader.isNull());
        const auto it = decoded.find(name);
        ASSERT_NE(it, decoded.end()) << "chromium could not decode it";
        const BrowserPixels& b = it->second;
        ASSERT_EQ(QSize(b.w, b.h), reader.size());
        int mismatches = 0, transparent = 0;
        for (int y = 0; y < b.h; ++y)
            for (int x = 0; x < b.w; ++x) {
                const QRgb web = b.pixel(x, y), ours = reader.pixel(x, y);
                // Where QImageReader sees full transparency, only the alpha is compared, since the
                // colour under it carries no meaning; elsewhere all four channels must match.
                const bool same = qAlpha(ours) == 0 ? qAlpha(web) == 0 : web == ours;
                // Every mismatch is counted, but only the first five are printed.
                if (!same && mismatches++ < 5)
                    ADD_FAILURE() << x << "," << y << " chromium " << Describe(web).toStdString()
                                  << " reader " << Describe(ours).toStdString();
                transparent += qAlpha(web) == 0;
            }
        EXPECT_EQ(mismatches, 0);
        // Every shape and caption-only button has see-through parts.
        if (name != "reduced") {
            EXPECT_GT(transparent, 0);
        }
    }

    // What the pictures want transparent, seen by the browser.
    const BrowserPixels& ellipse = decoded.at("ellipse");
    // Ellipse: its corner is clear, its centre 40,25 is in the fill colour, and 0,25 on the left
    // edge is in the black border.
    EXPECT_EQ(qAlpha(ellipse.pixel(0, 0)), 0);
    EXPECT_EQ(ellipse.pixel(40, 25), qRgba(0x33, 0x66, 0xcc, 255));
    EXPECT_EQ(ellipse.pixel(0, 25), qRgba(0, 0, 0, 255));
    const BrowserPixels& round = decoded.at("roundGradient");
    // Both corners of the rounded rectangle are clear and its centre is opaque.
    EXPECT_EQ(qAlpha(round.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(round.pixel(79, 49)), 0);
    EXPECT_EQ(qAlpha(round.pixel(40, 25)), 255);
    for (const char* name : {"magentaEllipse", "whiteKey"}) {
        EXPECT_EQ(qAlpha(decoded.at(name).pixel(0, 0)), 0) << name;
        EXPECT_EQ(decoded.at(name).pixel(40, 25), qRgba(255, 0, 255, 255)) << name;
    }
    EXPECT_EQ(decoded.at("whiteKey").pixel(0, 25), qRgba(0, 0, 255, 255));
    const BrowserPixels& reduced = decoded.at("reduced");
    // Transparency lies exactly on the key diagonals: 3,4 must be clear and 3,5 opaque.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x)
            if (((x + y) % 7 == 0) != (qAlpha(reduced.pixel(x, y)) == 0))
                ADD_FAILURE() << "reduced picture at " << x << "," << y;
    // More than 20 pixels of the exact font colour on the normal button, and of the exact active
    // colour on the over button, show that both colours reach the browser unchanged.
    int captionInk = 0, activeInk = 0;
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 90; ++x) {
            captionInk += decoded.at("navNormal").pixel(x, y) == qRgba(255, 0, 255, 255);
            activeInk += decoded.at("navOver").pixel(x, y) == qRgba(0, 120, 0, 255);
        }
    EXPECT_GT(captionInk, 20);
    EXPECT_GT(activeInk, 20);
}

} // namespace
