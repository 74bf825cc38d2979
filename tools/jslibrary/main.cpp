// Writes the script library "JavaScripts/js.dat": one element per effect with
// its template, its kind of adaptation and default parameter, a design
// picture (what the design surface shows in place of a running script) and,
// for the picture effects, the default picture.
//
// Rules every template follows:
// - plain script and CSS for current browsers, no outside service, nothing
//   fetched from the network;
// - each copy on a page finds its own markup (document.currentScript), so an
//   effect can stand on a page more than once;
// - with scripts off the markup alone reads well (the user's text, a plain
//   link, a short note in <noscript>);
// - ASCII only: pages are written in an 8-bit character set, and character
//   references are not decoded inside a script element;
// - the user's text goes into markup only, never into script text, so quotes
//   or backslashes in it cannot break the script.
#include "common/gwBase64.h"
#include "common/XmlDocument.h"
#include "graphics/GifWriter.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// The text of kind 1 effects: inside a font element whose name, size and
// colour the user may choose.
const char* const kFontOpen = "<font %fontname% %fontsize% %fontcolor%>";

// One library entry. Brace-initialised in field order by Effects(), then turned into a Script
// element by AddEffect. If picture is set, its GIF replaces paramData as the entry's paramdata,
// and badge is drawn into previewdata for every kind except 4.
struct Effect {
    const char* title;
    // Values used here run from 0 to 4. AddEffect adds the empty font attributes for kind 1, and
    // the link attributes instead of a design picture for kind 4.
    int kind;
    // The placeholder the template carries for the user's value ("$TEXT$" or "$IMG$"), or empty
    // when the effect takes no parameter.
    const char* paramName;
    QString paramData; // text (kind 1), appended preview text (kind 3)
    QString script;
    // A second template, written as script2 only when non-empty; only the picture link effect sets
    // it.
    QString script2;
    const char* badge;               // the design picture's text
    std::function<QImage()> picture; // kinds 2 and 4: the default picture
    QStringList colors;              // kind 3
};

// The "$TEXT$" that callers put inside lands in markup between the font tags, never in script
// text. The %fontname%, %fontsize% and %fontcolor% placeholders stay for the user's font choice.
QString Font(const QString& inner) {
    return QString::fromLatin1(kFontOpen) + inner + QStringLiteral("</font>");
}

// The body runs inside a function called at once, so each copy's variables stay local and a
// top-level "return" in a body ends that copy early, as the reduced-motion checks do. Every body
// reaches its markup through document.currentScript.previousElementSibling, so the markup must
// come directly before this script element.
QString Script(const char* body) {
    return QStringLiteral("<script type=\"text/javascript\">\n(function () {\n") +
           QString::fromLatin1(body) + QStringLiteral("})();\n</script>");
}

// A text effect's script. The chosen font stands in the font element as
// "name=" + font; browsers take a font element's face only, so the script
// gives the element that face.
QString TextScript(const char* body) {
    // querySelector searches only the descendants of the previous sibling, so the font element
    // must sit inside a wrapper such as the div or a element the effects use. The QByteArray
    // temporary lives to the end of the full expression, so its constData stays valid during the
    // Script call.
    return Script((QByteArray("  var named = document.currentScript.previousElementSibling"
                              ".querySelector(\"font[name]\");\n"
                              "  if (named) named.setAttribute(\"face\", "
                              "named.getAttribute(\"name\"));\n") +
                   body)
                      .constData());
}

// ---------------------------------------------------------------- pictures

QFont SansFont(int pixelSize, bool bold = false) {
    // Pixel size, not point size, so the label text has the same height whatever the screen's
    // resolution. Antialiasing is off, so glyphs are drawn in solid pixels of the pen colour.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// The design picture: a 104 x 31 label showing what the effect looks like.
QImage Badge(const QString& text) {
    // A 1-pixel pen on drawRect(0, 0, 103, 30) covers pixels 0 to 103 and 0 to 30, so the frame
    // runs along the image's outer edge. The "JS" tab fills x 1 to 17, and the caption box spans x
    // 21 to 101, which leaves a small gap before the right border. Word wrap lets a caption such
    // as "Fading picture" break onto a second line within the 29-pixel height.
    QImage image(104, 31, QImage::Format_RGB32);
    image.fill(QColor(0xff, 0xfb, 0xe8));
    QPainter p(&image);
    p.setPen(QColor(0xb8, 0x9a, 0x3a));
    p.drawRect(0, 0, 103, 30);
    p.fillRect(1, 1, 17, 29, QColor(0xf0, 0xd8, 0x70));
    p.setPen(QColor(0x5a, 0x46, 0x00));
    p.setFont(SansFont(9, true));
    p.drawText(QRect(1, 1, 17, 29), Qt::AlignCenter, QStringLiteral("JS"));
    p.setPen(QColor(0x20, 0x20, 0x20));
    p.setFont(SansFont(11));
    p.drawText(QRect(21, 1, 81, 29), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text);
    return image;
}

// A landscape of one time of day.
void Scene(QPainter& p, const QRect& r, QColor skyTop, QColor skyBottom, QColor sun, int sunX,
           int sunY, QColor hills, const QString& caption) {
    // The sun is painted before the hills, so a sun set low is partly covered. With sunY 70 and
    // radius 16 it reaches y 86, below the hill line near x 40. The hill points are fixed offsets
    // from the top left, fitted to the 200 x 150 cells used here.
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, skyTop);
    sky.setColorAt(1, skyBottom);
    p.fillRect(r, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPoint(r.left() + sunX, r.top() + sunY), 16, 16);
    p.setBrush(hills);
    QPolygon land;
    // QRect::bottom() and right() are one less than top+height and left+width. For the cell (200,
    // 0, 200, 150) the +1 makes the polygon reach y 150 and x 400, so the land covers the last row
    // and column of the cell.
    land << QPoint(r.left(), r.bottom() + 1) << QPoint(r.left(), r.top() + 100)
         << QPoint(r.left() + 50, r.top() + 82) << QPoint(r.left() + 110, r.top() + 104)
         << QPoint(r.left() + 160, r.top() + 88) << QPoint(r.right() + 1, r.top() + 98)
         << QPoint(r.right() + 1, r.bottom() + 1);
    p.drawPolygon(land);
    p.setPen(Qt::white);
    p.setFont(SansFont(15, true));
    // The caption sits at the lower left, 10 pixels in from the sides and 8 up from the bottom
    // edge.
    p.drawText(r.adjusted(10, 0, -10, -8), Qt::AlignBottom | Qt::AlignLeft, caption);
}

