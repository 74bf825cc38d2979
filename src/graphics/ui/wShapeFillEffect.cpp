/*
 * A modal dialog that edits a ShapeFill value held in m_fill: either a two-colour gradient picked
 * by shading style and variant, or a picture file that is tiled or stretched. Each control handler
 * writes its part of m_fill and then calls repaintPreviews. That call redraws the variant
 * thumbnails and renders the sample shape, taking m_sample and the current fill attributes.
 * showValues pushes m_fill into the controls with m_updating set, so the handlers it triggers
 * return at once. EditShapeFill loads a component, runs the dialog, and writes the fill back only
 * when OK is pressed.
 */
#include "graphics/ui/wShapeFillEffect.h"

#include "app/FileFilter.h"
#include "app/ui/ColorButton.h"
#include "app/ui/DialogButtons.h"
#include "common/gwChoices.h"
#include "common/gwMessages.h"
#include "common/UserError.h"
#include "graphics/cwWebShape.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Radio captions by group index; the buttons get ids index + 1, so group 0 is button id 1.
const char* const kGroupCaptions[kFillGroupCount] = {"Horizontal", "Vertical", "Diagonal down",
                                                     "Diagonal up", "From center"};
// Pairs of description and pattern separated by bars, handed to QtFileFilter for the Browse
// dialog.
const char* const kPictureFilter =
    "All Pictures (*.gif;*.jpg;*.jpeg;*.png;*.bmp)|*.gif;*.jpg;*.jpeg;*.png;*.bmp|"
    "GIF Images (*.gif)|*.gif|JPEG Images (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG Images (*.png)|*.png|"
    "Bitmaps (*.bmp)|*.bmp|All Files (*.*)|*.*";
// Thumbnail size; each variant label is 6 pixels larger in both directions, leaving a 3-pixel
// margin for the selection frame.
constexpr int kPreviewWidth = 72;
constexpr int kPreviewHeight = 56;
const TColor kGrey = RGBColor(128, 128, 128);

} // namespace

TfrmShapeFillEffect::TfrmShapeFillEffect(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Fill Effects");
    // Default sample of a 120 by 80 shape, used until LoadComponent copies a component's
    // attributes over it.
    m_sample = m_sampleDoc.createElement("Component");
    m_sample.setAttribute("type", QString::number(ctShape));
    m_sample.setAttribute("width", "120");
    m_sample.setAttribute("height", "80");

    auto* layout = new QVBoxLayout(this);
    m_c.tabs = new QTabWidget(this);
    m_c.gradientPage = buildGradient();
    m_c.picturePage = buildPicture();
    m_c.tabs->addTab(m_c.gradientPage, " Gradient ");
    m_c.tabs->addTab(m_c.picturePage, " Picture ");
    // Index 1 is the picture page; any other index means a gradient fill.
    connect(m_c.tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_updating)
            return;
        m_fill.picture = index == 1;
        repaintPreviews();
        updateOk();
    });

    auto* body = new QHBoxLayout;
    body->addWidget(m_c.tabs, 1);
    auto* sampleBox = new QGroupBox("Sample", this);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    m_c.sample = new QLabel(sampleBox);
    m_c.sample->setFixedSize(128, 128);
    m_c.sample->setAlignment(Qt::AlignCenter);
    sampleLayout->addWidget(m_c.sample);
    sampleLayout->addStretch();
    body->addWidget(sampleBox);
    layout->addLayout(body);

    QDialogButtonBox* buttons = NewOkCancelButtons(this, m_c.ok, m_c.cancel);
    layout->addWidget(buttons);

    // Runs last because showValues touches every control and m_groupButtons, which the build
    // methods create; it also sets the initial OK state.
    SetValues(ShapeFill());
}

