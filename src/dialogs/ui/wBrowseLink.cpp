/*
 * Builds the choices of the "Hyperlink" dialog from a page's site, and runs the dialog over one
 * LinkDialogState. SetLink loads a stored link into that state through OpenLinkDialog. showState
 * then pushes the state into the controls, with signals blocked and m_showing set. The edit
 * handlers write user changes back into m_state, and a change of kind or address can refill
 * dependent controls. Link composes the result through LinkDialogResultOf, and done stores the
 * typed address among the recent ones for either button.
 */
#include "dialogs/ui/wBrowseLink.h"

#include "app/cwMruManager.h"
#include "app/ui/DialogButtons.h"
#include "graphics/ui/fwCssPreview.h"
#include "model/dwWebCssStyle.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The style group's height: the component version is this much shorter.
constexpr int kStyleGroupHeight = 65;

} // namespace

// With no site only recent is set: pages, bookmarks and styles stay empty and currentPage stays
// -1. The bookmarks list is filled per site page in the same order, so fillBookmarks can index it
// by page number.
LinkChoices LinkChoicesOf(const TXMLWebPage& page, TMRUManager* recent) {
    LinkChoices choices;
    choices.recent = recent;
    const TXMLWebSite* site = page.Site();
    if (!site)
        return choices;
    choices.pages = LinkPagesOf(*site);
    for (int i = 0; i < site->PageCount(); ++i) {
        QStringList names;
        site->PageAt(i)->ListBookmarks(names);
        choices.bookmarks << names;
        // The page is found by address, not by name.
        if (site->PageAt(i) == &page)
            choices.currentPage = i;
    }
    const TXMLWebCssStyle& css = site->CssStyle();
    for (int i = 0; i < css.Count(); ++i)
        choices.styles << css.Item(i)->Name();
    // The pointer refers into the site, so the site must outlive any dialog that uses these
    // choices.
    choices.css = &css;
    return choices;
}

void LinkChoicesOf(const TXMLWebPage& page, LinkPageList& pages, QStringList& styles) {
    const LinkChoices choices = LinkChoicesOf(page, nullptr);
    pages = choices.pages;
    styles = choices.styles;
}

// This passes no bookmarks, no current page, no style sheet and no recent list. Without a style
// sheet showPreview always hides the preview.
TfrmBrowseLink::TfrmBrowseLink(const LinkPageList& pages, const QStringList& styles,
                               QWidget* parent)
    : TfrmBrowseLink(LinkChoices{pages, {}, -1, styles, nullptr, nullptr}, true, parent) {}

TfrmBrowseLink::TfrmBrowseLink(const LinkChoices& choices, bool textLinkStyle, QWidget* parent)
    : QDialog(parent), m_choices(choices), m_textLinkStyle(textLinkStyle) {
    setWindowTitle("Hyperlink");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_c.kind = new QComboBox(this);
    // The index of each item is cast to LinkKind in onKindChosen and set from int(m_state.kind),
    // so this order must match the enum's values.
    m_c.kind->addItems({"", "A Page in My Site", "Another Web Site", "An Email Address", "Ftp"});
    m_c.address = new QComboBox(this);
    m_c.address->setMinimumWidth(260);
    m_c.bookmark = new QComboBox(this);
    m_c.bookmark->setEditable(true);
    m_c.target = new QComboBox(this);
    m_c.target->setEditable(true);
    m_c.target->addItems({"", "_blank", "_parent", "_self", "_top"});
    m_c.title = new QLineEdit(this);
    form->addRow("Link to:", m_c.kind);
    form->addRow("Address:", m_c.address);
    form->addRow("Bookmark:", m_c.bookmark);
    form->addRow("Target:", m_c.target);
    form->addRow("Title:", m_c.title);
    layout->addLayout(form);

    m_c.styleGroup = new QGroupBox(" Text Link Style  ", this);
    auto* styleLayout = new QHBoxLayout(m_c.styleGroup);
    m_c.style = new QComboBox(m_c.styleGroup);
    // The empty first item stands for "no style"; empty names in the list are skipped so there is
    // only one blank entry.
    m_c.style->addItem(QString());
    for (const QString& s : m_choices.styles)
        if (!s.isEmpty())
            m_c.style->addItem(s);
    m_c.preview = new TFrameCssPreview(m_c.styleGroup);
    // 65 - 20 leaves a preview at least 45 pixels high.
    m_c.preview->setMinimumHeight(kStyleGroupHeight - 20);
    styleLayout->addWidget(m_c.style);
    styleLayout->addWidget(m_c.preview, 1);
    layout->addWidget(m_c.styleGroup);
    // With the group hidden the style stays blank; SetLink and Link also drop the style in that
    // case.
    if (!m_textLinkStyle) {
        m_c.styleGroup->hide();
        m_c.style->setCurrentIndex(0);
    }

    QDialogButtonBox* buttons = NewOkCancelButtons(this, m_c.ok, m_c.cancel);
    layout->addWidget(buttons);

    connect(m_c.kind, &QComboBox::currentIndexChanged, this, &TfrmBrowseLink::onKindChosen);
    connect(m_c.address, &QComboBox::currentTextChanged, this, &TfrmBrowseLink::onAddressEdited);
    connect(m_c.bookmark, &QComboBox::currentTextChanged, this, &TfrmBrowseLink::onBookmarkEdited);
    connect(m_c.target, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { m_state.target = t; });
    connect(m_c.title, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_state.title = t; });
    connect(m_c.style, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (m_showing)
            return;
        m_state.style = t;
        showPreview();
    });
    // The controls show a consistent empty link until Ask or a caller gives the real one.
    SetLink(TextLink());
}

