/*
 * Draws the colour button's icon, builds a grid of the 40 palette colours, and runs a full-screen
 * colour picker over a still picture of the screen. TColorPalette makes one checkable swatch per
 * PaletteColors entry in that same order, so SetCurrent can match swatches to colours by index.
 * TfrmScreenPicker::Run grabs the screen under the cursor, lays the overlay exactly over that
 * screen and runs it modally. Mouse moves map overlay points to pixels of the picture and report
 * each new colour; a left click accepts, and any other button rejects.
 */
#include "editor/ui/wColorTools.h"

#include <QCursor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>

namespace {

// The pot and, under it, the bar of the current colour, the bar moved by
// shift (a hovered or pressed button shows it one pixel up and left).
QPixmap ColorIconPixmap(const QString& color, QPoint shift) {
    // The bar spans x 6 .. 25 and the last five rows of the picture.
    QPixmap pixmap(28, 24);
    // A transparent fill leaves only the pot and the bar over the button's background.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // the pot, tipped, and its drop
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(64, 64, 64), 1.2));
    p.setBrush(QColor(236, 236, 236));
    QPainterPath pot;
    pot.moveTo(8, 9);
    pot.lineTo(15, 2);
    pot.lineTo(22, 9);
    pot.lineTo(15, 16);
    pot.closeSubpath();
    p.drawPath(pot);
    // An empty colour gets a grey drop instead of the colour itself.
    p.setBrush(color.isEmpty() ? QColor(160, 160, 160) : QColor(color));
    p.drawEllipse(QRectF(21.5, 10, 4, 5));
    // Antialiasing is turned off again so the bar's edges land on whole pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The bar spans x 6..25 and y 19..23; with shift (-1,-1) it spans x 5..24 and y 18..22, while
    // the pot stays put.
    const QRect bar = QRect(6, 19, 20, 5).translated(shift);
    if (color.isEmpty()) {
        p.setPen(QColor(96, 96, 96));
        p.setBrush(Qt::NoBrush);
        // adjusted(0, 0, -1, -1) keeps the one-pixel outline inside the bar's 20 x 5 area.
        p.drawRect(bar.adjusted(0, 0, -1, -1));
    } else {
        p.fillRect(bar, QColor(color));
    }
    p.end();
    return pixmap;
}

} // namespace

QIcon CurrentColorIcon(const QString& color) {
    // The Normal pixmap has the bar in place; the Active one, shifted by (-1,-1), is the one shown
    // on hover and press.
    QIcon icon(ColorIconPixmap(color, QPoint(0, 0)));
    // A tool button draws its Active picture while hovered and pressed.
    icon.addPixmap(ColorIconPixmap(color, QPoint(-1, -1)), QIcon::Active);
    return icon;
}

QStringList PaletteColors() {
    return {"#000000", "#993300", "#333300", "#003300", "#003366", "#000080", "#333399", "#333333",
            "#800000", "#ff6600", "#808000", "#008000", "#008080", "#0000ff", "#666699", "#808080",
            "#ff0000", "#ff9900", "#99cc00", "#339966", "#33cccc", "#3366ff", "#800080", "#969696",
            "#ff00ff", "#ffcc00", "#ffff00", "#00ff00", "#00ffff", "#00ccff", "#993366", "#c0c0c0",
            "#ff99cc", "#ffcc99", "#ffff99", "#ccffcc", "#ccffff", "#99ccff", "#cc99ff", "#ffffff"};
}

TColorPalette::TColorPalette(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    const QStringList colors = PaletteColors();
    // Each swatch goes to row i / 8 and column i % 8, so the 40 colours fill five rows of eight.
    // Index 13 lands at row 1, column 5.
    for (int i = 0; i < colors.size(); ++i) {
        auto* swatch = new QToolButton(this);
        const QString color = colors[i];
        QPixmap face(14, 14);
        face.fill(QColor(color));
        QPainter frame(&face);
        frame.setPen(QColor(128, 128, 128));
        // With a one-pixel pen, drawRect(0, 0, 13, 13) outlines the outermost pixels of the 14 x
        // 14 face.
        frame.drawRect(0, 0, 13, 13);
        frame.end();
        swatch->setIcon(QIcon(face));
        swatch->setIconSize(QSize(14, 14));
        swatch->setAutoRaise(true);
        swatch->setCheckable(true);
        swatch->setToolTip(color);
        // The colour is captured by value, so each swatch emits its own string.
        connect(swatch, &QToolButton::clicked, this, [this, color] { Q_EMIT colorPicked(color); });
        grid->addWidget(swatch, i / 8, i % 8);
        m_swatches << swatch;
    }
}

