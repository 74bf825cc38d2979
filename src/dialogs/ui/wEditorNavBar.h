// The navigation bar editor "Navigation Bar": buttons with captions and
// links, font, caption colours, layout, spacing, pictures and sound of one
// bar, with a live preview in which the button under the mouse shows its
// mouse-over look.
#pragma once

#include "app/AppSettings.h"
#include "graphics/cwNavBar.h"
#include "model/cwLinks.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TColorButton;
class TCssColorButton;
class TNavPreviewBox;
class TXMLWebComponent;
class TXMLWebSite;

class TfrmEditorNavBar : public QDialog {
    Q_OBJECT
public:
    // The bar starts as a new bar over the site's pages. ctx gives the
    // component folder (style library), the picture cache and the sound
    // folder; it must outlive the dialog.
    TfrmEditorNavBar(const TXMLWebSite& site, const AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmEditorNavBar() override;

    // Reads an existing bar from its component.
    void Load(const TXMLWebComponent& component);
    // Applies a chosen style variant (an element of the style library).
    void ApplyVariant(const XmlElement& variant);
    // The "&Style" button reads "&Back" while a bar is being inserted.
    void SetInserting(bool inserting);

    TNavBar& Bar() { return m_bar; }
    const TNavBar& Bar() const { return m_bar; }
    int SelectedButton() const;
    void SelectButton(int index);

    // The recent addresses offered for web links; the confirmed address is
    // added on OK. Null: no list.
    void SetRecentUrls(QStringList* list);

    // Runs the style chooser (the modal dialog unless replaced); returns the
    // chosen variant or a null element. It receives the last design and
    // variant to preselect.
    using StyleChooser = std::function<XmlElement(const QString& design, const QString& id)>;
    void setStyleChooser(StyleChooser chooser) { m_chooser = std::move(chooser); }

    // The commands of the buttons.
    void AddButton();
    void DeleteButton();
    void MoveButtonUp();
    void MoveButtonDown();
    void ChooseStyle();

    struct Controls {
        QListWidget* buttons = nullptr;
        QLineEdit* caption = nullptr;
        QPushButton* add = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* up = nullptr;
        QPushButton* down = nullptr;
        QComboBox* linkKind = nullptr;
        QComboBox* pageList = nullptr; // the link box for kind 1
        QComboBox* address = nullptr;  // the editable link box of the other kinds
        QLineEdit* bookmark = nullptr;
        QComboBox* target = nullptr;
        QComboBox* font = nullptr;
        QSpinBox* fontSize = nullptr;
        QToolButton* bold = nullptr;
        QToolButton* italic = nullptr;
        QToolButton* underline = nullptr;
        TColorButton* fontColor = nullptr;
        TCssColorButton* activeColor = nullptr; // shows the caption colour while unset
        QRadioButton* vertical = nullptr;
        QRadioButton* horizontal = nullptr;
        QSpinBox* spacing = nullptr;
        QLineEdit* normalPicture = nullptr;
        QLineEdit* overPicture = nullptr;
        QLineEdit* sound = nullptr;
        QPushButton* browseNormal = nullptr;
        QPushButton* browseOver = nullptr;
        QPushButton* browseSound = nullptr;
        QPushButton* style = nullptr;
        QScrollArea* scroll = nullptr;
        TNavPreviewBox* preview = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }
    const LinkDialogState& LinkState() const { return m_link; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildButtonsPage();
    QWidget* buildLookPage();
    QWidget* buildPicturesPage();
    void fillControls();
    void fillButtonList();
    void showButtonLink();
    void showLinkState();
    void linkChanged();
    void onKindChosen(int index);
    void onButtonChosen(int row);
    void onCaptionEdited(const QString& text);
    void fontChanged();
    void layoutChanged();
    void relayout();
    void browseNormal();
    void browseOver();
    void browseSound();
    void btnOkClick();

    const TXMLWebSite* m_site;
    const AppContext* m_ctx;
    LinkPageList m_pages;
    TNavBar m_bar;
    Controls m_c;
    LinkDialogState m_link;
    QStringList* m_recent = nullptr;
    StyleChooser m_chooser;
    QString m_designName;
    QString m_variantId;
    bool m_inserting = false;
    bool m_loading = false;
};

// The preview box of the bar editor.
class TNavPreviewBox : public QWidget {
    Q_OBJECT
public:
    explicit TNavPreviewBox(TNavBar& bar, QWidget* parent = nullptr);
    void Relayout();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    TNavBar* m_bar;
};

// Edits the bar of component: the editor over the component's bar; on OK the
// bar is written into the component, its pictures rendered into the work
// folder and the base path stored in "preview". True when OK was chosen.
bool EditNavigationBar(QWidget* parent, TXMLWebComponent& component, TXMLWebSite& site,
                       AppContext& ctx);