QWidget* TfrmShapeFillEffect::buildGradient() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    auto* colors = new QFormLayout;
    m_c.color1 = new TColorButton(clWhite, page);
    m_c.color2 = new TColorButton(kGrey, page);
    colors->addRow("Color 1:", m_c.color1);
    colors->addRow("Color 2:", m_c.color2);
    layout->addLayout(colors);
    connect(m_c.color1, &TColorButton::colorChanged, this, [this](TColor c) {
        if (m_updating)
            return;
        // No colour is no start colour: white.
        if (c == clNone) {
            // clNone is replaced by white both in the button and in m_fill; the flag keeps this
            // handler from re-entering on its own setColor.
            m_updating = true;
            m_c.color1->setColor(clWhite);
            m_updating = false;
            c = clWhite;
        }
        m_fill.fromColor = c;
        repaintPreviews();
    });
    connect(m_c.color2, &TColorButton::colorChanged, this, [this](TColor c) {
        if (m_updating)
            return;
        if (c == clNone) {
            m_updating = true;
            m_c.color2->setColor(kGrey);
            m_updating = false;
            c = kGrey;
        }
        m_fill.toColor = c;
        repaintPreviews();
    });

    auto* row = new QHBoxLayout;
    auto* styles = new QGroupBox("Shading styles", page);
    auto* styleLayout = new QVBoxLayout(styles);
    m_groupButtons = new QButtonGroup(this);
    m_groupButtons->setExclusive(true);
    for (int g = 0; g < kFillGroupCount; ++g) {
        auto* b = new QRadioButton(kGroupCaptions[g], styles);
        // Ids start at 1, so idClicked and showValues convert with -1 and +1.
        m_groupButtons->addButton(b, g + 1);
        styleLayout->addWidget(b);
        m_c.groups[g] = b;
    }
    styleLayout->addStretch();
    connect(m_groupButtons, &QButtonGroup::idClicked, this, [this](int id) {
        // Clicking the group already chosen changes nothing, so SetGroup is not run again for it.
        if (m_updating || id - 1 == m_fill.group)
            return;
        m_fill.SetGroup(id - 1);
        repaintPreviews();
    });
    row->addWidget(styles);

    auto* variants = new QGroupBox("Variants", page);
    auto* grid = new QGridLayout(variants);
    for (int v = 0; v < kFillVariantCount; ++v) {
        auto* label = new QLabel(variants);
        label->setFixedSize(kPreviewWidth + 6, kPreviewHeight + 6);
        label->setAlignment(Qt::AlignCenter);
        label->setCursor(Qt::PointingHandCursor);
        // Presses on the thumbnails reach eventFilter, which picks the variant.
        label->installEventFilter(this);
        // Two columns: variant 3 lands in row 1, column 1.
        grid->addWidget(label, v / 2, v % 2);
        m_c.variants[v] = label;
    }
    row->addWidget(variants);
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

QWidget* TfrmShapeFillEffect::buildPicture() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel("Picture:", page));
    m_c.picture = new QLineEdit(page);
    m_c.picture->setReadOnly(true);
    pathRow->addWidget(m_c.picture, 1);
    m_c.browse = new QPushButton("Browse..", page);
    pathRow->addWidget(m_c.browse);
    layout->addLayout(pathRow);
    connect(m_c.browse, &QPushButton::clicked, this, &TfrmShapeFillEffect::browsePicture);

    m_c.tiled = new QRadioButton("Tiled", page);
    m_c.stretched = new QRadioButton("Stretched", page);
    layout->addWidget(m_c.tiled);
    layout->addWidget(m_c.stretched);
    layout->addStretch();
    // Only stretched is connected; tiled is its auto-exclusive sibling on the same page, so
    // m_fill.stretched follows both.
    connect(m_c.stretched, &QRadioButton::toggled, this, [this](bool on) {
        if (m_updating)
            return;
        m_fill.stretched = on;
        repaintPreviews();
    });
    return page;
}

void TfrmShapeFillEffect::LoadComponent(const TXMLWebComponent& component) {
    // The sample keeps the shape's kind, size and outline; its fill follows
    // the dialog.
    if (component.HasNode()) {
        const XmlElement node = component.Node();
        // Only attributes present on the node are overwritten; the rest, such as the constructor's
        // defaults, stay as they were.
        for (const QString& name : node.attributeNames())
            m_sample.setAttribute(name, node.getAttribute(name));
    }
    SetValues(ReadShapeFill(component));
}

void TfrmShapeFillEffect::SetValues(const ShapeFill& fill) {
    m_fill = fill;
    showValues();
}

void TfrmShapeFillEffect::showValues() {
    m_updating = true;
    m_c.color1->setColor(m_fill.fromColor);
    m_c.color2->setColor(m_fill.toColor);
    // Expects group within 0 .. kFillGroupCount - 1, matching button ids 1 .. kFillGroupCount.
    m_groupButtons->button(m_fill.group + 1)->setChecked(true);
    m_c.picture->setText(m_fill.picturePath);
    m_c.tiled->setChecked(!m_fill.stretched);
    m_c.stretched->setChecked(m_fill.stretched);
    m_c.tabs->setCurrentIndex(m_fill.picture ? 1 : 0);
    m_updating = false;
    // Drawn once, after every control holds the new values and the guard is off.
    repaintPreviews();
    updateOk();
}

