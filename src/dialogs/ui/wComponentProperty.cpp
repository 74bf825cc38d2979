/*
 * Builds and runs a tabbed properties dialog for one web-page component, plus a small name/value
 * dialog for parameter and option lists. LoadComponent reads the component's values into m_values,
 * rebuilds the "General" tab and one tab per entry of PropertyTabsOf(type), then showValues copies
 * m_values into whichever controls exist. Values() reads the controls back over a copy of
 * m_values, so anything with no control (fill effects, picked sizes, tabs not built) passes
 * through unchanged. A null pointer in m_c marks a control not built for this type, and
 * showValues, Values and updateEnabling test each before use. m_updating stops the fill-colour
 * handler while the code sets that button itself; EditComponentProperties runs the whole load,
 * exec, write and finish sequence.
 */
#include "dialogs/ui/wComponentProperty.h"

#include "app/FileFilter.h"
#include "app/ui/ColorButton.h"
#include "app/ui/DialogButtons.h"
#include "common/gwChoices.h"
#include "common/gwMessages.h"
#include "common/UserError.h"
#include "graphics/cwWebShape.h"
#include "graphics/FlashHeader.h"
#include "graphics/ui/wShapeFillEffect.h"
#include "model/dwWebPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>

namespace {

// Pipe-separated description|pattern pairs; chooseFile converts them with QtFileFilter before
// showing the open dialog.
const char* const kPictureFilter =
    "All Pictures (*.gif;*.jpg;*.jpeg;*.png;*.bmp)|*.gif;*.jpg;*.jpeg;*.png;*.bmp|"
    "GIF Images (*.gif)|*.gif|JPEG Images (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG Images (*.png)|*.png|"
    "Bitmaps (*.bmp)|*.bmp|All Files (*.*)|*.*";
const char* const kFlashFilter = "Flash Movies (*.swf)|*.swf|All Files(*.*)|*.*";
// Caption of the checkbox that, through updateEnabling, enables the export filename box.
const char* const kExportCaption = "Upload or export file as filename: ";

// The range is set at creation, so later setValue calls from showValues are clamped by QSpinBox
// into [min, max], and Values() then returns the clamped number.
QSpinBox* Spin(QWidget* parent, int min, int max) {
    auto* box = new QSpinBox(parent);
    box->setRange(min, max);
    return box;
}

// A path box with its "Browse..." button, as one form row.
QHBoxLayout* BrowseRow(QWidget* page, QLineEdit*& path, QPushButton*& browse) {
    // The new widgets are returned through the reference arguments, so the caller's Controls
    // fields hold them and the caller must connect the browse button itself; stretch 1 gives the
    // path box the spare width.
    auto* row = new QHBoxLayout;
    path = new QLineEdit(page);
    browse = new QPushButton("Browse...", page);
    row->addWidget(path, 1);
    row->addWidget(browse);
    return row;
}

// Text for the original-size label, e.g. 640 and 480 give "640 x 480 pixels".
QString SizeLine(int w, int h) {
    return QString::number(w) + " x " + QString::number(h) + " pixels";
}

// The "Default Color" entry of a colour button's menu under another name.
void RenameDefaultEntry(TColorButton* button, const QString& text) {
    // Relies on the first menu action being the default-colour entry; with no menu or an empty one
    // nothing is renamed.
    if (QMenu* menu = button->menu(); menu && !menu->actions().isEmpty())
        menu->actions().first()->setText(text);
}

void SetCombo(QComboBox* box, int index) {
    box->setCurrentIndex(index);
}

} // namespace

// ---- Add Param

TfrmAddParam::TfrmAddParam(QWidget* parent) : QDialog(parent) {
    // Title and label are the parameter-mode defaults; SetOptionMode overwrites both for option
    // lists.
    setWindowTitle("Add Param");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Kept as a member so SetOptionMode can relabel the name row.
    m_nameLabel = new QLabel("Name: ", this);
    m_name = new QLineEdit(this);
    m_value = new QLineEdit(this);
    form->addRow(m_nameLabel, m_name);
    form->addRow("Value: ", m_value);
    layout->addLayout(form);
    QPushButton* cancel = nullptr;
    // NewOkCancelButtons hands back the OK and Cancel buttons through its reference arguments;
    // only OK is stored.
    QDialogButtonBox* buttons = NewOkCancelButtons(this, m_ok, cancel);
    layout->addWidget(buttons);
    // Width fixed at 320, height taken from the layout's own hint.
    resize(320, sizeHint().height());
}

// Must be called before exec; editing only picks the title, while parameter mode keeps "Add Param"
// for both adding and editing.
void TfrmAddParam::SetOptionMode(bool editing) {
    setWindowTitle(editing ? "Edit Option" : "Add Option");
    m_nameLabel->setText("Text:");
}

// Texts are returned as typed, with no trimming; an empty name is accepted.
NameValue TfrmAddParam::Value() const {
    return {m_name->text(), m_value->text()};
}

// For a new entry editEntry passes an empty NameValue, so both boxes start empty.
void TfrmAddParam::SetValue(const NameValue& value) {
    m_name->setText(value.name);
    m_value->setText(value.value);
}

// ---- Properties

