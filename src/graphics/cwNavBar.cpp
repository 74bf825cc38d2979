/*
 * Models a navigation bar as a list of button records plus font, colour, layout and picture
 * settings. LoadFromComponent fills the model from a component's attributes and SaveToComponent
 * writes it back. Loading the normal picture changes the button size that every drawing and size
 * method uses. To draw, RenderButtonsAt first checks the size budget with CheckDrawable. It then
 * asks ButtonGif for each button and state; ButtonGif draws through ButtonImage and DrawButton,
 * flattens the result onto the key colour and encodes it. Drawing needs a QGuiApplication for font
 * metrics.
 */
#include "graphics/cwNavBar.h"

#include "common/UserError.h"
#include "graphics/GifWriter.h"
#include "graphics/PictureBudget.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

// The usual transparent key colour of the button GIFs. KeyColor switches to white when a caption
// colour is this magenta.
constexpr TColor kMagenta = RGBColor(255, 0, 255);
// More buttons than any bar on a page shows; a damaged "navcount" must not
// make the loader, the drawing and the export run for minutes.
constexpr int kMaxButtons = 100;
// The size a button picture is drawn at when the font size is unusable.
constexpr int kFallbackFontSize = 10;
// 96 dots per inch, the screen resolution button fonts are measured at.
constexpr int kDotsPerMeter = 3780;

QImage LoadPicture(const QString& path) {
    // A missing, empty or unreadable path gives a null image, which makes the button size fall
    // back to the stored fields.
    if (path.isEmpty() || !FileExists(path))
        return QImage();
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return QImage();
    // The premultiplied format matches the surface that ButtonImage draws on.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QColor ToQColor(TColor c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

void RequireGuiApplication() {
    // Font metrics and text drawing need a GUI application object. A plain QCoreApplication is
    // refused here before any painting starts.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw AssertionError("Drawing button captions needs a QGuiApplication.");
}

} // namespace

int MaxNavButtons() {
    return kMaxButtons;
}

int NavButtonCount(const TXMLWebComponent& component) {
    // For example, a "navcount" of 500 reads as 100 buttons and one of -3 reads as 0.
    return std::clamp(component.GetIntAttr("navcount"), 0, kMaxButtons);
}

// ------------------------------------------------------------------ buttons

void TNavBar::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw AssertionError("Invalid navigation bar button index");
}

TNavBarRecord& TNavBar::Item(int index) {
    CheckIndex(index);
    return m_buttons[size_t(index)];
}

const TNavBarRecord& TNavBar::Item(int index) const {
    CheckIndex(index);
    return m_buttons[size_t(index)];
}

void TNavBar::Add(const TNavBarRecord& record) {
    m_buttons.push_back(record);
}

void TNavBar::Insert(int index, const TNavBarRecord& record) {
    // Unlike CheckIndex, this accepts index == Count(), which appends at the end.
    if (index < 0 || index > Count())
        throw AssertionError("Invalid navigation bar button index");
    m_buttons.insert(m_buttons.begin() + index, record);
}

void TNavBar::Delete(int index) {
    CheckIndex(index);
    m_buttons.erase(m_buttons.begin() + index);
}

void TNavBar::MoveUp(int index) {
    if (index > 0 && index < Count())
        std::swap(m_buttons[size_t(index)], m_buttons[size_t(index - 1)]);
}

void TNavBar::MoveDown(int index) {
    if (index >= 0 && index < Count() - 1 && Count() > 1)
        std::swap(m_buttons[size_t(index)], m_buttons[size_t(index + 1)]);
}

// ----------------------------------------------------------------- pictures

QFont TNavBar::Font() const {
    QFont font(m_fontName);
    // Each NavFontStyle bit switches its own attribute, so a value of 5 (bold and underline) sets
    // both.
    font.setPointSize(m_fontSize > 0 ? m_fontSize : kFallbackFontSize);
    font.setBold(m_fontStyle & nfsBold);
    font.setItalic(m_fontStyle & nfsItalic);
    font.setUnderline(m_fontStyle & nfsUnderline);
    font.setStrikeOut(m_fontStyle & nfsStrikeOut);
    return font;
}

void TNavBar::SetNormalPicture(const QString& path) {
    // The old picture is dropped before the new file is read. A failed read therefore leaves a
    // null picture and never the previous one.
    m_normalPicture = QImage();
    m_normalPath = path;
    m_normalPicture = LoadPicture(path);
}

void TNavBar::SetMouseOverPicture(const QString& path) {
    m_overPicture = QImage();
    m_overPath = path;
    // If the mouse-over file exists it is loaded, and if neither file exists the load gives a null
    // picture. Only a missing mouse-over file next to an existing normal file shows the normal
    // picture in both states.
    if (FileExists(path) || !FileExists(m_normalPath))
        m_overPicture = LoadPicture(path);
    else
        m_overPicture = LoadPicture(m_normalPath);
}

int TNavBar::ButtonWidth() const {
    // A loaded normal picture decides the size, and the mouse-over picture is stretched to it.
    return m_normalPicture.isNull() ? m_buttonWidth : m_normalPicture.width();
}

