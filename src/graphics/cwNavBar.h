// The working model of one navigation bar: its buttons, font, colours,
// layout and pictures, read from and written to the component's attributes,
// and the two GIF pictures (normal and mouse-over) of every button.
#pragma once

#include "common/gwCommonFunc.h"
#include "graphics/GifWriter.h"
#include "model/dwWebComponent.h"

#include <QImage>
#include <QString>

#include <vector>

class QFont;
class QPainter;

// Bits of the stored "fontstyle" value.
enum NavFontStyle : int { nfsBold = 1, nfsItalic = 2, nfsUnderline = 4, nfsStrikeOut = 8 };

// The buttons a bar's component holds: "navcount", never negative and never
// more than a bar can have. The renderer and the page writers all go by it, so
// a damaged count cannot make them run without end, and a page never refers
// to a button picture that was not drawn.
int NavButtonCount(const TXMLWebComponent& component);
// The most buttons a bar holds; a larger "navcount" is read as this many.
int MaxNavButtons();

struct TNavBarRecord {
    QString Caption; // "navtext" + i
    QString Link;    // "navurl" + i, stored link form
    QString Target;  // "navtarget" + i
    int State = 0;   // "navstate" + i
    // The state the button is drawn in when asked for its own state (-1);
    // the editor's preview sets it to 1 under the mouse.
    int ShownState = 0;
};

class TNavBar {
public:
    // ---- buttons
    int Count() const { return int(m_buttons.size()); }
    // Index out of range: AssertionError.
    TNavBarRecord& Item(int index);
    const TNavBarRecord& Item(int index) const;
    void Add(const TNavBarRecord& record);
    // index may equal Count() (append).
    void Insert(int index, const TNavBarRecord& record);
    void Delete(int index);
    void Clear() { m_buttons.clear(); }
    // Swap with the previous / next button; nothing at the ends.
    void MoveUp(int index);
    void MoveDown(int index);

    // ---- layout and colours
    bool Vertical() const { return m_vertical; }
    void SetVertical(bool vertical) { m_vertical = vertical; }
    int Spacing() const { return m_spacing; }
    void SetSpacing(int spacing) { m_spacing = spacing; }
    // The stored button size; a loaded normal picture overrides it.
    int ButtonWidthField() const { return m_buttonWidth; }
    int ButtonHeightField() const { return m_buttonHeight; }
    void SetButtonWidth(int width) { m_buttonWidth = width; }
    void SetButtonHeight(int height) { m_buttonHeight = height; }
    int HorMargin() const { return m_horMargin; }
    void SetHorMargin(int margin) { m_horMargin = margin; }
    int VerMargin() const { return m_verMargin; }
    void SetVerMargin(int margin) { m_verMargin = margin; }
    // Caption colour in the mouse-over state; clNone keeps the font colour.
    TColor ActiveColor() const { return m_activeColor; }
    void SetActiveColor(TColor color) { m_activeColor = color; }
    QString SoundPath() const { return m_soundPath; }
    void SetSoundPath(const QString& path) { m_soundPath = path; }

    // ---- font
    QString FontName() const { return m_fontName; }
    void SetFontName(const QString& name) { m_fontName = name; }
    int FontSize() const { return m_fontSize; } // points
    void SetFontSize(int points) { m_fontSize = points; }
    TColor FontColor() const { return m_fontColor; }
    void SetFontColor(TColor color) { m_fontColor = color; }
    int FontStyle() const { return m_fontStyle; } // NavFontStyle bits
    void SetFontStyle(int style) { m_fontStyle = style; }
    // The caption font (a size of 0 or less draws at 10 points).
    QFont Font() const;

    // ---- pictures
    QString NormalPicturePath() const { return m_normalPath; }
    QString MouseOverPicturePath() const { return m_overPath; }
    const QImage& NormalPicture() const { return m_normalPicture; }
    const QImage& MouseOverPicture() const { return m_overPicture; }
    // Stores the path and loads the file when it exists; a file that cannot
    // be read leaves the picture empty.
    void SetNormalPicture(const QString& path);
    // Stores the path; loads it when the file exists or when the normal
    // picture's file does not, else uses the normal picture's file.
    void SetMouseOverPicture(const QString& path);

    // ---- derived sizes
    int ButtonWidth() const;
    int ButtonHeight() const;
    // The spacing is counted once per button, after each one.
    int BarWidth() const;
    int BarHeight() const;

    void LoadFromComponent(const TXMLWebComponent& component);
    void SaveToComponent(TXMLWebComponent& component) const;

    // Draws button index with its top-left corner at (x, y): state 0 normal,
    // 1 mouse-over, -1 the button's ShownState. The picture of that state is
    // stretched over the button with its transparency; the caption is
    // centred, in the active colour in the mouse-over state when one is set.
    // Needs a QGuiApplication (fonts).
    void DrawButton(QPainter& canvas, int x, int y, int index, int state) const;
    // One button drawn on a transparent picture of the button size.
    QImage ButtonImage(int index, int state) const;

    // The transparent colour of the button pictures: white when the font or
    // the active colour is magenta, otherwise magenta.
    TColor KeyColor() const;
    // Writes base + i + "i.gif" (normal) and base + i + "a.gif" (mouse-over)
    // for every button i, base = GenerateName(folder, "Nav", ""), and returns
    // base, also when there is no button (then nothing is written). Throws
    // std::runtime_error when a picture cannot be written. The work folder's
    // pictures are written in GifWriter::Mode::Scratch.
    QString RenderButtons(const QString& folder,
                          GifWriter::Mode mode = GifWriter::Mode::Durable) const;
    // RenderButtons under a base chosen by the caller (a drawing planned on
    // one thread and run on another); nothing else of the bar changes, so
    // bars may be drawn side by side.
    void RenderButtonsAt(const QString& base,
                         GifWriter::Mode mode = GifWriter::Mode::Durable) const;
    // Throws UserError when the bar's pictures are too large to draw.
    void CheckDrawable() const;
    // The GIF bytes of button index in state 0 (normal) or 1 (mouse-over),
    // as RenderButtonsAt writes them. Throws UserError when they cannot be
    // made.
    QByteArray ButtonGif(int index, int state) const;
    // "0i.gif", "0a.gif": what follows the base in a button picture's name.
    static QString ButtonFileName(int index, int state);

private:
    void CheckIndex(int index) const;

    std::vector<TNavBarRecord> m_buttons;
    int m_buttonWidth = 1;
    int m_buttonHeight = 1;
    QString m_fontName = "Tahoma";
    int m_fontSize = 10;
    TColor m_fontColor = RGBColor(128, 128, 128);
    int m_fontStyle = nfsBold;
    bool m_vertical = true;
    int m_spacing = 5;
    int m_horMargin = 0;
    int m_verMargin = 0;
    QString m_normalPath;
    QString m_overPath;
    QString m_soundPath;
    TColor m_activeColor = clNone;
    QImage m_normalPicture;
    QImage m_overPicture;
};