TfrmComponentProperty::TfrmComponentProperty(const AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(&ctx) {
    setWindowTitle("Properties");
    // Scratch element in the dialog's own document; LoadComponent copies a shape's attributes into
    // it and openFillEffects adds outline values, so the fill-effects sample can show the shape.
    m_shape = m_shapeDoc.createElement("Component");
    auto* layout = new QVBoxLayout(this);
    // The tab widget and both buttons are made once here; LoadComponent keeps these three when it
    // resets every other control pointer.
    m_c.tabs = new QTabWidget(this);
    layout->addWidget(m_c.tabs);
    auto* buttons = new QDialogButtonBox(this);
    m_c.ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    m_c.cancel = buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    m_c.ok->setDefault(true);
    // OK goes through btnOkClick so the control values are captured before accept; Cancel rejects
    // directly and captures nothing.
    connect(m_c.ok, &QPushButton::clicked, this, &TfrmComponentProperty::btnOkClick);
    connect(m_c.cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The only place the name/value dialog is opened; editEntry calls it with entry as in/out, and
    // entry is changed only when the dialog is accepted, so a cancel leaves the caller's data as
    // it was.
    m_editEntry = [this](bool options, bool editing, NameValue& entry) {
        TfrmAddParam dialog(this);
        if (options)
            dialog.SetOptionMode(editing);
        dialog.SetValue(entry);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        entry = dialog.Value();
        return true;
    };
}

// Can be called more than once on the same dialog: each call rereads the values and rebuilds all
// tabs from scratch.
void TfrmComponentProperty::LoadComponent(const TXMLWebComponent& component,
                                          const TXMLWebPage* page) {
    m_values = ReadComponentProperties(component, page);
    // Only shapes need the node's attributes, for the fill-effects sample built in
    // openFillEffects.
    if (m_values.IsShape()) {
        const XmlElement node = component.Node();
        for (const QString& name : node.attributeNames())
            m_shape.setAttribute(name, node.getAttribute(name));
    }
    // A dialog loaded again starts from fresh tabs.
    while (m_c.tabs->count() > 0) {
        // Deleting the page deletes every control on it, which leaves the old m_c pointers
        // dangling until m_c is replaced below.
        QWidget* old = m_c.tabs->widget(0);
        m_c.tabs->removeTab(0);
        delete old;
    }
    // The marquee arrow group is parented to the dialog, not to its tab page, so it survives the
    // page deletion and is deleted here.
    delete m_arrowGroup;
    m_arrowGroup = nullptr;
    // Starts from a default Controls and keeps only the three widgets the constructor made, so the
    // pointer checks elsewhere see only controls built by this load.
    Controls fresh;
    fresh.tabs = m_c.tabs;
    fresh.ok = m_c.ok;
    fresh.cancel = m_c.cancel;
    m_c = fresh;
    // "General" is always index 0; the type's own tabs follow in PropertyTabsOf order.
    m_c.tabs->addTab(buildGeneral(), "General");
    QWidget* first = nullptr;
    // Each build function fills its own fields of m_c; the first type-specific page is kept to be
    // selected below.
    for (PropertyTab tab : PropertyTabsOf(m_values.type)) {
        QWidget* page = nullptr;
        switch (tab) {
        case PropertyTab::ColorsAndBorders:
            page = buildColors();
            break;
        case PropertyTab::Image:
            page = buildImage();
            break;
        case PropertyTab::Flash:
            page = buildFlash();
            break;
        case PropertyTab::Marquee:
            page = buildMarquee();
            break;
        case PropertyTab::HorizontalRule:
            page = buildRule();
            break;
        case PropertyTab::HtmlCode:
            page = buildHtml();
            break;
        case PropertyTab::Form:
            page = buildForm();
            break;
        case PropertyTab::Bookmark:
            page = buildBookmark();
            break;
        case PropertyTab::PlugIn:
            page = buildPlugIn();
            break;
        case PropertyTab::Parameters:
            page = buildParameters();
            break;
        }
        m_c.tabs->addTab(page, PropertyTabCaption(tab));
        if (!first)
            first = page;
    }
    // Must run after all pages exist, since it fills only controls whose pointers are set.
    showValues();
    // Text blocks open on "General"; every other type on its first own tab.
    if (first && m_values.type != ctText)
        m_c.tabs->setCurrentWidget(first);
    else
        m_c.tabs->setCurrentIndex(0);
    // Never smaller than 440 x 340, larger if the tabs need it.
    resize(sizeHint().expandedTo(QSize(440, 340)));
}

// Finds the tab by caption; if the type has no such tab, the current tab stays. Must follow
// LoadComponent, which creates the tabs.
void TfrmComponentProperty::ShowColorsAndBorders() {
    for (int i = 0; i < m_c.tabs->count(); ++i)
        if (m_c.tabs->tabText(i) == PropertyTabCaption(PropertyTab::ColorsAndBorders))
            m_c.tabs->setCurrentIndex(i);
}

// Position and size stay as free text; Values() returns them as typed, with no number check here.
QWidget* TfrmComponentProperty::buildGeneral() {
    auto* page = new QWidget(this);
    auto* outer = new QVBoxLayout(page);
    auto* box = new QGroupBox("Position and Size", page);
    auto* form = new QFormLayout(box);
    m_c.left = new QLineEdit(box);
    m_c.top = new QLineEdit(box);
    m_c.width = new QLineEdit(box);
    m_c.height = new QLineEdit(box);
    form->addRow("Left: ", m_c.left);
    form->addRow("Top: ", m_c.top);
    form->addRow("Width: ", m_c.width);
    form->addRow("Height: ", m_c.height);
    outer->addWidget(box);
    outer->addStretch();
    return page;
}

// Shapes get an outline checkbox and Fill Effects; other types get a border-style combo instead,
// so exactly one of m_c.outline and m_c.borderStyle exists, which updateEnabling relies on.
QWidget* TfrmComponentProperty::buildColors() {
    const bool shape = m_values.IsShape();
    auto* page = new QWidget(this);
    auto* outer = new QVBoxLayout(page);

    auto* fillBox = new QGroupBox("Fill", page);
    auto* fillRow = new QHBoxLayout(fillBox);
    fillRow->addWidget(new QLabel("Fill color: ", fillBox));
    // The starting white is replaced by showValues; the lambda below treats clNone from this
    // button as transparent.
    m_c.fillColor = new TColorButton(clWhite, fillBox);
    RenameDefaultEntry(m_c.fillColor, "Transparent");
    fillRow->addWidget(m_c.fillColor);
    m_c.fillSwatch = new QLabel(fillBox);
    m_c.fillSwatch->setFixedSize(48, 24);
    m_c.fillSwatch->setFrameShape(QFrame::Box);
    fillRow->addWidget(m_c.fillSwatch);
    if (shape) {
        m_c.fillEffects = new QPushButton("Fill Effects..", fillBox);
        fillRow->addWidget(m_c.fillEffects);
        // The menu entry and the separate button both open the same fill-effects dialog.
        if (QMenu* menu = m_c.fillColor->menu())
            menu->addAction("Fill Effects..", this, &TfrmComponentProperty::openFillEffects);
        connect(m_c.fillEffects, &QPushButton::clicked, this,
                &TfrmComponentProperty::openFillEffects);
    }
    fillRow->addStretch();
    // The chosen colour goes straight into m_values, because Values() never reads the fill button
    // back. The m_updating guard stops the setColor calls in showValues and openFillEffects from
    // feeding back through ChooseFillColor.
    connect(m_c.fillColor, &TColorButton::colorChanged, this, [this](TColor c) {
        if (m_updating)
            return;
        if (c == clNone)
            m_values.fillColor = clNone; // "Transparent" keeps an effect
        else
            m_values.ChooseFillColor(c);
        updateFillSwatch();
    });
    outer->addWidget(fillBox);

    auto* borderBox = new QGroupBox("Border", page);
    auto* form = new QFormLayout(borderBox);
    if (shape) {
        m_c.outline = new QCheckBox("With Outline", borderBox);
        form->addRow(m_c.outline);
        connect(m_c.outline, &QCheckBox::toggled, this, [this] { updateEnabling(); });
    } else {
        // Index 0 of this combo disables the colour and width rows in updateEnabling; any other
        // index enables them.
        m_c.borderStyle = new QComboBox(borderBox);
        m_c.borderStyle->addItems(BorderStyleNames());
        form->addRow("Border style: ", m_c.borderStyle);
        connect(m_c.borderStyle, &QComboBox::currentIndexChanged, this,
                [this] { updateEnabling(); });
    }
    m_c.borderColorLabel = new QLabel("Border color: ", borderBox);
    m_c.borderColor = new TColorButton(kDefaultBorderColor, borderBox);
    form->addRow(m_c.borderColorLabel, m_c.borderColor);
    m_c.borderWidthLabel = new QLabel("Border width: ", borderBox);
    m_c.borderWidth = Spin(borderBox, kMinBorderWidth, kMaxBorderWidth);
    form->addRow(m_c.borderWidthLabel, m_c.borderWidth);
    // Only rounded rectangles get a radius box; showValues, Values and openFillEffects check for
    // it or for the type.
    if (m_values.type == ctRoundRect) {
        m_c.radius = Spin(borderBox, kMinRadius, kMaxRadius);
        form->addRow("Round: ", m_c.radius);
    }
    outer->addWidget(borderBox);
    outer->addStretch();
    return page;
}

// Fills m_c.picture.source and browse; the caller connects browse to the handler for its file
// kind. imageButton changes only the row label, and the page is returned as given.
QWidget* TfrmComponentProperty::buildPictureRow(QWidget* page, QFormLayout* form,
                                                bool imageButton) {
    form->addRow(imageButton ? "Image source: " : "Source: ",
                 BrowseRow(page, m_c.picture.source, m_c.picture.browse));
    return page;
}

// The filename box starts enabled or not through updateEnabling, called after showValues sets the
// checkbox.
void TfrmComponentProperty::buildExportNameRows(QWidget* page, QFormLayout* form) {
    m_c.picture.changeFileName = new QCheckBox(kExportCaption, page);
    m_c.picture.exportName = new QLineEdit(page);
    form->addRow(m_c.picture.changeFileName);
    form->addRow("Filename: ", m_c.picture.exportName);
    connect(m_c.picture.changeFileName, &QCheckBox::toggled, this, [this] { updateEnabling(); });
}

QWidget* TfrmComponentProperty::buildImage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    buildPictureRow(page, form, false);
    connect(m_c.picture.browse, &QPushButton::clicked, this, &TfrmComponentProperty::browsePicture);
    m_c.alt = new QLineEdit(page);
    form->addRow("Alt text: ", m_c.alt);
    // Shows the loaded original size via showValues, or the size of a newly chosen file via
    // browsePicture.
    m_c.picture.size = new QLabel(page);
    // Restores the size read at load time (originWidth/originHeight), writing it into the General
    // tab's boxes.
    m_c.picture.restore = new QPushButton("Restore Original Size", page);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_c.picture.size, 1);
    sizeRow->addWidget(m_c.picture.restore);
    form->addRow("Original size: ", sizeRow);
    connect(m_c.picture.restore, &QPushButton::clicked, this,
            &TfrmComponentProperty::restoreOriginalSize);
    buildExportNameRows(page, form);
    return page;
}