void TColorPalette::SetCurrent(const QString& color) {
    const QStringList colors = PaletteColors();
    // Indexes line up because the swatches were made in PaletteColors order. The comparison
    // ignores case, so "#FF0000" checks the red swatch, and a colour outside the palette leaves
    // every swatch unchecked.
    for (int i = 0; i < m_swatches.size(); ++i)
        m_swatches[i]->setChecked(colors[i].compare(color, Qt::CaseInsensitive) == 0);
}

QToolButton* TColorPalette::Swatch(int index) const {
    // An index out of range gives null.
    return index >= 0 && index < m_swatches.size() ? m_swatches[index] : nullptr;
}

bool ScreenCanBeRead() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
           QGuiApplication::primaryScreen() != nullptr;
}

TfrmScreenPicker::TfrmScreenPicker(const QImage& shot, std::function<void(const QString&)> pointed,
                                   QWidget* parent)
    : QDialog(parent), m_shot(shot), m_pointed(std::move(pointed)) {
    setWindowTitle("Color Picker");
    // Frameless and kept on top, so the overlay covers the screen like the picture it shows.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Mouse tracking lets moves with no button pressed reach mouseMoveEvent.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
}

bool TfrmScreenPicker::Run(QWidget* parent, const std::function<void(const QString&)>& pointed) {
    // The screen holding the cursor is the one pictured, with the primary screen as fallback.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    // grabWindow(0) pictures the whole screen. A null result makes Run return false before any
    // overlay appears.
    const QPixmap shot = screen->grabWindow(0);
    if (shot.isNull())
        return false;
    // The overlay gets the grabbed screen's geometry, so its points map onto the picture.
    TfrmScreenPicker picker(shot.toImage(), pointed, parent);
    picker.setGeometry(screen->geometry());
    return picker.exec() == QDialog::Accepted;
}

QString TfrmScreenPicker::ColorAt(const QPoint& point) const {
    if (m_shot.isNull() || width() <= 0 || height() <= 0)
        return QString();
    // The picture may have more pixels than the overlay (high density screens).
    const int x = point.x() * m_shot.width() / width();
    // The scaling uses integer maths. For example, with an overlay 1920 wide and a picture 3840
    // wide, point x 100 gives pixel x 200.
    const int y = point.y() * m_shot.height() / height();
    // Points that map outside the picture give an empty string, and point then ignores them.
    if (!m_shot.valid(x, y))
        return QString();
    return QColor(m_shot.pixel(x, y)).name();
}

void TfrmScreenPicker::point(const QPoint& at) {
    m_at = at;
    const QString color = ColorAt(at);
    // Only a change of colour reaches the callback, so moving across one flat colour reports it
    // once.
    if (!color.isEmpty() && color != m_current) {
        m_current = color;
        if (m_pointed)
            m_pointed(color);
    }
    // The repaint runs on every move, so the sample follows the pointer even when the colour stays
    // the same.
    update();
}

void TfrmScreenPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(rect(), m_shot);
    if (m_current.isEmpty())
        return;
    // A sample of the colour beside the pointer, with its value.
    QRect sample(m_at + QPoint(16, 16), QSize(96, 40));
    // The 96 x 40 sample sits 16 pixels below and right of the pointer and flips to the other side
    // near an edge. With width 1920 and pointer x 1850, its right edge would be 1961, so it moves
    // to end at 1834.
    if (sample.right() > width())
        sample.moveRight(m_at.x() - 16);
    if (sample.bottom() > height())
        sample.moveBottom(m_at.y() - 16);
    p.fillRect(sample, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(sample.adjusted(0, 0, -1, -1));
    // A 32 x 32 patch sits 4 pixels inside the sample, and the text starts 40 pixels in.
    p.fillRect(QRect(sample.topLeft() + QPoint(4, 4), QSize(32, 32)), QColor(m_current));
    p.drawText(sample.adjusted(40, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, m_current);
}

void TfrmScreenPicker::mouseMoveEvent(QMouseEvent* event) {
    point(event->position().toPoint());
}

void TfrmScreenPicker::mousePressEvent(QMouseEvent* event) {
    // Any button other than the left one ends the overlay with reject, so Run returns false.
    if (event->button() != Qt::LeftButton) {
        reject();
        return;
    }
    // The click point is sampled before accept, so Current holds the colour under the click when
    // there is one.
    point(event->position().toPoint());
    accept();
}
