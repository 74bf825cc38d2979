// The "Text Link Style Sheet" dialog: the site's link styles, added, edited,
// renamed, removed and imported on a private copy that OK writes back.
#pragma once

#include "app/AppSettings.h"
#include "model/dwWebCssStyle.h"

#include <QDialog>

#include <functional>
#include <memory>

class QGroupBox;
class QListWidget;
class QPushButton;
class TFrameCssPreview;
class TXMLWebSite;

class TfrmCssEditor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCssEditor(QWidget* parent = nullptr);
    ~TfrmCssEditor() override;

    // Makes the working copy of sheet, lists it and shows the first style.
    void Open(const TXMLWebCssStyle& sheet);
    // The working copy (written back by the caller after OK).
    const TXMLWebCssStyle& Working() const { return *m_working; }

    // The style dialog; true when it wrote the style. The modal dialog unless
    // replaced.
    using StyleEditor = std::function<bool(TXMLWebCssObject& style, const QString& caption)>;
    void setStyleEditor(StyleEditor editor) { m_styleEditor = std::move(editor); }
    // The file to import is chosen through ChooseOpenFile, starting here.
    void setImportFolder(const QString& folder) { m_importFolder = folder; }

    // The commands of the buttons.
    void AddStyle();
    void RemoveStyle();
    void EditStyle();
    void RenameStyle(); // starts the in-place edit of the selected name
    void ImportStyles();
    // Ends an in-place rename of row with text: checks the name and sets it,
    // or tells why not and keeps the old one. True when the name was set.
    bool CommitRename(int row, const QString& text);

    int SelectedRow() const;
    void SelectRow(int row);

    struct Controls {
        QListWidget* list = nullptr;
        QPushButton* add = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* edit = nullptr;
        QPushButton* rename = nullptr;
        QPushButton* import = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
        QGroupBox* previewGroup = nullptr;
        TFrameCssPreview* preview = nullptr;
    };
    const Controls& controls() const { return m_c; }

private:
    void fillList();
    void showSelected();
    void updateButtons();
    QString pickImportFile();

    Controls m_c;
    std::unique_ptr<TXMLWebCssStyle> m_working;
    StyleEditor m_styleEditor;
    QString m_importFolder;
};

// Runs the dialog over the site's style sheet; on OK the sheet is replaced by
// the edited copy. True when that changed it.
bool EditLinkStyles(QWidget* parent, TXMLWebSite& site, const AppContext& ctx);