QWidget* TfrmComponentProperty::buildFlash() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    buildPictureRow(page, form, false);
    connect(m_c.picture.browse, &QPushButton::clicked, this, &TfrmComponentProperty::browseFlash);
    // The wmode choice is stored as a combo index in windowMode.
    m_c.windowMode = new QComboBox(page);
    m_c.windowMode->addItems(FlashWindowModes());
    form->addRow("wmode:", m_c.windowMode);
    m_c.loopMovie = new QCheckBox("Loop Movie", page);
    form->addRow(m_c.loopMovie);
    buildExportNameRows(page, form);
    return page;
}

QWidget* TfrmComponentProperty::buildMarquee() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    m_c.direction = new QComboBox(page);
    m_c.direction->addItems(MarqueeDirections());
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(m_c.direction);
    // Parented to the dialog, not the page; LoadComponent deletes it before rebuilding.
    m_arrowGroup = new QButtonGroup(this);
    // Button id i and combo index i mean the same direction, and the tooltips index
    // MarqueeDirections at 0 to 3, so that list needs at least four entries.
    const Qt::ArrowType arrows[4] = {Qt::LeftArrow, Qt::RightArrow, Qt::UpArrow, Qt::DownArrow};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(page);
        b->setArrowType(arrows[i]);
        b->setCheckable(true);
        b->setToolTip(MarqueeDirections()[i]);
        m_arrowGroup->addButton(b, i);
        dirRow->addWidget(b);
        m_c.arrows[i] = b;
    }
    dirRow->addStretch();
    form->addRow("Scroll Direction: ", dirRow);
    // Two-way sync: clicking an arrow sets the combo, and a combo change checks the arrow. It does
    // not loop, because idClicked fires only on user clicks, not on setChecked. Indexes outside 0
    // to 3, such as -1 on a cleared combo, are ignored.
    connect(m_arrowGroup, &QButtonGroup::idClicked, m_c.direction, &QComboBox::setCurrentIndex);
    connect(m_c.direction, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && i < 4)
            m_c.arrows[i]->setChecked(true);
    });
    m_c.behavior = new QComboBox(page);
    m_c.behavior->addItems(MarqueeBehaviors());
    form->addRow("Scroll Behavior:", m_c.behavior);
    m_c.scrollDelay = Spin(page, kMinScrollDelay, kMaxScrollDelay);
    form->addRow("Scroll delay (milliseconds): ", m_c.scrollDelay);
    m_c.scrollAmount = Spin(page, kMinScrollAmount, kMaxScrollAmount);
    form->addRow("Scroll amount (pixels): ", m_c.scrollAmount);
    m_c.loop = Spin(page, kMinLoop, kMaxLoop);
    auto* loopRow = new QHBoxLayout;
    loopRow->addWidget(m_c.loop);
    loopRow->addWidget(new QLabel("(-1 loops infinitely )", page));
    loopRow->addStretch();
    form->addRow("Loop: ", loopRow);
    return page;
}