int TNavBar::ButtonHeight() const {
    return m_normalPicture.isNull() ? m_buttonHeight : m_normalPicture.height();
}

int TNavBar::BarWidth() const {
    const int n = Count();
    // For example, a horizontal bar of 3 buttons that are 80 wide with spacing 5 is 3 * 80 + 3 * 5
    // = 255 wide.
    return m_vertical ? ButtonWidth() : ButtonWidth() * n + n * m_spacing;
}

int TNavBar::BarHeight() const {
    const int n = Count();
    return m_vertical ? ButtonHeight() * n + n * m_spacing : ButtonHeight();
}

// ------------------------------------------------------------ attributes

void TNavBar::LoadFromComponent(const TXMLWebComponent& c) {
    SetButtonWidth(c.GetIntAttr("navwidth"));
    SetButtonHeight(c.GetIntAttr("navheight"));
    SetSpacing(c.GetIntAttr("navspace"));
    SetVertical(c.GetIntAttr("navstyle") != 0);
    m_horMargin = c.GetIntAttr("hormargin");
    m_verMargin = c.GetIntAttr("vermargin");
    m_fontName = c.GetAttr("fontname");
    m_fontSize = c.GetIntAttr("fontsize");
    m_fontColor = TColor(c.GetIntAttr("fontcolor"));
    m_fontStyle = c.GetIntAttr("fontstyle");
    SetActiveColor(TColor(c.GetIntAttr("activecolor")));
    // The normal picture must be set before the mouse-over picture, whose fallback checks the
    // normal path.
    SetNormalPicture(c.GetAttr("normalimage"));
    SetMouseOverPicture(c.GetAttr("mouseoverimage"));
    SetSoundPath(c.GetAttr("mouseoversound"));
    // The old buttons are removed first, so loading replaces the list instead of adding to it.
    Clear();
    const int count = NavButtonCount(c);
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        TNavBarRecord r;
        r.Caption = c.GetAttr("navtext" + n);
        r.Link = c.GetAttr("navurl" + n);
        r.Target = c.GetAttr("navtarget" + n);
        r.State = c.GetIntAttr("navstate" + n);
        // The shown state starts equal to the stored state. Only State is saved.
        r.ShownState = r.State;
        m_buttons.push_back(r);
    }
}

void TNavBar::SaveToComponent(TXMLWebComponent& c) const {
    // The sizes are the derived ones, so a loaded picture's size is what gets stored. That also
    // applies to "navwidth" and "navheight" below.
    c.SetIntAttr("width", BarWidth());
    c.SetIntAttr("height", BarHeight());
    c.SetAttr("fontname", m_fontName);
    c.SetIntAttr("fontsize", m_fontSize);
    c.SetIntAttr("fontcolor", int(m_fontColor));
    c.SetIntAttr("fontstyle", m_fontStyle);
    c.SetIntAttr("activecolor", int(m_activeColor));
    c.SetIntAttr("navspace", m_spacing);
    c.SetIntAttr("navstyle", m_vertical ? 1 : 0);
    c.SetIntAttr("hormargin", m_horMargin);
    c.SetIntAttr("vermargin", m_verMargin);
    c.SetIntAttr("navwidth", ButtonWidth());
    c.SetIntAttr("navheight", ButtonHeight());
    c.SetAttr("normalimage", m_normalPath);
    c.SetAttr("mouseoverimage", m_overPath);
    c.SetAttr("mouseoversound", m_soundPath);
    c.SetIntAttr("navcount", Count());
    // Button attributes with an index at or above the new count are left in the component. Readers
    // stop at "navcount".
    for (int i = 0; i < Count(); ++i) {
        const QString n = QString::number(i);
        const TNavBarRecord& r = m_buttons[size_t(i)];
        c.SetAttr("navtext" + n, r.Caption);
        c.SetAttr("navurl" + n, r.Link);
        c.SetAttr("navtarget" + n, r.Target);
        c.SetIntAttr("navstate" + n, r.State);
    }
}

// ---------------------------------------------------------------- drawing

void TNavBar::DrawButton(QPainter& canvas, int x, int y, int index, int state) const {
    RequireGuiApplication();
    const TNavBarRecord& record = Item(index);
    if (state == -1)
        state = record.ShownState;
    const QRect rect(x, y, ButtonWidth(), ButtonHeight());
    const QImage& picture = state == 0 ? m_normalPicture : m_overPicture;
    // save and restore keep the caller's painter hints, font and pen unchanged after the button.
    canvas.save();
    if (!picture.isNull()) {
        // Without smoothing, the picture is stretched by nearest pixel, so stretched edges do not
        // blend with the transparent colour either.
        canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
        canvas.drawImage(rect, picture);
    }
    // Over a picture the caption is smoothed; on its own it is drawn in whole
    // pixels, since a smoothed edge would blend with the transparent colour.
    QFont font = Font();
    font.setStyleStrategy(picture.isNull() ? QFont::NoAntialias : QFont::PreferAntialias);
    canvas.setFont(font);
    const TColor color = (state != 0 && m_activeColor != clNone) ? m_activeColor : m_fontColor;
    canvas.setPen(ToQColor(color));
    const QFontMetrics metrics = canvas.fontMetrics();
    const int textWidth = metrics.horizontalAdvance(record.Caption);
    const int textHeight = metrics.height();
    // The caption is centred by its advance and line height. For example, a button 100 wide with
    // text 60 wide starts at x + 20. The baseline is then top plus the ascent.
    const int left = x + (rect.width() - textWidth) / 2;
    const int top = y + (rect.height() - textHeight) / 2;
    canvas.drawText(left, top + metrics.ascent(), record.Caption);
    canvas.restore();
}

