// The "Predefined JavaScript " dialog: the script library as a tree (library
// mode) or one script component (edit mode), the page of settings of the
// effect's kind, and a live preview of the effect in the browser engine.
// It writes only the library entry (the dialog's own copy of js.dat in
// memory) or the component it was given, and only on OK.
#pragma once

#include "app/AppSettings.h"
#include "dialogs/ScriptLibrary.h"
#include "model/dwWebComponent.h"

#include <QDialog>
#include <QStringList>
#include <QWebEnginePage>

#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWebEngineView;
class TColorButton;
class TXMLWebPage;

// The preview's page: it stays on the preview file (links in an effect do
// not lead away, no window opens) and keeps what the effect wrote to the
// console.
class TScriptPreviewPage : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;
    const QStringList& consoleMessages() const { return m_console; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override;

private:
    QStringList m_console;
};

class TfrmEditorJavaScript : public QDialog {
    Q_OBJECT
public:
    // The link dialog of the "Hyperlink" button: edits url and target; true
    // on OK. Without one the button is disabled.
    using LinkEditor = std::function<bool(QWidget*, QString& url, QString& target)>;

    // workFolder receives the preview page and the preview pictures;
    // settings gives and keeps the last picture folder. Both outlive the
    // dialog.
    TfrmEditorJavaScript(const QString& workFolder, AppSettings& settings,
                         QWidget* parent = nullptr);
    ~TfrmEditorJavaScript() override;

    // Library mode: the library file's entries in the tree, the first one
    // selected (none when the file is missing).
    void LoadLibrary(const QString& libraryPath);
    // Edit mode: the tree hidden, the component adapted; libraryPath names
    // the library whose picture "Default Image" returns to.
    void LoadComponent(TXMLWebComponent& c, const QString& libraryPath);
    void SetLinkEditor(LinkEditor editor);

    bool LibraryMode() const { return m_libraryMode; }
    // Library mode after OK: the chosen entry's attributes, for a new
    // component.
    QList<QPair<QString, QString>> ChosenAttributes() const;
    // Edit mode after OK: whether the component's attributes changed.
    bool ComponentChanged() const { return m_changed; }

    // What the controls hold, and setting them as a user would (the preview
    // follows).
    ScriptSettings Values() const;
    void SetValues(const ScriptSettings& values);
    // The adapted template the preview shows last.
    QString PreviewCode() const { return m_previewCode; }
    QString PreviewPath() const;
    TScriptPreviewPage* PreviewPage() const { return m_page; }
    // Selects the library entry of that index (library mode).
    void SelectEntry(int index);

    // Browse: the picture dialog; the chosen path goes into the path box.
    void browsePicture();
    // Hyperlink: the link dialog on the current address and target.
    void editLink();

    struct Controls {
        QTreeWidget* tree = nullptr;
        QLabel* nameLabel = nullptr; // edit mode: "Predefined Java Script: " + name
        QWebEngineView* preview = nullptr;
        QGroupBox* pageBox = nullptr; // titled by the kind's page
        QStackedWidget* pages = nullptr;
        QLabel* note = nullptr;
        QLineEdit* text = nullptr;
        QComboBox* font = nullptr;
        QComboBox* fontColor = nullptr;
        QComboBox* fontSize = nullptr;
        QLineEdit* imagePath = nullptr; // "Image" page
        QPushButton* imageBrowse = nullptr;
        TColorButton* colorSlots[7] = {};
        QLineEdit* linkImagePath = nullptr; // "LinkImage" page
        QPushButton* linkImageBrowse = nullptr;
        QPushButton* hyperlink = nullptr;
        QRadioButton* lightToBlur = nullptr;
        QRadioButton* blurToLight = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

private:
    void buildPages();
    void entrySelected();
    // Shows the component's settings (fromControls: the first preview from
    // the controls, else with the defaults).
    void showComponent(bool fromControls);
    void fillControls(const ScriptSettings& s);
    void rebuildPreview(bool fromControls);
    void controlChanged();
    void highlightChosen();
    void btnOkClick();
    QLineEdit* pathBox() const;

    QString m_workFolder;
    AppSettings* m_settings;
    Controls m_c;
    TScriptLibrary m_library;
    // The entry (library mode) or component (edit mode) being adapted.
    TXMLWebComponent m_entry;
    TXMLWebComponent* m_component = nullptr;
    bool m_libraryMode = true;
    bool m_busy = false;
    bool m_changed = false;
    QString m_linkUrl;
    QString m_linkType;
    QStringList m_colors;
    QString m_previewCode;
    TScriptPreviewPage* m_page = nullptr;
    LinkEditor m_linkEditor;
};

// Edit mode on a script component, as the edit command runs it; true when
// OK changed the component (for a link-image script its size follows its
// picture).
bool EditScriptComponent(QWidget* parent, TXMLWebComponent& c, TXMLWebPage& page, AppContext& ctx);
// Library mode; on OK the new component takes every attribute of the chosen
// entry. False when cancelled.
bool ChooseLibraryScript(QWidget* parent, TXMLWebComponent& component, TXMLWebPage& page,
                         AppContext& ctx);