// The image path and its browse button are enabled only while "Using Image" is checked, via
// updateEnabling.
QWidget* TfrmComponentProperty::buildRule() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    m_c.ruleSize = Spin(page, kMinRuleSize, kMaxRuleSize);
    form->addRow("Size: ", m_c.ruleSize);
    m_c.shading = new QCheckBox("3-D shading", page);
    form->addRow(m_c.shading);
    m_c.ruleColor = new TColorButton(clBlack, page);
    RenameDefaultEntry(m_c.ruleColor, "Defalut");
    form->addRow("Color: ", m_c.ruleColor);
    m_c.useImage = new QCheckBox("Using Image", page);
    form->addRow(m_c.useImage);
    form->addRow("Image: ", BrowseRow(page, m_c.ruleImage, m_c.ruleBrowse));
    connect(m_c.useImage, &QCheckBox::toggled, this, [this] { updateEnabling(); });
    connect(m_c.ruleBrowse, &QPushButton::clicked, this, &TfrmComponentProperty::browseRule);
    return page;
}

QWidget* TfrmComponentProperty::buildHtml() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // The only control on this tab.
    m_c.noLimit = new QCheckBox("No limit", page);
    layout->addWidget(m_c.noLimit);
    layout->addStretch();
    return page;
}

// The form element itself gets name, target, action, method and encoding. A form item gets
// "Belongs to", a name, and rows chosen by formType. formName is shared by both layouts.
QWidget* TfrmComponentProperty::buildForm() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    if (m_values.IsFormItself()) {
        m_c.formName = new QLineEdit(page);
        form->addRow("Form name: ", m_c.formName);
        m_c.formTarget = new QComboBox(page);
        m_c.formTarget->setEditable(true);
        m_c.formTarget->addItems(FormTargets());
        form->addRow("Target frame: ", m_c.formTarget);
        m_c.action = new QLineEdit(page);
        form->addRow("Action: ", m_c.action);
        m_c.method = new QComboBox(page);
        m_c.method->addItems(FormMethods());
        form->addRow("Method: ", m_c.method);
        m_c.encType = new QLineEdit(page);
        form->addRow("Encode type: ", m_c.encType);
        return page;
    }
    m_c.belongsTo = new QComboBox(page);
    // Items are added in m_values.forms order, so combo index i is forms[i] and maps straight to
    // parentForm.
    for (const PageForm& f : m_values.forms)
        m_c.belongsTo->addItem(f.name);
    form->addRow("Belongs to: ", m_c.belongsTo);
    m_c.formName = new QLineEdit(page);
    form->addRow("Name: ", m_c.formName);

    // Makes an exclusive button group owned by the page and writes each radio into out, which
    // needs room for captions.size() pointers. showValues and Values use indexes 0 to 2 of
    // buttonTypes.
    auto radios = [&](const QStringList& captions, QRadioButton** out, const QString& label) {
        auto* row = new QHBoxLayout;
        auto* group = new QButtonGroup(page);
        for (int i = 0; i < captions.size(); ++i) {
            out[i] = new QRadioButton(captions[i], page);
            group->addButton(out[i]);
            row->addWidget(out[i]);
        }
        row->addStretch();
        form->addRow(label, row);
    };
    switch (m_values.formType) {
    case fiButton:
        m_c.formValue = new QLineEdit(page);
        form->addRow("Value: ", m_c.formValue);
        radios(FormButtonTypes(), m_c.buttonTypes, "Button type: ");
        break;
    case fiText: {
        m_c.formValue = new QLineEdit(page);
        form->addRow("Initial value: ", m_c.formValue);
        // Zero means unlimited, as the label says; the upper bound is the largest int.
        m_c.maxLength = Spin(page, 0, std::numeric_limits<int>::max());
        auto* row = new QHBoxLayout;
        row->addWidget(m_c.maxLength);
        row->addWidget(new QLabel("(0 for unlimited)", page));
        row->addStretch();
        form->addRow("Max length : ", row);
        m_c.inputType = new QComboBox(page);
        m_c.inputType->addItems(FormInputTypes());
        form->addRow("Input type: ", m_c.inputType);
        break;
    }
    case fiTextArea:
        // No wrapping, so each line of the initial value stays one line. Its text and the
        // single-line formValue both map to v.formValue, and only one of the two exists per item
        // type.
        m_c.formLines = new QPlainTextEdit(page);
        m_c.formLines->setLineWrapMode(QPlainTextEdit::NoWrap);
        form->addRow("Initial value: ", m_c.formLines);
        break;
    case fiCheckBox:
    case fiRadio: {
        m_c.formValue = new QLineEdit(page);
        form->addRow("Value: ", m_c.formValue);
        const bool box = m_values.formType == fiCheckBox;
        // Index 0 is "Checked"/"Selected"; Values() sets checked from stateOn alone, and the
        // exclusive group keeps the two opposite.
        QRadioButton* states[2] = {};
        radios(box ? QStringList{"Checked", "Unchecked"} : QStringList{"Selected", "Not selected"},
               states, "Initial state:");
        m_c.stateOn = states[0];
        m_c.stateOff = states[1];
        break;
    }
    case fiImage:
        // An image button reuses the picture controls, browsePicture and restoreOriginalSize of
        // the Image tab.
        buildPictureRow(page, form, true);
        connect(m_c.picture.browse, &QPushButton::clicked, this,
                &TfrmComponentProperty::browsePicture);
        {
            m_c.picture.size = new QLabel(page);
            form->addRow("Original size: ", m_c.picture.size);
            m_c.picture.restore = new QPushButton("&Restore Original Size", page);
            form->addRow(m_c.picture.restore);
            connect(m_c.picture.restore, &QPushButton::clicked, this,
                    &TfrmComponentProperty::restoreOriginalSize);
            buildExportNameRows(page, form);
        }
        break;
    case fiHidden:
        m_c.formValue = new QLineEdit(page);
        form->addRow("Value: ", m_c.formValue);
        break;
    case fiSelect:
        // buildEntryList returns the tree inside a holder widget, so the holder, not the tree,
        // goes into the form.
        m_c.options = buildEntryList(page, "Options: ", true);
        form->addRow("Options: ", m_c.options.list->parentWidget());
        break;
    // Other item types keep only "Belongs to" and the name.
    default:
        break;
    }
    return page;
}