QImage TNavBar::ButtonImage(int index, int state) const {
    // Each side is at least 1 pixel, so a zero or negative button size still gives a drawable
    // picture.
    QImage image =
        NewPicture(std::max(1, ButtonWidth()), std::max(1, ButtonHeight()),
                   QImage::Format_ARGB32_Premultiplied, QStringLiteral("The navigation button"));
    // QPainter sizes point fonts by the image's resolution, so setting 96 dpi here makes captions
    // match their screen size.
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    image.fill(Qt::transparent);
    QPainter p(&image);
    DrawButton(p, 0, 0, index, state);
    return image;
}

TColor TNavBar::KeyColor() const {
    // The key must differ from every caption colour, or a caption would turn transparent.
    return (m_fontColor == kMagenta || m_activeColor == kMagenta) ? clWhite : kMagenta;
}

QString TNavBar::RenderButtons(const QString& folder, GifWriter::Mode mode) const {
    const QString base = GenerateName(folder, "Nav", QString());
    RenderButtonsAt(base, mode);
    return base;
}

void TNavBar::CheckDrawable() const {
    // Every button is drawn twice (normal and mouse-over): the whole bar
    // keeps to the budget of one picture.
    const qint64 w = std::max(1, ButtonWidth()), h = std::max(1, ButtonHeight());
    CheckPictureSize(w, h, QStringLiteral("The navigation button"));
    if (2 * Count() * w * h > kMaxPicturePixels)
        throw UserError(QStringLiteral("The navigation bar is too large to draw (%1 buttons of "
                                       "%2 x %3 pixels).")
                            .arg(Count())
                            .arg(w)
                            .arg(h),
                        QStringLiteral("Its button pictures may hold at most %1 million pixels "
                                       "together.")
                            .arg(kMaxPicturePixels / (1024 * 1024)));
}

QByteArray TNavBar::ButtonGif(int index, int state) const {
    const TColor key = KeyColor();
    const QRgb keyRgb = qRgb(RedOf(key), GreenOf(key), BlueOf(key));
    // A drawn pixel that happens to be the key colour (a white picture or a
    // white caption while the key is white) moves one step in blue, so that
    // only what nothing covers turns transparent.
    const QRgb nudged = (keyRgb & 0xFFFFFF00u) | ((keyRgb & 0xFF) > 0 ? (keyRgb & 0xFF) - 1 : 1);
    const QImage drawn = ButtonImage(index, state);
    // What nothing covers (or covers less than half) is the key colour.
    QImage flat(drawn.size(), QImage::Format_RGB32);
    const int w = drawn.width(), h = drawn.height();
    for (int y = 0; y < h; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(flat.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Pixels covered less than half become the key colour, since a GIF has only fully
            // transparent or opaque pixels.
            if (qAlpha(src[x]) < 128) {
                dst[x] = keyRgb;
                continue;
            }
            // The premultiplied pixel is unpremultiplied to recover its true colour and then made
            // opaque before it is compared with the key.
            const QRgb rgb = qUnpremultiply(src[x]) | 0xFF000000u;
            dst[x] = rgb == keyRgb ? nudged : rgb;
        }
    }
    // The encoder is given the key colour to mark as transparent. An empty result means encoding
    // failed.
    const QByteArray bytes = GifWriter::encode(flat, keyRgb);
    if (bytes.isEmpty())
        throw UserError(QStringLiteral("Cannot make a GIF picture of %1 x %2 pixels for a "
                                       "navigation button.")
                            .arg(flat.width())
                            .arg(flat.height()));
    return bytes;
}

QString TNavBar::ButtonFileName(int index, int state) {
    // For example, index 3 in state 1 gives "3a.gif". Any nonzero state gives the "a" name.
    return QString::number(index) + (state == 0 ? QStringLiteral("i.gif") : QStringLiteral("a.gif"));
}

void TNavBar::RenderButtonsAt(const QString& base, GifWriter::Mode mode) const {
    // The budget check runs before the loop, so a bar that is too large writes no file at all.
    CheckDrawable();
    for (int i = 0; i < Count(); ++i)
        for (int state = 0; state <= 1; ++state)
            GifWriter::saveBytes(ButtonGif(i, state), base + ButtonFileName(i, state), mode);
}