QImage TfrmShapeFillEffect::VariantImage(int variant) const {
    QImage image(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const GradientStyle style = GradientStyleOf(FillStyleOf(m_fill.group, variant));
    // A style with swapColors starts from toColor, so one group can offer both directions of the
    // same gradient.
    const TColor a = style.swapColors ? m_fill.toColor : m_fill.fromColor;
    const TColor b = style.swapColors ? m_fill.fromColor : m_fill.toColor;
    GradientFill(painter, style.pattern, a, b, image.rect());
    return image;
}

void TfrmShapeFillEffect::repaintPreviews() {
    // Only the group's first shown variants are drawn; the remaining labels are hidden.
    const int shown = FillVariantsOf(m_fill.group);
    for (int v = 0; v < kFillVariantCount; ++v) {
        QLabel* label = m_c.variants[v];
        label->setVisible(v < shown);
        if (v >= shown)
            continue;
        QImage framed(kPreviewWidth + 6, kPreviewHeight + 6, QImage::Format_RGB32);
        framed.fill(palette().color(QPalette::Window));
        QPainter painter(&framed);
        painter.drawImage(3, 3, VariantImage(v));
        // The red frame for the chosen variant lies in the 3-pixel margin around the preview.
        if (v == m_fill.variant) {
            painter.setPen(QPen(Qt::red, 1));
            painter.drawRect(1, 1, kPreviewWidth + 3, kPreviewHeight + 3);
        }
        painter.end();
        label->setPixmap(QPixmap::fromImage(framed));
    }

    // The shape itself with the fill as it stands.
    XmlElement node = m_sample;
    // The sample takes the fill from m_fill rather than from the component, so it shows unsaved
    // choices.
    node.setAttribute("fillstyle", QString::number(m_fill.FillStyle()));
    node.setAttribute("fromcolor", ColorToHtml(m_fill.fromColor));
    node.setAttribute("tocolor", ColorToHtml(m_fill.toColor));
    node.setAttribute("fillimage", m_fill.picturePath);
    node.setAttribute("fillmode", m_fill.stretched ? "1" : "0");
    TWebShape shape;
    shape.LoadFromComponent(TXMLWebComponent(node));
    QImage picture;
    bool transparent = false;
    // A UserError from rendering, like a null image, leaves the sample empty.
    try {
        picture = shape.RenderImage(&transparent);
    } catch (const UserError&) {
        picture = QImage();
    }
    if (picture.isNull()) {
        m_c.sample->clear();
        return;
    }
    // Pixels whose RGB equals the shape's key colour, alpha ignored, become fully transparent (0).
    if (transparent) {
        const QColor key = TColorButton::toQColor(shape.KeyColor());
        picture = picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if ((line[x] & 0xFFFFFF) == (key.rgb() & 0xFFFFFF))
                    line[x] = 0;
        }
    }
    // Shrunk to fit the label less 8 pixels, keeping aspect; a 120 by 80 render in the 128-pixel
    // label fits the 120 by 120 box and stays 120 by 80.
    m_c.sample->setPixmap(QPixmap::fromImage(picture.scaled(
        m_c.sample->size() - QSize(8, 8), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TfrmShapeFillEffect::updateOk() {
    // OK is disabled only for a picture fill that has no file chosen.
    m_c.ok->setEnabled(!(m_fill.picture && m_fill.picturePath.isEmpty()));
}

void TfrmShapeFillEffect::browsePicture() {
    const QString chosen = ChooseOpenFile(
        FileChoiceIn(QStringLiteral("Open"), m_fill.picturePath, QtFileFilter(kPictureFilter)));
    // A cancelled file dialog returns an empty name and keeps the old path.
    if (chosen.isEmpty())
        return;
    m_fill.picturePath = chosen;
    m_c.picture->setText(chosen);
    repaintPreviews();
    updateOk();
}

bool TfrmShapeFillEffect::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        for (int v = 0; v < kFillVariantCount; ++v) {
            if (watched == m_c.variants[v]) {
                // Every press on a thumbnail label is consumed, but only a shown variant other
                // than the current one changes m_fill.
                if (v < FillVariantsOf(m_fill.group) && v != m_fill.variant) {
                    m_fill.variant = v;
                    repaintPreviews();
                }
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool EditShapeFill(QWidget* parent, TXMLWebComponent& component, const AppContext& ctx) {
    TfrmShapeFillEffect dialog(parent);
    dialog.LoadComponent(component);
    // Cancel leaves the component untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // If the write fails, no preview is drawn and the result is false.
    if (!WriteShapeFill(component, dialog.Values()))
        return false;
    try {
        // A preview failure is only reported; the component was already written, so the result
        // stays true.
        RenderShapePreview(component, ctx.folders.workFolder);
    } catch (const UserError& e) {
        ShowInfo(e.Message());
    }
    return true;
}
