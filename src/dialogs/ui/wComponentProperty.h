// "Properties": position, size, colours, borders and the type's own settings
// of one component, on tabs shown for the types that use them. It edits a
// ComponentProperties value; the component is written on OK only.
#pragma once

#include "app/AppSettings.h"
#include "dialogs/ComponentProperties.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TColorButton;
class TXMLWebPage;

// "Add Param": one name and value, returned as typed.
class TfrmAddParam : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddParam(QWidget* parent = nullptr);
    // "Add Option" / "Edit Option" with the first label "Text:".
    void SetOptionMode(bool editing);
    NameValue Value() const;
    void SetValue(const NameValue& value);
    QLabel* nameLabel() const { return m_nameLabel; }
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* valueEdit() const { return m_value; }
    QPushButton* okButton() const { return m_ok; }

private:
    QLabel* m_nameLabel;
    QLineEdit* m_name;
    QLineEdit* m_value;
    QPushButton* m_ok;
};

class TfrmComponentProperty : public QDialog {
    Q_OBJECT
public:
    // ctx gives the folders of the file dialogs and the colour picker; it
    // must outlive the dialog.
    explicit TfrmComponentProperty(const AppContext& ctx, QWidget* parent = nullptr);

    // Builds the tabs of the component's type and shows its values; page
    // gives the forms a form field can belong to.
    void LoadComponent(const TXMLWebComponent& component, const TXMLWebPage* page);
    // Brings "Colors and Borders" to the front (when the type has it).
    void ShowColorsAndBorders();
    // The values the controls show.
    ComponentProperties Values() const;
    // The values taken on OK.
    const ComponentProperties& Accepted() const { return m_accepted; }

    // Replaceable for tests: editing one name/value entry (false when
    // cancelled). Files are chosen through ChooseOpenFile.
    using EntryEditor = std::function<bool(bool options, bool editing, NameValue& entry)>;
    void setEntryEditor(EntryEditor editor) { m_editEntry = std::move(editor); }

    struct EntryList {
        QTreeWidget* list = nullptr;
        QPushButton* add = nullptr;
        QPushButton* edit = nullptr;
        QPushButton* remove = nullptr;
    };
    struct PictureControls {
        QLineEdit* source = nullptr;
        QPushButton* browse = nullptr;
        QLabel* size = nullptr;
        QCheckBox* changeFileName = nullptr;
        QLineEdit* exportName = nullptr;
        QPushButton* restore = nullptr;
    };
    // The controls of the built tabs (null for those not built), for tests.
    struct Controls {
        QTabWidget* tabs = nullptr;
        QLineEdit* left = nullptr;
        QLineEdit* top = nullptr;
        QLineEdit* width = nullptr;
        QLineEdit* height = nullptr;
        // Colors and Borders.
        TColorButton* fillColor = nullptr;
        QLabel* fillSwatch = nullptr;
        QPushButton* fillEffects = nullptr;
        QComboBox* borderStyle = nullptr;
        QCheckBox* outline = nullptr;
        QLabel* borderColorLabel = nullptr;
        TColorButton* borderColor = nullptr;
        QLabel* borderWidthLabel = nullptr;
        QSpinBox* borderWidth = nullptr;
        QSpinBox* radius = nullptr;
        // Image, Flash and the image button.
        PictureControls picture;
        QLineEdit* alt = nullptr;
        QComboBox* windowMode = nullptr;
        QCheckBox* loopMovie = nullptr;
        // Marquee.
        QComboBox* direction = nullptr;
        QToolButton* arrows[4] = {};
        QComboBox* behavior = nullptr;
        QSpinBox* scrollDelay = nullptr;
        QSpinBox* scrollAmount = nullptr;
        QSpinBox* loop = nullptr;
        // Horizontal Rule.
        QSpinBox* ruleSize = nullptr;
        QCheckBox* shading = nullptr;
        TColorButton* ruleColor = nullptr;
        QCheckBox* useImage = nullptr;
        QLineEdit* ruleImage = nullptr;
        QPushButton* ruleBrowse = nullptr;
        // Html Code.
        QCheckBox* noLimit = nullptr;
        // Form.
        QLineEdit* formName = nullptr;
        QComboBox* formTarget = nullptr;
        QLineEdit* action = nullptr;
        QComboBox* method = nullptr;
        QLineEdit* encType = nullptr;
        QComboBox* belongsTo = nullptr;
        QLineEdit* formValue = nullptr;
        QPlainTextEdit* formLines = nullptr;
        QRadioButton* buttonTypes[3] = {};
        QSpinBox* maxLength = nullptr;
        QComboBox* inputType = nullptr;
        QRadioButton* stateOn = nullptr;
        QRadioButton* stateOff = nullptr;
        EntryList options;
        // Bookmark.
        QLineEdit* bookName = nullptr;
        // Plug-In and Parameters.
        QLineEdit* noEmbed = nullptr;
        QLineEdit* pluginAddress = nullptr;
        QCheckBox* hideEmbed = nullptr;
        QCheckBox* autoStart = nullptr;
        QCheckBox* loopPlugIn = nullptr;
        QCheckBox* showControls = nullptr;
        EntryList params;

        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

    // Actions of the buttons, for tests and the menus.
    void browsePicture();
    void browseFlash();
    void browseRule();
    void browsePlugIn();
    void restoreOriginalSize();
    void openFillEffects();

private:
    QWidget* buildGeneral();
    QWidget* buildColors();
    QWidget* buildImage();
    QWidget* buildFlash();
    QWidget* buildMarquee();
    QWidget* buildRule();
    QWidget* buildHtml();
    QWidget* buildForm();
    QWidget* buildBookmark();
    QWidget* buildPlugIn();
    QWidget* buildParameters();
    QWidget* buildPictureRow(QWidget* page, class QFormLayout* form, bool imageButton);
    // "Upload or export file as filename" and its name box (Image, Flash, image button).
    void buildExportNameRows(QWidget* page, class QFormLayout* form);
    EntryList buildEntryList(QWidget* page, const QString& caption, bool options);
    void showValues();
    void updateEnabling();
    void updateFillSwatch();
    void fillEntries(const EntryList& list, const QList<NameValue>& entries);
    QList<NameValue> entries(const EntryList& list) const;
    void editEntry(const EntryList& list, bool options, bool editing);
    QString chooseFile(const QString& filter, const QString& start);
    void btnOkClick();

    const AppContext* m_ctx;
    Controls m_c;
    ComponentProperties m_values;
    ComponentProperties m_accepted;
    XmlDocument m_shapeDoc; // a copy of the shape for the fill effects sample
    XmlElement m_shape;
    QButtonGroup* m_arrowGroup = nullptr;
    EntryEditor m_editEntry;
    bool m_updating = false;
};

// The name the dialog is known by elsewhere.
using TfrmComProperty = TfrmComponentProperty;

// Runs the dialog on a component of page; on OK writes it, then draws a
// shape's new design-time picture or takes a Flash movie's new source. True
// when the component changed. With colorsAndBorders the "Colors and Borders"
// tab is shown first.
bool EditComponentProperties(QWidget* parent, TXMLWebComponent& component, TXMLWebPage& page,
                             const AppContext& ctx, bool colorsAndBorders = false);