QWidget* TfrmComponentProperty::buildBookmark() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    m_c.bookName = new QLineEdit(page);
    form->addRow("Bookmark Name: ", m_c.bookName);
    return page;
}

QWidget* TfrmComponentProperty::buildPlugIn() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    // Uses the picture source fields, so showValues and Values treat this path as v.source.
    form->addRow("Source:", BrowseRow(page, m_c.picture.source, m_c.picture.browse));
    // With no file filter for this embed type, browsing is disabled; browsePlugIn checks the same
    // filter again.
    m_c.picture.browse->setEnabled(!PlugInFilter(m_values.embedType).isEmpty());
    connect(m_c.picture.browse, &QPushButton::clicked, this, &TfrmComponentProperty::browsePlugIn);
    m_c.noEmbed = new QLineEdit(page);
    form->addRow("Alt text: ", m_c.noEmbed);
    m_c.pluginAddress = new QLineEdit(page);
    form->addRow("Plug-in address: ", m_c.pluginAddress);
    m_c.hideEmbed = new QCheckBox("Hide Plug-in", page);
    m_c.autoStart = new QCheckBox("Auto Start", page);
    m_c.loopPlugIn = new QCheckBox("Loop", page);
    form->addRow(m_c.hideEmbed);
    form->addRow(m_c.autoStart);
    form->addRow(m_c.loopPlugIn);
    // Only this embed type gets the extra checkbox; showValues and Values skip it when it is null.
    if (m_values.embedType == 3) {
        m_c.showControls = new QCheckBox("Show Controls", page);
        form->addRow(m_c.showControls);
    }
    return page;
}

QWidget* TfrmComponentProperty::buildParameters() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel("Custom Parameters", page));
    m_c.params = buildEntryList(page, "Custom Parameters", false);
    layout->addWidget(m_c.params.list->parentWidget());
    return page;
}

// Builds a two-column list with Add, Edit and Remove buttons inside one holder widget. options
// switches the headers to Text/Value and puts the edit dialog in option mode.
TfrmComponentProperty::EntryList
TfrmComponentProperty::buildEntryList(QWidget* page, const QString& caption, bool options) {
    auto* holder = new QWidget(page);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    EntryList e;
    e.list = new QTreeWidget(holder);
    e.list->setAccessibleName(caption);
    e.list->setRootIsDecorated(false);
    e.list->setHeaderLabels(options ? QStringList{"Text", "Value"} : QStringList{"Name", "Value"});
    e.list->header()->setStretchLastSection(true);
    row->addWidget(e.list, 1);
    auto* buttons = new QVBoxLayout;
    e.add = new QPushButton("Add...", holder);
    e.edit = new QPushButton("Edit...", holder);
    e.remove = new QPushButton("Remove", holder);
    buttons->addWidget(e.add);
    buttons->addWidget(e.edit);
    buttons->addWidget(e.remove);
    buttons->addStretch();
    row->addLayout(buttons);
    // The lambdas keep a copy of the struct; it holds only widget pointers, so the copy points at
    // the same list and buttons as the returned value.
    const EntryList copy = e;
    connect(e.add, &QPushButton::clicked, this,
            [this, copy, options] { editEntry(copy, options, false); });
    connect(e.edit, &QPushButton::clicked, this,
            [this, copy, options] { editEntry(copy, options, true); });
    connect(e.list, &QTreeWidget::itemDoubleClicked, this,
            [this, copy, options] { editEntry(copy, options, true); });
    // Deleting a QTreeWidgetItem removes it from its tree; with no current row nothing happens.
    connect(e.remove, &QPushButton::clicked, this, [copy] {
        if (QTreeWidgetItem* item = copy.list->currentItem())
            delete item;
    });
    return e;
}

