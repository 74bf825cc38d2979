// The hyperlink dialog of the text and table editors: kind, address,
// bookmark, target, title and link style class of one text link. It works on
// a LinkDialogState and gives the stored link on OK.
#pragma once

#include "model/cwLinks.h"

#include <QDialog>
#include <QStringList>

class TXMLWebPage;
class QComboBox;
class QLineEdit;
class QPushButton;

// What the dialog offers for links on page: the site's pages and its style
// class names (both empty for a page outside a site).
void LinkChoicesOf(const TXMLWebPage& page, LinkPageList& pages, QStringList& styles);

class TfrmTextLink : public QDialog {
    Q_OBJECT
public:
    // pages: the site's pages for page links; styles: the link style class
    // names offered besides '' (none).
    TfrmTextLink(const LinkPageList& pages, const QStringList& styles, QWidget* parent = nullptr);

    // Opens on a stored link (all fields empty for a new link).
    void SetLink(const TextLink& link);
    // The link the controls give (address composed for page links).
    TextLink Link() const;
    const LinkDialogState& State() const { return m_state; }

    // Runs the dialog on link and gives the edited link back; false when the
    // user cancelled (link is then left as it was).
    static bool Ask(const LinkPageList& pages, const QStringList& styles, QWidget* parent,
                    TextLink& link);

    struct Controls {
        QComboBox* kind = nullptr;
        QComboBox* address = nullptr;
        QLineEdit* bookmark = nullptr;
        QComboBox* target = nullptr;
        QLineEdit* title = nullptr;
        QComboBox* style = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

private:
    void showState();
    void onKindChosen(int index);
    void onAddressEdited(const QString& text);
    void onBookmarkEdited(const QString& text);

    LinkPageList m_pages;
    LinkDialogState m_state;
    Controls m_c;
    bool m_showing = false;
};
