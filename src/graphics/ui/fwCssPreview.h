// The live preview of a link style: a sample link "Text Link" that shows the
// link state, the hover state while the mouse is over it and the active state
// while the button is held.
#pragma once

#include "graphics/CssEditing.h"

#include <QWidget>

class QLabel;

class TFrameCssPreview : public QWidget {
    Q_OBJECT
public:
    explicit TFrameCssPreview(QWidget* parent = nullptr);

    // The states shown (the visited state has no preview); resets the sample.
    void SetStates(const TCssFontInfo& link, const TCssFontInfo& hover, const TCssFontInfo& active);
    // Shows the style's link, hover and active states.
    void ShowStyle(const TXMLWebCssObject& style);

    // Back to the link state.
    void Reset();
    // The mouse entering / pressing on the sample.
    void MouseEnter();
    void MouseDown();

    const CssPreviewLook& Look() const { return m_look; }
    QWidget* SampleWidget() const;

private:
    void showLook();
    double dpi() const;

    class Sample;
    Sample* m_sample = nullptr;
    TCssFontInfo m_link;
    TCssFontInfo m_hover;
    TCssFontInfo m_active;
    CssPreviewLook m_look;
};
