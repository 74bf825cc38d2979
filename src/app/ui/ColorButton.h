// A colour button: a swatch with a drop-down holding "Default Color", a
// palette and "More Colors ..", which opens the colour dialog.
#pragma once

#include "common/gwCommonFunc.h"

#include <QToolButton>

class TColorButton : public QToolButton {
    Q_OBJECT
public:
    // defaultSwatch is what the swatch shows while the colour is clNone.
    explicit TColorButton(TColor defaultSwatch, QWidget* parent = nullptr);

    TColor color() const { return m_color; }
    void setColor(TColor color);
    TColor defaultSwatch() const { return m_default; }

    // "More Colors ..": asks for a colour (ChooseColor) starting at the
    // colour shown; a cancelled choice changes nothing.
    void pickMoreColors();

    static QColor toQColor(TColor color);
    static TColor fromQColor(const QColor& color);

Q_SIGNALS:
    void colorChanged(TColor color);

private:
    void updateSwatch();
    QMenu* buildMenu();

    TColor m_color = clNone;
    TColor m_default;
};