// Adding (editing false) creates a row only after the dialog is accepted and appends it at the
// end; editing with no current row does nothing. E.g. with two rows and an accepted add, the new
// entry becomes row three and the current row.
void TfrmComponentProperty::editEntry(const EntryList& list, bool options, bool editing) {
    QTreeWidgetItem* item = editing ? list.list->currentItem() : nullptr;
    if (editing && !item)
        return;
    NameValue entry;
    if (item)
        entry = {item->text(0), item->text(1)};
    if (!m_editEntry(options, editing, entry))
        return;
    if (!item)
        item = new QTreeWidgetItem(list.list);
    item->setText(0, entry.name);
    item->setText(1, entry.value);
    list.list->setCurrentItem(item);
}

void TfrmComponentProperty::fillEntries(const EntryList& list, const QList<NameValue>& values) {
    // Cleared first so a reload does not duplicate rows.
    list.list->clear();
    for (const NameValue& e : values)
        new QTreeWidgetItem(list.list, {e.name, e.value});
}

// Returns only top-level rows in display order; duplicate and empty names are kept.
QList<NameValue> TfrmComponentProperty::entries(const EntryList& list) const {
    QList<NameValue> out;
    for (int i = 0; i < list.list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list.list->topLevelItem(i);
        out.append({item->text(0), item->text(1)});
    }
    return out;
}

// m_updating is set for the whole fill so the fill-colour handler ignores the setColor below; the
// border and checkbox handlers still run updateEnabling as values change.
void TfrmComponentProperty::showValues() {
    m_updating = true;
    const ComponentProperties& v = m_values;
    m_c.left->setText(v.left);
    m_c.top->setText(v.top);
    m_c.width->setText(v.width);
    m_c.height->setText(v.height);
    // The fill button exists only when the colours tab was built, and the border colour and width
    // controls are always built with it.
    if (m_c.fillColor) {
        m_c.fillColor->setColor(v.fillColor);
        if (m_c.borderStyle)
            SetCombo(m_c.borderStyle, v.borderStyle);
        if (m_c.outline)
            m_c.outline->setChecked(v.outline);
        m_c.borderColor->setColor(v.borderColor);
        m_c.borderWidth->setValue(v.borderWidth);
        if (m_c.radius)
            m_c.radius->setValue(v.radius);
        updateFillSwatch();
    }
    if (m_c.picture.source)
        m_c.picture.source->setText(v.source);
    if (m_c.picture.size)
        m_c.picture.size->setText(SizeLine(v.originWidth, v.originHeight));
    if (m_c.picture.changeFileName) {
        m_c.picture.changeFileName->setChecked(v.changeFileName);
        m_c.picture.exportName->setText(v.exportName);
    }
    if (m_c.alt)
        m_c.alt->setText(v.alt);
    if (m_c.windowMode) {
        SetCombo(m_c.windowMode, v.windowMode);
        m_c.loopMovie->setChecked(v.loopMovie);
    }
    if (m_c.direction) {
        SetCombo(m_c.direction, v.direction);
        // Set directly as well, because the combo signal that checks the arrow does not fire when
        // the index is already current, e.g. direction 0 on a new combo.
        m_c.arrows[v.direction]->setChecked(true);
        SetCombo(m_c.behavior, v.behavior);
        m_c.scrollDelay->setValue(v.scrollDelay);
        m_c.scrollAmount->setValue(v.scrollAmount);
        m_c.loop->setValue(v.loop);
    }
    if (m_c.ruleSize) {
        m_c.ruleSize->setValue(v.ruleSize);
        m_c.shading->setChecked(v.shading);
        m_c.ruleColor->setColor(v.ruleColor);
        m_c.useImage->setChecked(v.useImage);
        m_c.ruleImage->setText(v.ruleImage);
    }
    if (m_c.noLimit)
        m_c.noLimit->setChecked(v.noLimit);
    if (m_c.formName)
        m_c.formName->setText(v.formName);
    if (m_c.formTarget) {
        m_c.formTarget->setEditText(v.formTarget);
        m_c.action->setText(v.action);
        SetCombo(m_c.method, v.method);
        m_c.encType->setText(v.encType);
    }
    if (m_c.belongsTo)
        SetCombo(m_c.belongsTo, v.parentForm);
    if (m_c.formValue)
        m_c.formValue->setText(v.formValue);
    if (m_c.formLines)
        m_c.formLines->setPlainText(v.formValue);
    if (m_c.buttonTypes[0])
        m_c.buttonTypes[qBound(0, v.buttonType, 2)]->setChecked(true);
    if (m_c.maxLength) {
        m_c.maxLength->setValue(v.maxLength);
        SetCombo(m_c.inputType, v.inputType);
    }
    if (m_c.stateOn)
        (v.checked ? m_c.stateOn : m_c.stateOff)->setChecked(true);
    if (m_c.options.list)
        fillEntries(m_c.options, v.options);
    if (m_c.bookName)
        m_c.bookName->setText(v.bookName);
    if (m_c.noEmbed) {
        m_c.noEmbed->setText(v.noEmbed);
        m_c.pluginAddress->setText(v.pluginAddress);
        m_c.hideEmbed->setChecked(v.hideEmbed);
        m_c.autoStart->setChecked(v.autoStart);
        m_c.loopPlugIn->setChecked(v.loopPlugIn);
        if (m_c.showControls)
            m_c.showControls->setChecked(v.showControls);
    }
    if (m_c.params.list)
        fillEntries(m_c.params, v.customParams);
    m_updating = false;
    // A final call covers controls whose signals did not fire because the loaded value matched the
    // default, such as an outline checkbox that stays unchecked.
    updateEnabling();
}

