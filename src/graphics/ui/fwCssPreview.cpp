/*
 * Shows a sample link whose font, colours and decorations follow one of three stored link states,
 * switching as the mouse moves over it and presses it. The nested Sample label sends enter, leave,
 * press and release to the owner's MouseEnter, Reset and MouseDown. Each of those sets m_look
 * through ResetCssPreviewLook or ApplyCssPreviewState, and showLook then pushes the look onto the
 * label. SetStates stores the states and resets, so a new set of states always starts from the
 * link look.
 */
#include "graphics/ui/fwCssPreview.h"

#include "app/ui/ColorButton.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

// The sample link: reports the mouse and draws the overline.
class TFrameCssPreview::Sample : public QLabel {
public:
    explicit Sample(TFrameCssPreview* owner)
        : QLabel(QStringLiteral("Text Link"), owner), m_owner(owner) {
        setAutoFillBackground(true);
        setCursor(Qt::PointingHandCursor);
    }
    bool overline = false;
    QColor overlineColor;

protected:
    // Entering shows the hover state. Leaving always returns to the link state, even while the
    // button is still held.
    void enterEvent(QEnterEvent* e) override {
        QLabel::enterEvent(e);
        m_owner->MouseEnter();
    }
    void leaveEvent(QEvent* e) override {
        QLabel::leaveEvent(e);
        m_owner->Reset();
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            m_owner->MouseDown();
        QLabel::mousePressEvent(e);
    }
    // Release returns to the link state, not to hover, although the pointer is still over the
    // sample. Hover comes back only on the next enter.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            m_owner->Reset();
        QLabel::mouseReleaseEvent(e);
    }
    // The overline is painted by hand as a one-pixel line at y = 1 across the full width, after
    // the base paint so it lies on top of the text and background.
    void paintEvent(QPaintEvent* e) override {
        QLabel::paintEvent(e);
        if (!overline)
            return;
        QPainter painter(this);
        painter.fillRect(QRect(0, 1, width(), 1), overlineColor);
    }

private:
    TFrameCssPreview* m_owner;
};

TFrameCssPreview::TFrameCssPreview(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    m_sample = new Sample(this);
    layout->addStretch(1);
    layout->addWidget(m_sample);
    layout->addStretch(1);
    setMinimumHeight(48);
    Reset();
}

QWidget* TFrameCssPreview::SampleWidget() const {
    return m_sample;
}

double TFrameCssPreview::dpi() const {
    // When no positive DPI is reported this falls back to 96, so callers always get a positive
    // value.
    const int d = logicalDpiY();
    return d > 0 ? d : 96;
}

void TFrameCssPreview::SetStates(const TCssFontInfo& link, const TCssFontInfo& hover,
                                 const TCssFontInfo& active) {
    m_link = link;
    m_hover = hover;
    m_active = active;
    Reset();
}

void TFrameCssPreview::ShowStyle(const TXMLWebCssObject& style) {
    SetStates(style.State(csLink), style.State(csHover), style.State(csActive));
}

void TFrameCssPreview::Reset() {
    m_look = ResetCssPreviewLook(m_link, dpi());
    showLook();
}

void TFrameCssPreview::MouseEnter() {
    // m_look is passed in and not reassigned, so it is updated from the hover state with the link
    // state handed along. MouseDown does the same with the active state.
    ApplyCssPreviewState(m_look, m_hover, m_link, dpi());
    showLook();
}

void TFrameCssPreview::MouseDown() {
    ApplyCssPreviewState(m_look, m_active, m_link, dpi());
    showLook();
}

void TFrameCssPreview::showLook() {
    QFont font(m_look.fontName);
    font.setPointSize(m_look.pointSize);
    font.setBold(m_look.bold);
    font.setItalic(m_look.italic);
    font.setUnderline(m_look.underline);
    font.setStrikeOut(m_look.strikeOut);
    m_sample->setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, TColorButton::toQColor(m_look.color));
    // With no background set, the sample keeps the Window colour copied from this widget's
    // palette.
    if (m_look.background != clNone)
        pal.setColor(QPalette::Window, TColorButton::toQColor(m_look.background));
    m_sample->setPalette(pal);
    m_sample->overline = m_look.overline;
    m_sample->overlineColor = TColorButton::toQColor(m_look.overlineColor);
    // Font changes alter the label's size. adjustSize refits it, and the stretches on both sides
    // keep it centred.
    m_sample->adjustSize();
    m_sample->update();
}
