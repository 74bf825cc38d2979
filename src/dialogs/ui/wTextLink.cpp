/*
 * Lets the user edit one text link through a LinkDialogState that the dialog keeps in m_state.
 * Edits in the controls are written into that state by the handlers. A change of link kind goes
 * through SelectLinkKind and then redraws every control from the state in showState. Link composes
 * the result with LinkDialogResultOf, and Ask wraps construction, SetLink, exec and Link for
 * callers.
 */
#include "dialogs/ui/wTextLink.h"

#include "app/ui/DialogButtons.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Both lists are cleared first, so a page without a site yields two empty lists; style names keep
// the order of the site's CSS items.
void LinkChoicesOf(const TXMLWebPage& page, LinkPageList& pages, QStringList& styles) {
    pages.clear();
    styles.clear();
    if (const TXMLWebSite* site = page.Site()) {
        pages = LinkPagesOf(*site);
        const TXMLWebCssStyle& css = site->CssStyle();
        for (int i = 0; i < css.Count(); ++i)
            styles << css.Item(i)->Name();
    }
}

TfrmTextLink::TfrmTextLink(const LinkPageList& pages, const QStringList& styles, QWidget* parent)
    : QDialog(parent), m_pages(pages) {
    setWindowTitle("Hyperlink");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_c.kind = new QComboBox(this);
    // Combo indexes are cast to and from LinkKind in showState and onKindChosen, so the order of
    // these entries must match that enum, starting with the blank one at index 0.
    m_c.kind->addItems({"", "A Page in My Site", "Another Web Site", "An Email Address", "Ftp"});
    m_c.address = new QComboBox(this);
    m_c.address->setMinimumWidth(260);
    m_c.bookmark = new QLineEdit(this);
    m_c.target = new QComboBox(this);
    m_c.target->setEditable(true);
    m_c.target->addItems({"", "_blank", "_parent", "_self", "_top"});
    m_c.title = new QLineEdit(this);
    m_c.style = new QComboBox(this);
    // Index 0 is the blank entry for no style, and blank names from the list are skipped so it
    // stays the only blank one.
    m_c.style->addItem(QString());
    for (const QString& s : styles)
        if (!s.isEmpty())
            m_c.style->addItem(s);
    form->addRow("Link to:", m_c.kind);
    form->addRow("Address:", m_c.address);
    form->addRow("Bookmark:", m_c.bookmark);
    form->addRow("Target:", m_c.target);
    form->addRow("Title:", m_c.title);
    form->addRow(" Text Link Style  ", m_c.style);
    layout->addLayout(form);

    QDialogButtonBox* buttons = NewOkCancelButtons(this, m_c.ok, m_c.cancel);
    layout->addWidget(buttons);

    connect(m_c.kind, &QComboBox::currentIndexChanged, this, &TfrmTextLink::onKindChosen);
    connect(m_c.address, &QComboBox::currentTextChanged, this, &TfrmTextLink::onAddressEdited);
    connect(m_c.bookmark, &QLineEdit::textEdited, this, &TfrmTextLink::onBookmarkEdited);
    connect(m_c.target, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { m_state.target = t; });
    connect(m_c.title, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_state.title = t; });
    connect(m_c.style, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { m_state.style = t; });
    // Starts from an empty link so that m_state and the controls agree even if SetLink is never
    // called.
    SetLink(TextLink());
}

bool TfrmTextLink::Ask(const LinkPageList& pages, const QStringList& styles, QWidget* parent,
                       TextLink& link) {
    TfrmTextLink dialog(pages, styles, parent);
    dialog.SetLink(link);
    // On cancel link is not touched; it is overwritten only after the dialog is accepted.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    link = dialog.Link();
    return true;
}

void TfrmTextLink::SetLink(const TextLink& link) {
    OpenLinkDialog(m_state, link.url, link.target, link.style, link.title, m_pages);
    showState();
}

TextLink TfrmTextLink::Link() const {
    const LinkDialogResult r = LinkDialogResultOf(m_state, m_pages);
    return TextLink{r.address, r.target, r.style, r.title};
}

void TfrmTextLink::showState() {
    m_showing = true;
    // Signals are blocked and m_showing is set for the whole redraw, so the clear and setText
    // calls below do not reach the handlers and overwrite m_state with half-filled controls.
    const QSignalBlocker b1(m_c.kind), b2(m_c.address), b3(m_c.bookmark), b4(m_c.target),
        b5(m_c.title), b6(m_c.style);
    m_c.kind->setCurrentIndex(int(m_state.kind));
    m_c.address->clear();
    // For page links the address is a fixed list of page names. MatchFixedString compares without
    // case, and an address not in the list leaves no item selected (index -1).
    if (m_state.addressIsPageList) {
        m_c.address->setEditable(false);
        for (const LinkPage& p : m_pages)
            m_c.address->addItem(p.name);
        m_c.address->setCurrentIndex(m_c.address->findText(m_state.address, Qt::MatchFixedString));
    } else {
        m_c.address->setEditable(true);
        m_c.address->setEditText(m_state.address);
    }
    m_c.bookmark->setText(m_state.bookmark);
    m_c.bookmark->setEnabled(m_state.bookmarkEnabled);
    m_c.target->setEditText(m_state.target);
    m_c.target->setEnabled(m_state.targetEnabled);
    m_c.title->setText(m_state.title);
    int style = m_c.style->findText(m_state.style);
    if (style < 0 && !m_state.style.isEmpty()) {
        // A class no longer in the style sheet is kept, not silently dropped.
        m_c.style->addItem(m_state.style);
        style = m_c.style->count() - 1;
    }
    // An empty stored style matches the blank first entry, and max keeps the index at 0 if nothing
    // matched. For example, a stored class "nav" that is absent from the list is appended and
    // selected as the last item.
    m_c.style->setCurrentIndex(std::max(style, 0));
    m_showing = false;
}

void TfrmTextLink::onKindChosen(int index) {
    // index is -1 when the combo has no current item, and that case is ignored.
    if (m_showing || index < 0)
        return;
    SelectLinkKind(m_state, LinkKind(index));
    showState();
}

// Fires both when an editable address is typed into and when a page name is picked from the list.
void TfrmTextLink::onAddressEdited(const QString& text) {
    if (!m_showing)
        m_state.address = text;
}

void TfrmTextLink::onBookmarkEdited(const QString& text) {
    if (m_showing)
        return;
    ChangeLinkBookmark(m_state, text);
    // ChangeLinkBookmark may rewrite the address, so a free-text address is written back with the
    // address combo blocked. This keeps onAddressEdited from storing the same text again. A page
    // list is left as it is.
    if (!m_state.addressIsPageList) {
        const QSignalBlocker block(m_c.address);
        m_c.address->setEditText(m_state.address);
    }
}