// Starts from a copy of m_values, so fill colour and effects, pickedSize, origin sizes and fields
// of tabs not built come through unchanged. const: the dialog's own m_values is not updated.
ComponentProperties TfrmComponentProperty::Values() const {
    ComponentProperties v = m_values;
    v.left = m_c.left->text();
    v.top = m_c.top->text();
    v.width = m_c.width->text();
    v.height = m_c.height->text();
    // The fill colour is not read here; the colour handler already wrote it into m_values.
    if (m_c.fillColor) {
        if (m_c.borderStyle)
            v.borderStyle = m_c.borderStyle->currentIndex();
        if (m_c.outline)
            v.outline = m_c.outline->isChecked();
        v.borderColor = m_c.borderColor->color();
        v.borderWidth = m_c.borderWidth->value();
        if (m_c.radius)
            v.radius = m_c.radius->value();
    }
    if (m_c.picture.source)
        v.source = m_c.picture.source->text();
    if (m_c.picture.changeFileName) {
        v.changeFileName = m_c.picture.changeFileName->isChecked();
        v.exportName = m_c.picture.exportName->text();
    }
    if (m_c.alt)
        v.alt = m_c.alt->text();
    if (m_c.windowMode) {
        v.windowMode = m_c.windowMode->currentIndex();
        v.loopMovie = m_c.loopMovie->isChecked();
    }
    if (m_c.direction) {
        v.direction = m_c.direction->currentIndex();
        v.behavior = m_c.behavior->currentIndex();
        v.scrollDelay = m_c.scrollDelay->value();
        v.scrollAmount = m_c.scrollAmount->value();
        v.loop = m_c.loop->value();
    }
    if (m_c.ruleSize) {
        v.ruleSize = m_c.ruleSize->value();
        v.shading = m_c.shading->isChecked();
        v.ruleColor = m_c.ruleColor->color();
        v.useImage = m_c.useImage->isChecked();
        v.ruleImage = m_c.ruleImage->text();
    }
    if (m_c.noLimit)
        v.noLimit = m_c.noLimit->isChecked();
    if (m_c.formName)
        v.formName = m_c.formName->text();
    if (m_c.formTarget) {
        v.formTarget = m_c.formTarget->currentText();
        v.action = m_c.action->text();
        v.method = m_c.method->currentIndex();
        v.encType = m_c.encType->text();
    }
    if (m_c.belongsTo)
        v.parentForm = m_c.belongsTo->currentIndex();
    if (m_c.formValue)
        v.formValue = m_c.formValue->text();
    // Only one of formValue and formLines exists for an item, so the two writes never compete.
    if (m_c.formLines)
        v.formValue = m_c.formLines->toPlainText();
    // If no button type is checked, v.buttonType keeps its loaded value.
    for (int i = 0; i < 3; ++i)
        if (m_c.buttonTypes[i] && m_c.buttonTypes[i]->isChecked())
            v.buttonType = i;
    if (m_c.maxLength) {
        v.maxLength = m_c.maxLength->value();
        v.inputType = m_c.inputType->currentIndex();
    }
    if (m_c.stateOn)
        v.checked = m_c.stateOn->isChecked();
    if (m_c.options.list)
        v.options = entries(m_c.options);
    if (m_c.bookName)
        v.bookName = m_c.bookName->text();
    if (m_c.noEmbed) {
        v.noEmbed = m_c.noEmbed->text();
        v.pluginAddress = m_c.pluginAddress->text();
        v.hideEmbed = m_c.hideEmbed->isChecked();
        v.autoStart = m_c.autoStart->isChecked();
        v.loopPlugIn = m_c.loopPlugIn->isChecked();
        if (m_c.showControls)
            v.showControls = m_c.showControls->isChecked();
    }
    if (m_c.params.list)
        v.customParams = entries(m_c.params);
    return v;
}

// Non-shapes enable the border colour and width when the style index is not 0; shapes enable them
// when the outline is checked. E.g. style 0 greys out all four widgets.
void TfrmComponentProperty::updateEnabling() {
    if (m_c.borderColor) {
        const bool on =
            m_c.borderStyle ? m_c.borderStyle->currentIndex() != 0 : m_c.outline->isChecked();
        for (QWidget* w : std::initializer_list<QWidget*>{m_c.borderColorLabel, m_c.borderColor,
                                                          m_c.borderWidthLabel, m_c.borderWidth})
            w->setEnabled(on);
    }
    if (m_c.picture.changeFileName)
        m_c.picture.exportName->setEnabled(m_c.picture.changeFileName->isChecked());
    if (m_c.useImage) {
        m_c.ruleImage->setEnabled(m_c.useImage->isChecked());
        m_c.ruleBrowse->setEnabled(m_c.useImage->isChecked());
    }
}