// Four pictures side by side, each 200 x 150: the slideshow shows one at a time.
QImage SlideStrip() {
    // The image is never filled, because the four Scene rectangles cover all 800 x 150 pixels. The
    // slideshow script finds the slide count as round(w / min(w, h * 4 / 3)): 800 / min(800, 200)
    // gives 4 slides, each 200 wide, so each cell must stay 4:3 of the strip's height.
    QImage image(800, 150, QImage::Format_RGB32);
    QPainter p(&image);
    Scene(p, QRect(0, 0, 200, 150), QColor(0xff, 0xb0, 0x60), QColor(0xff, 0xe0, 0xa0),
          QColor(0xff, 0xf0, 0x90), 40, 70, QColor(0x4a, 0x7a, 0x3a), "1  Morning");
    Scene(p, QRect(200, 0, 200, 150), QColor(0x3a, 0x8e, 0xe0), QColor(0xb0, 0xdc, 0xff),
          QColor(0xff, 0xf4, 0x60), 100, 30, QColor(0x3e, 0x9a, 0x3e), "2  Noon");
    Scene(p, QRect(400, 0, 200, 150), QColor(0xa0, 0x40, 0x80), QColor(0xff, 0x90, 0x60),
          QColor(0xff, 0x70, 0x30), 160, 72, QColor(0x5a, 0x4a, 0x3a), "3  Evening");
    Scene(p, QRect(600, 0, 200, 150), QColor(0x0a, 0x10, 0x30), QColor(0x20, 0x30, 0x60),
          QColor(0xf0, 0xf0, 0xe0), 150, 36, QColor(0x10, 0x28, 0x20), "4  Night");
    return image;
}

QImage FadePicture() {
    // A single 200 x 150 scene; image.rect() makes Scene fill the whole picture.
    QImage image(200, 150, QImage::Format_RGB32);
    QPainter p(&image);
    Scene(p, image.rect(), QColor(0x50, 0xa0, 0xf0), QColor(0xd0, 0xec, 0xff),
          QColor(0xff, 0xe8, 0x40), 150, 34, QColor(0x48, 0xa0, 0x40), "Welcome");
    return image;
}

QImage LinkButton() {
    // The white fill shows at the four corners that the rounded shape leaves open, and
    // antialiasing smooths those curves. The shape starts at (1, 1) and is 148 x 42, so its
    // 1-pixel outline stays inside the 150 x 44 image.
    QImage image(150, 44, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 44);
    fill.setColorAt(0, QColor(0x4f, 0x9b, 0xe8));
    fill.setColorAt(1, QColor(0x1c, 0x5a, 0xb0));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(1, 1, 148, 42), 10, 10);
    p.fillPath(shape, fill);
    p.setPen(QPen(QColor(0x12, 0x3e, 0x7a), 1));
    p.drawPath(shape);
    p.setPen(Qt::white);
    p.setFont(SansFont(16, true));
    // Centred on the whole image rather than the shape, which lies centred in it anyway.
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Read more"));
    return image;
}

// The picture is converted to RGB32 before GifWriter::encode, whatever format the caller's image
// has. The GIF bytes are then base64-encoded into text lines so they can be stored as an XML
// attribute value.
QString GifText(const QImage& image) {
    return EncodeBase64Lines(
        GifWriter::encode(image.convertToFormat(QImage::Format_RGB32), std::nullopt));
}

// ---------------------------------------------------------------- effects

