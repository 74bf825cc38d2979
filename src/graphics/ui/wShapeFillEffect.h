// "Fill Effects": how a shape is filled, a two-colour gradient chosen from
// live previews or a picture, tiled or stretched. It edits a ShapeFill value;
// the component is written on OK only.
#pragma once

#include "app/AppSettings.h"
#include "common/XmlDocument.h"
#include "graphics/ShapeFill.h"
#include "model/dwWebComponent.h"

#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TColorButton;

class TfrmShapeFillEffect : public QDialog {
    Q_OBJECT
public:
    explicit TfrmShapeFillEffect(QWidget* parent = nullptr);

    // Shows the component's fill; the sample is drawn with its shape, size
    // and outline.
    void LoadComponent(const TXMLWebComponent& component);
    ShapeFill Values() const { return m_fill; }
    void SetValues(const ShapeFill& fill);

    struct Controls {
        QTabWidget* tabs = nullptr;
        QWidget* gradientPage = nullptr;
        QWidget* picturePage = nullptr;
        TColorButton* color1 = nullptr;
        TColorButton* color2 = nullptr;
        QAbstractButton* groups[kFillGroupCount] = {};
        QLabel* variants[kFillVariantCount] = {};
        QLabel* sample = nullptr;
        QLineEdit* picture = nullptr;
        QPushButton* browse = nullptr;
        QRadioButton* tiled = nullptr;
        QRadioButton* stretched = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

    // The picture a variant preview shows (variant 0 .. 3 of the shown group).
    QImage VariantImage(int variant) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildGradient();
    QWidget* buildPicture();
    void showValues();
    void repaintPreviews();
    void updateOk();
    void browsePicture();

    Controls m_c;
    ShapeFill m_fill;
    QButtonGroup* m_groupButtons = nullptr;
    // A detached copy of the shape the sample draws.
    XmlDocument m_sampleDoc;
    XmlElement m_sample;
    bool m_updating = false;
};

// The name the dialog is known by elsewhere.
using TfrmFillShape = TfrmShapeFillEffect;

// Runs the dialog on a shape component; on OK writes the fill attributes and
// draws the component's new design-time picture in the work folder. True when
// the component was written.
bool EditShapeFill(QWidget* parent, TXMLWebComponent& component, const AppContext& ctx);