// Draws the fill preview into an image 2 pixels smaller each way than the 48 x 24 framed label (46
// x 22), so the frame stays visible. Cases are tried in order: gradient for fillStyle > 0, the
// fill picture for kFillStylePicture, a grey hatch for transparent, otherwise a solid colour.
void TfrmComponentProperty::updateFillSwatch() {
    if (!m_c.fillSwatch)
        return;
    const QSize size = m_c.fillSwatch->size() - QSize(2, 2);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const ComponentProperties& v = m_values;
    if (v.IsShape() && v.fillStyle > 0) {
        const GradientStyle style = GradientStyleOf(v.fillStyle);
        // swapColors reverses the gradient by swapping the from and to colours.
        GradientFill(p, style.pattern, style.swapColors ? v.toColor : v.fromColor,
                     style.swapColors ? v.fromColor : v.toColor, image.rect());
    } else if (v.IsShape() && v.fillStyle == kFillStylePicture) {
        const QImage picture(v.fillPicture);
        // An unreadable picture leaves the swatch white.
        if (!picture.isNull())
            p.drawImage(image.rect(), picture);
    } else if (v.fillColor == clNone) {
        // Transparent: the "empty" hatch.
        p.setBrush(QBrush(Qt::gray, Qt::BDiagPattern));
        p.setPen(Qt::NoPen);
        p.drawRect(image.rect());
    } else {
        image.fill(TColorButton::toQColor(v.fillColor));
    }
    p.end();
    m_c.fillSwatch->setPixmap(QPixmap::fromImage(image));
}

// An empty result means the user cancelled, and every caller then leaves its controls unchanged.
QString TfrmComponentProperty::chooseFile(const QString& filter, const QString& start) {
    return ChooseOpenFile(FileChoiceIn(QStringLiteral("Open"), start, QtFileFilter(filter)));
}

void TfrmComponentProperty::browsePicture() {
    const QString path = chooseFile(kPictureFilter, m_c.picture.source->text());
    if (path.isEmpty())
        return;
    // Source, size label and pickedSize change together, only after GetImageSize succeeds.
    // pickedSize travels through Values() to the write; the width and height boxes are not
    // touched.
    int w = 0, h = 0;
    if (!GetImageSize(path, w, h))
        return; // the message is shown; nothing changes
    m_c.picture.source->setText(path);
    m_c.picture.size->setText(SizeLine(w, h));
    m_values.pickedSize = QSize(w, h);
}

void TfrmComponentProperty::browseFlash() {
    const QString path = chooseFile(kFlashFilter, m_c.picture.source->text());
    if (path.isEmpty())
        return;
    QSize size;
    // An unreadable frame size shows a message and leaves the source and pickedSize as they were.
    if (!ReadFlashFrameSize(path, size)) {
        ShowInfo("Invalid Flash File!");
        return;
    }
    m_c.picture.source->setText(path);
    m_values.pickedSize = size;
}

void TfrmComponentProperty::browseRule() {
    // With no path yet, the dialog starts at "bar" inside the resource folder; otherwise at the
    // current path.
    const QString start = m_c.ruleImage->text().isEmpty()
                              ? IncludeTrailingSlash(m_ctx->folders.resourceFolder) + "bar"
                              : m_c.ruleImage->text();
    const QString path = chooseFile(kPictureFilter, start);
    if (!path.isEmpty())
        m_c.ruleImage->setText(path);
}

void TfrmComponentProperty::browsePlugIn() {
    const QString filter = PlugInFilter(m_values.embedType);
    if (filter.isEmpty())
        return;
    const QString path = chooseFile(filter, m_c.picture.source->text());
    if (!path.isEmpty())
        m_c.picture.source->setText(path);
}

// Only changes the text boxes; the size is stored when OK is pressed.
void TfrmComponentProperty::restoreOriginalSize() {
    m_c.width->setText(QString::number(m_values.originWidth));
    m_c.height->setText(QString::number(m_values.originHeight));
}

// The sample uses the outline settings from the controls via Values(), since the user may have
// changed them without confirming; only m_shape's attributes change before the dialog result is
// known.
void TfrmComponentProperty::openFillEffects() {
    if (!m_values.IsShape())
        return;
    TfrmShapeFillEffect dialog(this);
    // The sample shows the shape with the outline as it stands now.
    const ComponentProperties now = Values();
    m_shape.setAttribute("spborder", now.outline ? "1" : "0");
    m_shape.setAttribute("borderwidth", QString::number(now.borderWidth));
    m_shape.setAttribute("bordercolor", ColorToHtml(now.borderColor));
    if (m_values.type == ctRoundRect)
        m_shape.setAttribute("radius", QString::number(now.radius));
    dialog.LoadComponent(TXMLWebComponent(m_shape));
    dialog.SetValues(m_values.FillEffect());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The accepted effect updates m_values, and the fill button is then set under m_updating so
    // its handler does not run ChooseFillColor over the effect just applied.
    m_values.ApplyFillEffect(dialog.Values());
    m_updating = true;
    m_c.fillColor->setColor(m_values.fillColor);
    m_updating = false;
    updateFillSwatch();
}

void TfrmComponentProperty::btnOkClick() {
    // Taken before accept, so the snapshot matches the controls at the moment OK was pressed.
    m_accepted = Values();
    accept();
}

// Returns false on cancel with the component untouched. Otherwise it writes the accepted values,
// then runs FinishComponentEdit; a UserError from that step is shown as a message while changes
// already written still count in the result.
bool EditComponentProperties(QWidget* parent, TXMLWebComponent& component, TXMLWebPage& page,
                             const AppContext& ctx, bool colorsAndBorders) {
    TfrmComponentProperty dialog(ctx, parent);
    dialog.LoadComponent(component, &page);
    if (colorsAndBorders)
        dialog.ShowColorsAndBorders();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    bool changed = WriteComponentProperties(component, dialog.Accepted());
    try {
        changed |= FinishComponentEdit(component, dialog.Accepted(), ctx.folders.workFolder);
    } catch (const UserError& e) {
        ShowInfo(e.Message());
    }
    return changed;
}
