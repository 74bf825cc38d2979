// The rules of the link style sheet dialogs that need no window: names of new
// and renamed styles, importing styles from another document, the decoration
// letters of the check boxes and the look of the sample link.
#pragma once

#include "model/dwWebCssStyle.h"

#include <QString>

// "The style name should not be empty." and the "already in use" text.
extern const char* const kCssEmptyNameMsg;
extern const char* const kCssNameInUseMsg;

// The name proposed for a new style: "style" + (number of styles + 1).
QString NewCssStyleName(const TXMLWebCssStyle& sheet);

// The message that forbids renaming a style to name, or '' when it may be
// used. Any style of that name counts, the renamed one included.
QString CssRenameProblem(const TXMLWebCssStyle& sheet, const QString& name);

// Adds a copy of every style of the first "css" element of the document at
// path, renaming each by IncrementName while its name is taken; equal styles
// are added too. Returns the number added, or -1 when the file cannot be read
// or parsed or has no "css" element (nothing is then added).
int ImportCssStyles(TXMLWebCssStyle& sheet, const QString& path);

// Decoration letters in the fixed order N, U, T, L, B.
constexpr int kCssDecorationCount = 5;
QChar CssDecorationLetter(int index);
QString CssDecorations(const bool checked[kCssDecorationCount]);
bool HasCssDecoration(const QString& decorations, int index);

// What the sample link looks like.
struct CssPreviewLook {
    QString fontName;
    int pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    TColor color = clNone;
    TColor background = clNone; // clNone: the dialog's own colour
    bool overline = false;
    TColor overlineColor = clNone;

    bool operator==(const CssPreviewLook&) const = default;
};

// The look before any state: "Tahoma", 10 points, blue, underlined.
CssPreviewLook BaseCssPreviewLook();
// Applies a state on top of look; link is the style's link state (its colour
// is the overline's second choice) and dpi the screen's pixels per inch.
void ApplyCssPreviewState(CssPreviewLook& look, const TCssFontInfo& state, const TCssFontInfo& link,
                          double dpi);
// The base look with the link state applied.
CssPreviewLook ResetCssPreviewLook(const TCssFontInfo& link, double dpi);