std::vector<Effect> Effects() {
    // Effects are written to the library in the order they are pushed here.
    std::vector<Effect> list;

    // The fields follow Effect's order: title, kind, paramName, paramData (the default text),
    // script, script2, badge, picture, colors. The hour tests choose the ending: hour 11 gives
    // "good morning!", 12 to 17 "good afternoon!", and 18 or later "good evening!". With scripts
    // off, the markup reads "... welcome!".
    list.push_back({"Greeting by time of day",
                    1,
                    "$TEXT$",
                    "Hello and",
                    QStringLiteral("<div class=\"qlv-greeting\">") +
                        Font("$TEXT$ <span class=\"qlv-out\">welcome!</span>") + "</div>" +
                        TextScript("  var out = document.currentScript.previousElementSibling"
                                   ".querySelector(\".qlv-out\");\n"
                                   "  var hour = new Date().getHours();\n"
                                   "  out.textContent = hour < 12 ? \"good morning!\" :\n"
                                   "    hour < 18 ? \"good afternoon!\" : \"good evening!\";\n"),
                    "",
                    "Good morning!",
                    {},
                    {}});

    // two() pads to two digits, so 9:05:03 shows as "09:05:03". show() runs once at start so the
    // time appears at once, not after the first second.
    list.push_back(
        {"Live clock",
         1,
         "$TEXT$",
         "The time is now",
         QStringLiteral("<div class=\"qlv-clock\">") +
             Font("$TEXT$ <span class=\"qlv-out\">(your local time)</span>") + "</div>" +
             TextScript(
                 "  var out = document.currentScript.previousElementSibling"
                 ".querySelector(\".qlv-out\");\n"
                 "  function two(n) { return (n < 10 ? \"0\" : \"\") + n; }\n"
                 "  function show() {\n"
                 "    var now = new Date();\n"
                 "    out.textContent = two(now.getHours()) + \":\" + two(now.getMinutes()) +\n"
                 "      \":\" + two(now.getSeconds());\n"
                 "  }\n"
                 "  show();\n"
                 "  setInterval(show, 1000);\n"),
         "",
         "12:45:30",
         {},
         {}});

    // Dates are written in the page's language when it names one the
    // browser knows, else in the visitor's.
    const char* const kLanguage =
        "  function local(date, options) {\n"
        "    try { return date.toLocaleDateString(document.documentElement.lang || undefined, "
        "options); }\n"
        "    catch (e) { return date.toLocaleDateString(undefined, options); }\n"
        "  }\n";

    // local() passes the page's lang attribute, or undefined for the visitor's own locale. A lang
    // tag the browser rejects makes toLocaleDateString throw, and the catch repeats the call with
    // the visitor's locale.
    list.push_back(
        {"Today's date",
         1,
         "$TEXT$",
         "Today is",
         QStringLiteral("<div class=\"qlv-date\">") +
             Font("$TEXT$ <span class=\"qlv-out\">(today's date)</span>") + "</div>" +
             TextScript((QByteArray("  var out = document.currentScript.previousElementSibling"
                                    ".querySelector(\".qlv-out\");\n") +
                         kLanguage +
                         "  out.textContent = local(new Date(), { weekday: \"long\", year: "
                         "\"numeric\",\n"
                         "    month: \"long\", day: \"numeric\" }) + \".\";\n")
                            .constData()),
         "",
         "Monday, 1 May",
         {},
         {}});

    // The first yyyy-m-d in the user's text is the target, at local midnight; the month has 1
    // subtracted because Date counts months from 0. For "Party 2027-12-24" the name becomes
    // "Party"; text with no date counts to the next 1 January, and an empty name shows "The big
    // day". While left is between -86400000 and 0 the whole target day reads " is today!". For
    // left = 90061000, s = 90061 and the line reads ": 1 day, 01:01:01 to go".
    list.push_back(
        {"Countdown to a date (write the date as 2027-12-24)",
         1,
         "$TEXT$",
         "New Year",
         QStringLiteral("<div class=\"qlv-countdown\">") +
             Font("<span class=\"qlv-event\">$TEXT$</span><span class=\"qlv-out\"></span>") +
             "</div>" +
             TextScript(
                 "  var box = document.currentScript.previousElementSibling;\n"
                 "  var event = box.querySelector(\".qlv-event\");\n"
                 "  var out = box.querySelector(\".qlv-out\");\n"
                 "  var text = event.textContent;\n"
                 "  var found = /(\\d{4})-(\\d{1,2})-(\\d{1,2})/.exec(text);\n"
                 "  var now = new Date();\n"
                 "  var target = found ? new Date(+found[1], +found[2] - 1, +found[3]) :\n"
                 "    new Date(now.getFullYear() + 1, 0, 1);\n"
                 "  var name = (found ? text.replace(found[0], \"\") : text).trim();\n"
                 "  event.textContent = name || \"The big day\";\n"
                 "  function two(n) { return (n < 10 ? \"0\" : \"\") + n; }\n"
                 "  function show() {\n"
                 "    var left = target - new Date();\n"
                 "    if (left <= -86400000) { out.textContent = \" has passed.\"; return; }\n"
                 "    if (left <= 0) { out.textContent = \" is today!\"; return; }\n"
                 "    var s = Math.floor(left / 1000);\n"
                 "    var days = Math.floor(s / 86400);\n"
                 "    out.textContent = \": \" + days + (days == 1 ? \" day, \" : \" days, \") "
                 "+\n"
                 "      two(Math.floor(s / 3600) % 24) + \":\" + two(Math.floor(s / 60) % 60) "
                 "+ \":\" +\n"
                 "      two(s % 60) + \" to go\";\n"
                 "  }\n"
                 "  show();\n"
                 "  setInterval(show, 1000);\n"),
         "",
         "12 days to go",
         {},
         {}});

    // "a | | b" splits into "a", "", "b", and the filter drops the empty item, leaving two
    // sayings. With no sayings left, the text stays as written, and with scripts off every saying
    // shows with its bars.
    list.push_back(
        {"Random saying (separate the sayings with |)",
         1,
         "$TEXT$",
         "Well begun is half done. | A smile costs nothing. | Every day is a fresh start.",
         QStringLiteral("<div class=\"qlv-saying\">") +
             Font("<span class=\"qlv-all\">$TEXT$</span>") + "</div>" +
             TextScript("  var all = document.currentScript.previousElementSibling"
                        ".querySelector(\".qlv-all\");\n"
                        "  var sayings = all.textContent.split(\"|\").map(function (s) { return "
                        "s.trim(); })\n"
                        "    .filter(function (s) { return s.length > 0; });\n"
                        "  if (sayings.length > 0)\n"
                        "    all.textContent = sayings[Math.floor(Math.random() * "
                        "sayings.length)];\n"),
         "",
         "\"A smile...\"",
         {},
         {}});

    // Under reduced motion the body returns before changing anything, so the full text stays. The
    // hidden "rest" span keeps the untyped characters in the layout, so the line's width and
    // wrapping stay fixed while typing, and aria-label keeps the whole text readable to assistive
    // tools. For 40 characters, step draws 41 times with 40 pauses of 70 ms, about 2.8 seconds,
    // and stops once shown reaches the length.
    list.push_back(
        {"Typing text",
         1,
         "$TEXT$",
         "Welcome to our little corner of the web!",
         QStringLiteral("<div class=\"qlv-typing\">") +
             Font("<span class=\"qlv-all\">$TEXT$</span>") + "</div>" +
             TextScript("  var all = document.currentScript.previousElementSibling"
                        ".querySelector(\".qlv-all\");\n"
                        "  if (window.matchMedia(\"(prefers-reduced-motion: reduce)\").matches) "
                        "return;\n"
                        "  var text = all.textContent;\n"
                        "  var typed = document.createElement(\"span\");\n"
                        "  var rest = document.createElement(\"span\");\n"
                        "  rest.style.visibility = \"hidden\";\n"
                        "  all.textContent = \"\";\n"
                        "  all.setAttribute(\"aria-label\", text);\n"
                        "  all.appendChild(typed);\n"
                        "  all.appendChild(rest);\n"
                        "  var shown = 0;\n"
                        "  function step() {\n"
                        "    typed.textContent = text.slice(0, shown);\n"
                        "    rest.textContent = text.slice(shown);\n"
                        "    if (shown++ < text.length) setTimeout(step, 70);\n"
                        "  }\n"
                        "  step();\n"),
         "",
         "Welcome to|",
         {},
         {}});

    // The line moves (time - last) * 0.06 pixels per millisecond, that is 60 pixels a second. The
    // first frame has last 0 and does not move. last is updated even while paused, so leaving the
    // box resumes without a jump. Once the line has passed fully out on the left, x restarts at
    // the box's inner width so it enters again from the right.
    list.push_back(
        {"Scrolling news line",
         1,
         "$TEXT$",
         "News: our shop is open every Saturday from 9 to 12. Come and see us!",
         QStringLiteral("<div class=\"qlv-ticker\">") +
             Font("<span class=\"qlv-all\">$TEXT$</span>") + "</div>" +
             TextScript("  var box = document.currentScript.previousElementSibling;\n"
                        "  var line = box.querySelector(\".qlv-all\");\n"
                        "  if (window.matchMedia(\"(prefers-reduced-motion: reduce)\").matches) "
                        "return;\n"
                        "  box.style.width = \"320px\";\n"
                        "  box.style.overflow = \"hidden\";\n"
                        "  box.style.whiteSpace = \"nowrap\";\n"
                        "  line.style.display = \"inline-block\";\n"
                        "  var x = 0, last = 0, paused = false;\n"
                        "  box.addEventListener(\"mouseenter\", function () { paused = true; });\n"
                        "  box.addEventListener(\"mouseleave\", function () { paused = false; });\n"
                        "  function frame(time) {\n"
                        "    if (last && !paused) x -= (time - last) * 0.06;\n"
                        "    last = time;\n"
                        "    if (x < -line.offsetWidth) x = box.clientWidth;\n"
                        "    line.style.transform = \"translateX(\" + Math.round(x) + \"px)\";\n"
                        "    requestAnimationFrame(frame);\n"
                        "  }\n"
                        "  requestAnimationFrame(frame);\n"),
         "",
         "News: our sh",
         {},
         {}});

    // With href="#" the link still goes to the top of the page when scripts are off. Setting each
    // style to "" removes the inline value, so the link returns to its place in the page below 200
    // pixels of scrolling. preventDefault replaces the jump to "#" with a smooth scroll.
    list.push_back(
        {"Back to top button",
         1,
         "$TEXT$",
         "Back to top",
         QStringLiteral("<a class=\"qlv-top\" href=\"#\" title=\"Back to the top of the "
                        "page\">") +
             Font("&uarr; $TEXT$") + "</a>" +
             TextScript("  var link = document.currentScript.previousElementSibling;\n"
                        "  var style = link.style;\n"
                        "  // In its place while the page is near the top; then it floats in\n"
                        "  // the window's lower right corner.\n"
                        "  function update() {\n"
                        "    var floating = window.scrollY > 200;\n"
                        "    style.position = floating ? \"fixed\" : \"\";\n"
                        "    style.right = floating ? \"20px\" : \"\";\n"
                        "    style.bottom = floating ? \"20px\" : \"\";\n"
                        "    style.zIndex = floating ? \"1000\" : \"\";\n"
                        "    style.padding = floating ? \"8px 12px\" : \"\";\n"
                        "    style.background = floating ? \"#ffffff\" : \"\";\n"
                        "    style.border = floating ? \"1px solid #888888\" : \"\";\n"
                        "    style.borderRadius = floating ? \"6px\" : \"\";\n"
                        "  }\n"
                        "  window.addEventListener(\"scroll\", update, { passive: true });\n"
                        "  update();\n"
                        "  link.addEventListener(\"click\", function (e) {\n"
                        "    e.preventDefault();\n"
                        "    window.scrollTo({ top: 0, behavior: \"smooth\" });\n"
                        "  });\n"),
         "",
         "Back to top",
         {},
         {}});

    // document.lastModified is parsed into a Date. If it cannot be parsed, getTime() is NaN and
    // the placeholder "(the date of its last change)" stays.
    list.push_back(
        {"Last updated line",
         1,
         "$TEXT$",
         "This page was last updated on",
         QStringLiteral("<div class=\"qlv-updated\">") +
             Font("$TEXT$ <span class=\"qlv-out\">(the date of its last change)</span>") +
             "</div>" +
             TextScript((QByteArray("  var out = document.currentScript.previousElementSibling"
                                    ".querySelector(\".qlv-out\");\n") +
                         kLanguage +
                         "  var changed = new Date(document.lastModified);\n"
                         "  if (!isNaN(changed.getTime()))\n"
                         "    out.textContent = local(changed, { year: \"numeric\", month: "
                         "\"long\", day: \"numeric\" }) + \".\";\n")
                            .constData()),
         "",
         "Updated 1 May",
         {},
         {}});

    // The button starts hidden by an inline style that only the script clears, so without scripts
    // only the noscript note shows.
    list.push_back(
        {"Print this page button",
         1,
         "$TEXT$",
         "Print this page",
         QStringLiteral("<div class=\"qlv-print\"><button type=\"button\" "
                        "style=\"display:none\">") +
             Font("$TEXT$") +
             "</button><noscript>To print this page, use the Print command of your "
             "browser.</noscript></div>" +
             TextScript("  var button = document.currentScript.previousElementSibling"
                        ".querySelector(\"button\");\n"
                        "  button.style.display = \"\";\n"
                        "  button.addEventListener(\"click\", function () { window.print(); });\n"),
         "",
         "[ Print ]",
         {},
         {}});

    // Three ways are tried in turn: the browser's share sheet, whose rejected promise (for
    // example, when the visitor cancels) is caught and ignored; the clipboard, only in a secure
    // context and with showAddress if writing fails; and otherwise showing the address as text.
    list.push_back(
        {"Share or bookmark this page",
         1,
         "$TEXT$",
         "Share this page",
         QStringLiteral("<div class=\"qlv-share\"><button type=\"button\" "
                        "style=\"display:none\">") +
             Font("$TEXT$") +
             "</button> <span class=\"qlv-out\"></span><noscript>To keep this page, add it "
             "to your browser's bookmarks (Ctrl+D).</noscript></div>" +
             TextScript("  var box = document.currentScript.previousElementSibling;\n"
                        "  var button = box.querySelector(\"button\");\n"
                        "  var out = box.querySelector(\".qlv-out\");\n"
                        "  button.style.display = \"\";\n"
                        "  function showAddress() {\n"
                        "    out.textContent = \"Bookmark it (Ctrl+D) or copy its address: \" + "
                        "location.href;\n"
                        "  }\n"
                        "  button.addEventListener(\"click\", function () {\n"
                        "    var page = { title: document.title, url: location.href };\n"
                        "    if (navigator.share) {\n"
                        "      navigator.share(page).catch(function () {});\n"
                        "    } else if (navigator.clipboard && window.isSecureContext) {\n"
                        "      navigator.clipboard.writeText(location.href).then(function () {\n"
                        "        out.textContent = \"The address is copied: paste it where you "
                        "like.\";\n"
                        "      }, showAddress);\n"
                        "    } else {\n"
                        "      showAddress();\n"
                        "    }\n"
                        "  });\n"),
         "",
         "[ Share ]",
         {},
         {}});

    list.push_back(
        {"Pocket calculator",
         0,
         "",
         "",
         QStringLiteral("<div class=\"qlv-calc\"><noscript>The calculator works when scripts "
                        "are switched on in your browser.</noscript></div>") +
             Script(
                 "  var box = document.currentScript.previousElementSibling;\n"
                 "  var acc = null, op = null, entry = \"0\", fresh = true;\n"
                 "  var table = document.createElement(\"table\");\n"
                 "  table.style.borderCollapse = \"separate\";\n"
                 "  table.style.borderSpacing = \"3px\";\n"
                 "  table.style.background = \"#e8e8e8\";\n"
                 "  table.style.border = \"1px solid #999999\";\n"
                 "  var display = document.createElement(\"input\");\n"
                 "  display.readOnly = true;\n"
                 "  display.setAttribute(\"aria-label\", \"Result\");\n"
                 "  display.style.width = \"150px\";\n"
                 "  display.style.textAlign = \"right\";\n"
                 "  display.style.font = \"16px monospace\";\n"
                 "  var cell = table.insertRow().insertCell();\n"
                 "  cell.colSpan = 4;\n"
                 "  cell.appendChild(display);\n"
                 "  var keys = [[\"7\", \"8\", \"9\", \"/\"], [\"4\", \"5\", \"6\", \"*\"],\n"
                 "    [\"1\", \"2\", \"3\", \"-\"], [\"0\", \".\", \"=\", \"+\"], [\"C\"]];\n"
                 "  var shown = { \"/\": \"\\u00f7\", \"*\": \"\\u00d7\", \"-\": \"\\u2212\" };\n"
                 "  function format(v) {\n"
                 "    return isFinite(v) ? String(Math.round(v * 1e10) / 1e10) : \"Error\";\n"
                 "  }\n"
                 "  function apply(a, o, b) {\n"
                 "    return o == \"+\" ? a + b : o == \"-\" ? a - b : o == \"*\" ? a * b : a / "
                 "b;\n"
                 "  }\n"
                 "  function press(k) {\n"
                 "    if (k == \"C\") { acc = null; op = null; entry = \"0\"; fresh = true; }\n"
                 "    else if (k == \"=\") {\n"
                 "      if (op !== null && acc !== null) entry = format(apply(acc, op, "
                 "parseFloat(entry)));\n"
                 "      acc = null; op = null; fresh = true;\n"
                 "    } else if (\"+-*/\".indexOf(k) >= 0) {\n"
                 "      if (!fresh || acc === null) {\n"
                 "        var x = parseFloat(entry);\n"
                 "        acc = acc === null || op === null ? x : apply(acc, op, x);\n"
                 "        entry = format(acc);\n"
                 "      }\n"
                 "      op = k; fresh = true;\n"
                 "    } else if (fresh) { entry = k == \".\" ? \"0.\" : k; fresh = false; }\n"
                 "    else if (k != \".\" || entry.indexOf(\".\") < 0) {\n"
                 "      entry = entry == \"0\" && k != \".\" ? k : entry + k;\n"
                 "    }\n"
                 "    display.value = entry;\n"
                 "  }\n"
                 "  keys.forEach(function (row) {\n"
                 "    var tr = table.insertRow();\n"
                 "    row.forEach(function (k) {\n"
                 "      var td = tr.insertCell();\n"
                 "      if (k == \"C\") td.colSpan = 4;\n"
                 "      var b = document.createElement(\"button\");\n"
                 "      b.type = \"button\";\n"
                 "      b.textContent = shown[k] || k;\n"
                 "      b.setAttribute(\"data-key\", k);\n"
                 "      b.style.width = k == \"C\" ? \"100%\" : \"36px\";\n"
                 "      b.style.height = \"28px\";\n"
                 "      b.addEventListener(\"click\", function () { press(k); });\n"
                 "      td.appendChild(b);\n"
                 "    });\n"
                 "  });\n"
                 "  box.appendChild(table);\n"
                 "  press(\"C\");\n"),
         "",
         "7 8 9 + =",
         {},
         {}});

    // Until the picture has loaded its natural size is 0, so start() waits for the load event. A
    // strip that gives a count of 1 stays as a plain picture: a 200 x 150 picture gives min(200,
    // 200) = 200, so 200 / 200 = 1. Every 3 seconds the picture moves left by one view width, and
    // after the last slide the modulo brings it back to 0. Under reduced motion there is no
    // transition, so each change is instant.
    list.push_back(
        {"Picture slideshow (pictures side by side in one picture)",
         2,
         "$IMG$",
         "",
         QStringLiteral("<div class=\"qlv-slides\"><img src=\"$IMG$\" border=\"0\" "
                        "alt=\"Pictures of the slideshow\"></div>") +
             Script("  var box = document.currentScript.previousElementSibling;\n"
                    "  var img = box.querySelector(\"img\");\n"
                    "  // Each picture of the strip is about 4:3; a strip of one picture\n"
                    "  // stays as it is.\n"
                    "  function start() {\n"
                    "    var w = img.naturalWidth, h = img.naturalHeight;\n"
                    "    if (!w || !h) return;\n"
                    "    var count = Math.max(1, Math.round(w / Math.min(w, h * 4 / 3)));\n"
                    "    if (count < 2) return;\n"
                    "    var view = w / count, shown = 0;\n"
                    "    box.style.width = Math.round(view) + \"px\";\n"
                    "    box.style.height = h + \"px\";\n"
                    "    box.style.overflow = \"hidden\";\n"
                    "    box.style.position = \"relative\";\n"
                    "    img.style.position = \"absolute\";\n"
                    "    img.style.left = \"0px\";\n"
                    "    img.style.top = \"0px\";\n"
                    "    if (!window.matchMedia(\"(prefers-reduced-motion: reduce)\").matches)\n"
                    "      img.style.transition = \"left 0.8s ease-in-out\";\n"
                    "    setInterval(function () {\n"
                    "      shown = (shown + 1) % count;\n"
                    "      img.style.left = -Math.round(shown * view) + \"px\";\n"
                    "    }, 3000);\n"
                    "  }\n"
                    "  if (img.complete) start(); else img.addEventListener(\"load\", start);\n"),
         "",
         "Slideshow",
         SlideStrip,
         {}});

    // Opacity is set to 0 only after both checks pass, so without IntersectionObserver, or under
    // reduced motion, the picture is simply shown. Once any part of it is in view it fades in and
    // the observer is disconnected, so the fade happens only once.
    list.push_back(
        {"Picture that fades in",
         2,
         "$IMG$",
         "",
         QStringLiteral("<img class=\"qlv-fade\" src=\"$IMG$\" border=\"0\" alt=\"\">") +
             Script("  var img = document.currentScript.previousElementSibling;\n"
                    "  if (!(\"IntersectionObserver\" in window) ||\n"
                    "      window.matchMedia(\"(prefers-reduced-motion: reduce)\").matches) "
                    "return;\n"
                    "  img.style.opacity = \"0\";\n"
                    "  img.style.transition = \"opacity 1.5s ease-in\";\n"
                    "  var watch = new IntersectionObserver(function (entries) {\n"
                    "    entries.forEach(function (e) {\n"
                    "      if (e.isIntersecting) { img.style.opacity = \"1\"; watch.disconnect(); "
                    "}\n"
                    "    });\n"
                    "  });\n"
                    "  watch.observe(img);\n"),
         "",
         "Fading picture",
         FadePicture,
         {}});

    // Seven colours, in the order of their slots: face, highlight, shadow, 3D
    // light, arrow, track, dark shadow. Browsers with the standard scroll bar
    // colours take two of them; the others draw the whole bar.
    list.push_back(
        {"Coloured scroll bars",
         3,
         "",
         "<p>Scroll this page to see the colours.</p><div style=\"height:1200px\"></div>",
         QStringLiteral(
             "<style type=\"text/css\">\n"
             ":root { --qlv-face: %s; --qlv-highlight: %s; --qlv-shadow: %s; --qlv-light: %s;\n"
             "  --qlv-arrow: %s; --qlv-track: %s; --qlv-dark: %s; }\n"
             "@supports not selector(::-webkit-scrollbar) {\n"
             "  html { scrollbar-color: var(--qlv-face) var(--qlv-track); }\n"
             "}\n"
             "::-webkit-scrollbar { width: 17px; height: 17px; background: var(--qlv-track); }\n"
             "::-webkit-scrollbar-thumb, ::-webkit-scrollbar-button:single-button {\n"
             "  background-color: var(--qlv-face); border: 1px solid;\n"
             "  border-color: var(--qlv-highlight) var(--qlv-dark) var(--qlv-dark) "
             "var(--qlv-highlight);\n"
             "  box-shadow: inset 1px 1px var(--qlv-light), inset -1px -1px var(--qlv-shadow);\n"
             "}\n"
             "::-webkit-scrollbar-button:single-button { display: block; width: 17px; height: "
             "17px;\n"
             "  background-repeat: no-repeat; }\n"
             "::-webkit-scrollbar-button:vertical:decrement { background-image:\n"
             "  conic-gradient(from 150deg at 50% 30%, var(--qlv-arrow) 0deg 60deg, transparent "
             "60deg); }\n"
             "::-webkit-scrollbar-button:vertical:increment { background-image:\n"
             "  conic-gradient(from -30deg at 50% 70%, var(--qlv-arrow) 0deg 60deg, transparent "
             "60deg); }\n"
             "::-webkit-scrollbar-button:horizontal:decrement { background-image:\n"
             "  conic-gradient(from 60deg at 30% 50%, var(--qlv-arrow) 0deg 60deg, transparent "
             "60deg); }\n"
             "::-webkit-scrollbar-button:horizontal:increment { background-image:\n"
             "  conic-gradient(from 240deg at 70% 50%, var(--qlv-arrow) 0deg 60deg, transparent "
             "60deg); }\n"
             "::-webkit-scrollbar-corner { background: var(--qlv-track); }\n"
             "</style>"),
         "",
         "Scroll bars",
         {},
         {"#6f9bd1", "#d8e6f7", "#3b5f8c", "#a9c4e6", "#ffffff", "#e6eef8", "#1f3a5c"}});

    // A picture link that lights up under the mouse (or blurs, the second
    // template); plain CSS, so it works with scripts off too.
    const char* const kGlow =
        "<style type=\"text/css\">\n"
        ".qlv-glow img { transition: filter 0.4s; %1 }\n"
        ".qlv-glow:hover img, .qlv-glow:focus img { %2 }\n"
        "</style><a class=\"qlv-glow\" href=\"#\"><img src=\"$IMG$\" border=\"0\" "
        "alt=\"Picture link\"></a>";
    // QString::arg fills %1 with the resting style and %2 with the hover and focus style. The
    // first template dims and blurs the picture at rest and clears it under the mouse; script2 is
    // clear at rest and blurs on hover. Kind 4 gets no design picture, so the empty badge is never
    // drawn.
    list.push_back(
        {"Picture link that lights up",
         4,
         "$IMG$",
         "",
         QString::fromLatin1(kGlow).arg("filter: blur(0.8px) saturate(0.7) brightness(0.9);",
                                        "filter: none;"),
         QString::fromLatin1(kGlow).arg("filter: none;", "filter: blur(1.5px) brightness(1.1);"),
         "",
         LinkButton,
         {}});
    return list;
}

