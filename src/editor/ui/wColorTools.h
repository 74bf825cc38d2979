// The colour tools of the editor's toolbar: the button's picture with the
// current colour bar, the palette of its drop-down, and the screen colour
// picker (a full-screen overlay over a picture of the screen that reports
// the colour under the pointer).
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

class QToolButton;

// The toolbar button's picture: a paint pot with the current colour as a bar
// under it ('' draws an empty frame instead).
// Hovered or pressed, the button shows the bar one pixel up and left.
QIcon CurrentColorIcon(const QString& color);

// The colours of the drop-down, as "#rrggbb".
QStringList PaletteColors();

// The grid of palette colours; the one equal to the current colour shows
// pressed.
class TColorPalette : public QWidget {
    Q_OBJECT
public:
    explicit TColorPalette(QWidget* parent = nullptr);
    void SetCurrent(const QString& color);
    QToolButton* Swatch(int index) const;

Q_SIGNALS:
    void colorPicked(const QString& color);

private:
    QList<QToolButton*> m_swatches;
};

// The screen can be pictured here (not under Wayland, which may refuse it).
bool ScreenCanBeRead();

class TfrmScreenPicker : public QDialog {
    Q_OBJECT
public:
    // shot: the screen as it was; pointed gets each new colour under the
    // pointer.
    TfrmScreenPicker(const QImage& shot, std::function<void(const QString&)> pointed,
                     QWidget* parent = nullptr);

    // Pictures the screen under the pointer and runs the overlay on it: true
    // when the user clicked a colour, false on Escape or when the screen
    // could not be pictured.
    static bool Run(QWidget* parent, const std::function<void(const QString&)>& pointed);

    // The colour at a point of the overlay ("#rrggbb"), '' outside.
    QString ColorAt(const QPoint& point) const;
    QString Current() const { return m_current; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void point(const QPoint& at);

    QImage m_shot;
    std::function<void(const QString&)> m_pointed;
    QString m_current;
    QPoint m_at;
};