bool TfrmBrowseLink::Ask(const LinkChoices& choices, bool textLinkStyle, QWidget* parent,
                         TextLink& link) {
    TfrmBrowseLink dialog(choices, textLinkStyle, parent);
    dialog.SetLink(link);
    // The link is assigned only on Accepted, so a cancel leaves the caller's link untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    link = dialog.Link();
    return true;
}

bool TfrmBrowseLink::Ask(const LinkPageList& pages, const QStringList& styles, QWidget* parent,
                         TextLink& link) {
    return Ask(LinkChoices{pages, {}, -1, styles, nullptr, nullptr}, true, parent, link);
}

void TfrmBrowseLink::SetLink(const TextLink& link) {
    OpenLinkDialog(m_state, link.url, link.target, m_textLinkStyle ? link.style : QString(),
                   link.title, m_choices.pages);
    showState();
}

TextLink TfrmBrowseLink::Link() const {
    const LinkDialogResult r = LinkDialogResultOf(m_state, m_choices.pages);
    return TextLink{r.address, r.target, m_textLinkStyle ? r.style : QString(), r.title};
}

void TfrmBrowseLink::done(int result) {
    // Either button keeps a typed address among the recent ones.
    if (m_choices.recent) {
        // Both OK and Cancel pass through done, so a typed address is remembered either way.
        const QString recent = LinkDialogRecentAddress(m_state);
        if (!recent.isEmpty())
            m_choices.recent->Add(recent);
    }
    QDialog::done(result);
}

void TfrmBrowseLink::showState() {
    m_showing = true;
    // The blockers and m_showing keep the handlers from writing half-refilled controls back into
    // m_state.
    const QSignalBlocker b1(m_c.kind), b2(m_c.address), b3(m_c.bookmark), b4(m_c.target),
        b5(m_c.title), b6(m_c.style);
    m_c.kind->setCurrentIndex(int(m_state.kind));
    m_c.address->clear();
    if (m_state.addressIsPageList) {
        m_c.address->setEditable(false);
        for (const LinkPage& p : m_choices.pages)
            m_c.address->addItem(p.name);
        // MatchFixedString compares without regard to case; an address naming no page leaves no
        // page selected, at index -1.
        m_c.address->setCurrentIndex(m_c.address->findText(m_state.address, Qt::MatchFixedString));
    } else {
        m_c.address->setEditable(true);
        if (m_choices.recent)
            m_c.address->addItems(m_choices.recent->Items());
        m_c.address->setEditText(m_state.address);
    }
    // This runs after the address is filled so that, for page links, the address combo's current
    // index is already the chosen page.
    fillBookmarks();
    m_c.bookmark->setEnabled(m_state.bookmarkEnabled);
    m_c.target->setEditText(m_state.target);
    m_c.target->setEnabled(m_state.targetEnabled);
    m_c.title->setText(m_state.title);
    int style = m_c.style->findText(m_state.style);
    // The style lookup is case-sensitive; an empty style is not added and falls to the blank item
    // at index 0.
    if (style < 0 && !m_state.style.isEmpty()) {
        // A class no longer in the style sheet is kept, not silently dropped.
        m_c.style->addItem(m_state.style);
        style = m_c.style->count() - 1;
    }
    m_c.style->setCurrentIndex(std::max(style, 0));
    m_showing = false;
    // This runs after m_showing is cleared, so the preview follows the style that was just shown.
    showPreview();
}

// The bookmarks of the chosen page for page links, else of the page the link
// is made on.
void TfrmBrowseLink::fillBookmarks() {
    const QSignalBlocker block(m_c.bookmark);
    m_c.bookmark->clear();
    m_c.bookmark->addItem(QString());
    int page = m_choices.currentPage;
    // The address combo lists m_choices.pages in the same page order as bookmarks, so its index
    // selects that page's bookmarks. Index -1 leaves only the blank item.
    if (m_state.kind == LinkKind::Page)
        page = m_c.address->currentIndex();
    if (page >= 0 && page < m_choices.bookmarks.size())
        for (const QString& name : m_choices.bookmarks[page])
            if (!name.isEmpty())
                m_c.bookmark->addItem(name);
    // The text is set after the refill so a typed bookmark that is not in the list survives.
    m_c.bookmark->setEditText(m_state.bookmark);
}

void TfrmBrowseLink::showPreview() {
    if (!m_c.preview)
        return;
    const TXMLWebCssStyle* css = m_choices.css;
    for (int i = 0; css && i < css->Count(); ++i) {
        // Names are matched ignoring case, so "Nav" previews the class "nav".
        if (css->Item(i)->Name().compare(m_state.style, Qt::CaseInsensitive) == 0) {
            m_c.preview->ShowStyle(*css->Item(i));
            m_c.preview->setVisible(true);
            return;
        }
    }
    // No style chosen (or none known): nothing to show.
    m_c.preview->setVisible(false);
}

void TfrmBrowseLink::onKindChosen(int index) {
    if (m_showing || index < 0)
        return;
    // A new kind can switch the address between the page list and free text, so the whole form is
    // redrawn.
    SelectLinkKind(m_state, LinkKind(index));
    showState();
}

void TfrmBrowseLink::onAddressEdited(const QString& text) {
    if (m_showing)
        return;
    m_state.address = text;
    // Another page offers its own bookmarks.
    if (m_state.kind == LinkKind::Page)
        fillBookmarks();
}

void TfrmBrowseLink::onBookmarkEdited(const QString& text) {
    if (m_showing)
        return;
    // ChangeLinkBookmark can rewrite the address; a free-text address is shown again without
    // firing onAddressEdited, while a page selection is left as it is.
    ChangeLinkBookmark(m_state, text);
    if (!m_state.addressIsPageList) {
        const QSignalBlocker block(m_c.address);
        m_c.address->setEditText(m_state.address);
    }
}