// Each effect becomes one Script element under root, with attributes only. A picture effect stores
// its base64 GIF in paramdata in place of paramData. The color attributes are numbered from 1, so
// the scroll bar effect's seven colours become color1 to color7. usediv is "1" for every entry.
void AddEffect(XmlDocument& doc, XmlElement& root, const Effect& e) {
    XmlElement entry = root.appendChild(doc.createElement("Script"));
    entry.setAttribute("jsname", QString::fromLatin1(e.title));
    entry.setAttribute("jspaser", QString::number(e.kind));
    entry.setAttribute("script", e.script);
    if (!e.script2.isEmpty())
        entry.setAttribute("script2", e.script2);
    entry.setAttribute("paramname", QString::fromLatin1(e.paramName));
    // A picture takes precedence: for kinds 2 and 4 paramData is empty and is not written.
    if (e.picture)
        entry.setAttribute("paramdata", GifText(e.picture()));
    else
        entry.setAttribute("paramdata", e.paramData);
    if (e.kind == 1) {
        entry.setAttribute("jsfontname", "");
        entry.setAttribute("jsfontsize", "");
        entry.setAttribute("jsfontcolor", "");
    }
    for (int i = 0; i < e.colors.size(); ++i)
        entry.setAttribute(QStringLiteral("color%1").arg(i + 1), e.colors.at(i));
    // Kind 4 gets empty link settings and highlightmode "0" instead of a previewdata picture;
    // every other kind gets its badge drawn by Badge.
    if (e.kind == 4) {
        entry.setAttribute("highlightmode", "0");
        entry.setAttribute("linkurl", "");
        entry.setAttribute("linktype", "");
    } else {
        entry.setAttribute("previewdata", GifText(Badge(QString::fromLatin1(e.badge))));
    }
    entry.setAttribute("usediv", "1");
}

} // namespace

