/*
 * Holds the window-free rules of the link style dialogs: naming and renaming styles in a
 * TXMLWebCssStyle sheet, importing the styles of a css element from another file, mapping
 * decoration check boxes to letters, and building the sample link's look. The look starts from
 * BaseCssPreviewLook, and ApplyCssPreviewState layers each state on top, leaving a field unchanged
 * when the state leaves it unset.
 */
#include "graphics/CssEditing.h"

#include <algorithm>
#include <cmath>

const char* const kCssEmptyNameMsg = "The style name should not be empty.\r\n\r\n";
const char* const kCssNameInUseMsg =
    "The name you specified is already in use. \r\nPlease try a different style name!\r\n";

namespace {
// Check box index i maps to kLetters[i], and the extra byte holds the terminator.
const char kLetters[kCssDecorationCount + 1] = "NUTLB";
const TColor kBlue = RGBColor(0, 0, 255);
} // namespace

QString NewCssStyleName(const TXMLWebCssStyle& sheet) {
    // The name is not checked against the sheet, so a sheet whose one style is named "style2"
    // still yields "style2".
    return QStringLiteral("style") + QString::number(sheet.Count() + 1);
}

QString CssRenameProblem(const TXMLWebCssStyle& sheet, const QString& name) {
    if (name.isEmpty())
        return QString::fromLatin1(kCssEmptyNameMsg);
    if (sheet.FindStyle(name))
        return QString::fromLatin1(kCssNameInUseMsg);
    return QString();
}

int ImportCssStyles(TXMLWebCssStyle& sheet, const QString& path) {
    if (!sheet.HasNode())
        return -1;
    XmlDocument doc;
    if (doc.loadFile(path) != 0)
        return -1;
    const XmlElement root = doc.documentElement();
    if (root.isNull())
        return -1;
    XmlElement css;
    // The root itself is used when it is css; otherwise the first css element beneath it is used.
    if (root.tagName() == QLatin1String("css"))
        css = root;
    else {
        const auto found = root.getElementsByTagName(QStringLiteral("css"));
        if (found.empty())
            return -1;
        css = found.front();
    }
    TXMLWebCssStyle foreign;
    foreign.SetNode(css);
    int added = 0;
    for (int i = 0; i < foreign.Count(); ++i) {
        QString name = foreign.Item(i)->Name();
        // Each name is bumped by IncrementName until it is free, so a name that appears twice in
        // the file ends up as two different names.
        while (sheet.FindStyle(name))
            name = IncrementName(name);
        auto copy = std::make_unique<TXMLWebCssObject>(foreign.Item(i)->Node().cloneNode(true));
        copy->SetName(name);
        // Only copies that AddStyle accepted with an index of 0 or more are counted.
        if (sheet.AddStyle(std::move(copy)) >= 0)
            ++added;
    }
    return added;
}

QChar CssDecorationLetter(int index) {
    return index >= 0 && index < kCssDecorationCount ? QChar::fromLatin1(kLetters[index]) : QChar();
}

QString CssDecorations(const bool checked[kCssDecorationCount]) {
    QString out;
    for (int i = 0; i < kCssDecorationCount; ++i)
        if (checked[i])
            out += CssDecorationLetter(i);
    return out;
}

bool HasCssDecoration(const QString& decorations, int index) {
    const QChar letter = CssDecorationLetter(index);
    return !letter.isNull() && decorations.contains(letter);
}

CssPreviewLook BaseCssPreviewLook() {
    CssPreviewLook look;
    look.fontName = QStringLiteral("Tahoma");
    look.pointSize = 10;
    look.color = kBlue;
    look.underline = true;
    return look;
}

void ApplyCssPreviewState(CssPreviewLook& look, const TCssFontInfo& state, const TCssFontInfo& link,
                          double dpi) {
    if (!state.fontName.isEmpty())
        look.fontName = state.fontName;
    if (state.color != clNone)
        look.color = state.color;
    if (state.bgColor != clNone)
        look.background = state.bgColor;
    // The size is in pixels and becomes points at this dpi: 16 px at 96 dpi gives lround(12.0) =
    // 12, and the result is at least 1.
    if (state.size != 0 && dpi > 0)
        look.pointSize = std::max(1, int(std::lround(state.size * 72.0 / dpi)));
    const QString& d = state.decorations;
    // N clears every decoration, including the base underline, before U, T and L are applied, so
    // "NU" still underlines.
    if (d.contains(QLatin1Char('N'))) {
        look.bold = look.italic = look.underline = look.strikeOut = false;
        look.overline = false;
    }
    if (d.contains(QLatin1Char('U')))
        look.underline = true;
    if (d.contains(QLatin1Char('T')))
        look.strikeOut = true;
    if (d.contains(QLatin1Char('L'))) {
        look.overline = true;
        look.overlineColor =
            state.color != clNone ? state.color : (link.color != clNone ? link.color : kBlue);
    }
}

CssPreviewLook ResetCssPreviewLook(const TCssFontInfo& link, double dpi) {
    CssPreviewLook look = BaseCssPreviewLook();
    ApplyCssPreviewState(look, link, link, dpi);
    return look;
}
