/*
 * Shows a TColor as a swatch icon on a tool button. Its menu sets the colour to clNone, to a
 * palette entry or to one picked in the colour dialog. Every one of these paths ends in setColor,
 * which redraws the swatch and emits colorChanged only when the value changes.
 */
#include "app/ui/ColorButton.h"

#include "common/gwChoices.h"

#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QWidgetAction>

namespace {

// The palette of the drop-down, eight colours a row.
const TColor kPalette[] = {
    RGBColor(0, 0, 0),       RGBColor(128, 0, 0),     RGBColor(0, 128, 0),
    RGBColor(128, 128, 0),   RGBColor(0, 0, 128),     RGBColor(128, 0, 128),
    RGBColor(0, 128, 128),   RGBColor(128, 128, 128), RGBColor(192, 192, 192),
    RGBColor(255, 0, 0),     RGBColor(0, 255, 0),     RGBColor(255, 255, 0),
    RGBColor(0, 0, 255),     RGBColor(255, 0, 255),   RGBColor(0, 255, 255),
    RGBColor(255, 255, 255), RGBColor(255, 153, 0),   RGBColor(153, 51, 0),
    RGBColor(51, 102, 255),  RGBColor(153, 204, 0),   RGBColor(255, 204, 153),
    RGBColor(204, 255, 255), RGBColor(204, 153, 255), RGBColor(255, 153, 204),
};

// Fills the whole pixmap grey, then paints the fill colour inset by 2 pixels on each side: a 40 by
// 14 swatch has a 36 by 10 coloured centre.
QPixmap swatch(const QColor& fill, const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(QColor(192, 192, 192));
    QPainter painter(&pixmap);
    painter.fillRect(QRect(QPoint(2, 2), size - QSize(4, 4)), fill);
    return pixmap;
}

} // namespace

TColorButton::TColorButton(TColor defaultSwatch, QWidget* parent)
    : QToolButton(parent), m_default(defaultSwatch) {
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(40, 14));
    setMenu(buildMenu());
    updateSwatch();
}

QColor TColorButton::toQColor(TColor c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

TColor TColorButton::fromQColor(const QColor& c) {
    return RGBColor(c.red(), c.green(), c.blue());
}

void TColorButton::setColor(TColor color) {
    // An unchanged colour neither redraws nor emits, so listeners see each change once.
    if (color == m_color)
        return;
    m_color = color;
    updateSwatch();
    Q_EMIT colorChanged(color);
}

void TColorButton::pickMoreColors() {
    // While clNone is showing, the dialog starts from the default swatch colour.
    TColor chosen = m_color == clNone ? m_default : m_color;
    if (ChooseColor(chosen))
        setColor(chosen);
}

void TColorButton::updateSwatch() {
    setIcon(QIcon(swatch(toQColor(m_color == clNone ? m_default : m_color), iconSize())));
}

QMenu* TColorButton::buildMenu() {
    auto* menu = new QMenu(this);
    // clNone stands for the default, and the swatch then shows m_default.
    menu->addAction("Default Color", this, [this] { setColor(clNone); });
    auto* grid = new QWidget(menu);
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(2);
    layout->setContentsMargins(4, 4, 4, 4);
    int i = 0;
    for (TColor c : kPalette) {
        auto* cell = new QToolButton(grid);
        cell->setAutoRaise(true);
        cell->setIconSize(QSize(14, 14));
        cell->setIcon(QIcon(swatch(toQColor(c), QSize(14, 14))));
        cell->setToolTip(ColorToHtml(c));
        connect(cell, &QToolButton::clicked, this, [this, menu, c] {
            menu->close();
            setColor(c);
        });
        // Entry i goes to row i / 8 and column i % 8: entry 9 sits in row 1, column 1, and the 24
        // entries fill three rows.
        layout->addWidget(cell, i / 8, i % 8);
        ++i;
    }
    auto* palette = new QWidgetAction(menu);
    palette->setDefaultWidget(grid);
    menu->addAction(palette);
    menu->addAction("More Colors ..", this, [this] { pickMoreColors(); });
    return menu;
}