// QFont and QPainter text need a QGuiApplication. Choosing the "offscreen" platform, unless one is
// already set, lets the tool run with no display. The exit code is 2 for wrong arguments, 1 when
// an exception reaches the catch, and 0 on success.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Writes the script library.");
    parser.addHelpOption();
    parser.addPositionalArgument("output",
                                 "The library file, e.g. data/Component/JavaScripts/js.dat");
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    // Exactly one output path is required; none or several print the usage line and end the
    // program.
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: make_jslibrary OUTPUT_FILE\n");
        return 2;
    }
    const QString out = args.first();
    try {
        XmlDocument doc;
        XmlElement root = doc.setDocumentElement(doc.createElement("JavaScripts"));
        const std::vector<Effect> effects = Effects();
        for (const Effect& e : effects)
            AddEffect(doc, root, e);
        // mkpath also returns true when the folder already exists, so only a failure to create it
        // throws.
        if (!QDir().mkpath(QFileInfo(out).absolutePath()))
            throw std::runtime_error("cannot create the output folder");
        doc.saveFile(out);
        // The size is read back from the written file, so the report shows what is actually on
        // disk.
        std::printf("%s: %d effects, %lld bytes\n", qPrintable(out), int(effects.size()),
                    QFileInfo(out).size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_jslibrary: %s\n", e.what());
        return 1;
    }
    return 0;
}
