// The "Hyperlink" dialog: kind, address, bookmark, target and title of one
// link, and, for links inside rich text, the link style class with a preview
// of its states. Components use it without the style group. It works on a
// LinkDialogState and gives the stored link on OK.
#pragma once

#include "model/cwLinks.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TFrameCssPreview;
class TMRUManager;
class TXMLWebCssStyle;
class TXMLWebPage;

// What the dialog offers for links made on one page.
struct LinkChoices {
    LinkPageList pages;                   // the site's pages, in page order
    QList<QStringList> bookmarks;         // each page's bookmark names, in page order
    int currentPage = -1;                 // the page the link is made on
    QStringList styles;                   // link style classes
    const TXMLWebCssStyle* css = nullptr; // the site's styles, for the preview
    TMRUManager* recent = nullptr;        // recent addresses, kept on closing
};

// The choices for links on page (nothing but recent for a page outside a
// site). recent may be null.
LinkChoices LinkChoicesOf(const TXMLWebPage& page, TMRUManager* recent);
// The pages and style class names alone.
void LinkChoicesOf(const TXMLWebPage& page, LinkPageList& pages, QStringList& styles);

class TfrmBrowseLink : public QDialog {
    Q_OBJECT
public:
    // textLinkStyle shows the " Text Link Style  " group (links in rich
    // text); without it the dialog is shorter and gives no style.
    TfrmBrowseLink(const LinkChoices& choices, bool textLinkStyle, QWidget* parent = nullptr);
    // A text link's dialog with pages and style classes only.
    TfrmBrowseLink(const LinkPageList& pages, const QStringList& styles, QWidget* parent = nullptr);

    // Opens on a stored link (all fields empty for a new link).
    void SetLink(const TextLink& link);
    // The link the controls give (address composed for page links).
    TextLink Link() const;
    const LinkDialogState& State() const { return m_state; }

    // Runs the dialog on link and gives the edited link back; false when the
    // user cancelled (link is then left as it was).
    static bool Ask(const LinkChoices& choices, bool textLinkStyle, QWidget* parent,
                    TextLink& link);
    static bool Ask(const LinkPageList& pages, const QStringList& styles, QWidget* parent,
                    TextLink& link);

    struct Controls {
        QComboBox* kind = nullptr;
        QComboBox* address = nullptr;
        QComboBox* bookmark = nullptr;
        QComboBox* target = nullptr;
        QLineEdit* title = nullptr;
        QGroupBox* styleGroup = nullptr;
        QComboBox* style = nullptr;
        TFrameCssPreview* preview = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

    void done(int result) override;

private:
    void showState();
    void fillBookmarks();
    void showPreview();
    void onKindChosen(int index);
    void onAddressEdited(const QString& text);
    void onBookmarkEdited(const QString& text);

    LinkChoices m_choices;
    bool m_textLinkStyle;
    LinkDialogState m_state;
    Controls m_c;
    bool m_showing = false;
};
