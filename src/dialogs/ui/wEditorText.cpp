/*
 * Runs the modal text editor for one web component: the constructor builds a rich-text edit bound
 * to m_doc, the actions, two toolbars and OK/Cancel. LoadComponent then fills m_doc from the
 * component and the page's colours. Every formatting command goes through applyToCaret, which
 * edits via a copy of the caret's cursor and then refreshes the toolbar. updateToolbar reads the
 * format at the caret back into the controls, and m_updating keeps that refresh from feeding
 * changes back into the text. OK stores m_doc into the component and records whether any of its
 * three stored attributes changed.
 */
#include "dialogs/ui/wEditorText.h"

#include "app/ui/ColorButton.h"
#include "dialogs/ui/wInsertSymbol.h"
#include "dialogs/ui/wBrowseLink.h"
#include "model/dwWebComponent.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "richtext/RichTextComponent.h"
#include "richtext/ui/wRichTextEdit.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Sizes offered in the size box, as text because ApplyFontSize takes the box's text; the box is
// editable, so other values can also be typed.
const char* const kSizes[] = {"6",  "7",  "8",  "9",  "10", "11", "12", "14", "16",
                              "18", "20", "22", "24", "26", "28", "36", "48", "72"};

// Builds an opaque QColor from the red, green and blue parts of a TColor.
QColor ToQColor(TColor c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

} // namespace

TfrmEditorText::TfrmEditorText(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Text Editor");
    // The window is modal and cannot be minimised.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // The layout must exist before buildActions, which takes it back through layout() to install
    // the menu bar.
    auto* layout = new QVBoxLayout(this);

    // The context menu is rebuilt on each request through createContextMenu, so the link actions
    // are enabled for the caret's position at that moment.
    auto* edit = new TRichTextEdit(m_doc, this);
    edit->setContextMenuMaker([this] { return createContextMenu(); });
    m_c.edit = edit;
    m_doc.setStyles(m_doc.styles());

    buildActions();
    buildToolbar();
    layout->addWidget(m_c.toolbar);
    layout->addWidget(m_paragraphBar);
    layout->addWidget(m_c.edit, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_c.ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    m_c.cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    connect(m_c.ok, &QPushButton::clicked, this, &TfrmEditorText::btnOkClick);
    connect(m_c.cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Both caret moves and format changes refresh the toolbar; a selection change only needs the
    // link actions updated.
    connect(m_c.edit, &QTextEdit::cursorPositionChanged, this, &TfrmEditorText::updateToolbar);
    connect(m_c.edit, &QTextEdit::currentCharFormatChanged, this, &TfrmEditorText::updateToolbar);
    connect(m_c.edit, &QTextEdit::selectionChanged, this, &TfrmEditorText::updateLinkActions);

    // Default link dialog built from the pages and link styles that LoadComponent gathers;
    // EditTextComponent replaces it through setLinkAsker.
    m_askLink = [this](TextLink& link) {
        return TfrmBrowseLink::Ask(m_pages, m_linkStyles, this, link);
    };
    // Default symbol dialog; it fails on Cancel or empty text, and otherwise only the first
    // character of the text is inserted.
    m_askSymbol = [this](QChar& symbol, QString& font, int& charset) {
        TfrmInsertSymbol dialog(this);
        if (dialog.exec() != QDialog::Accepted || dialog.Text().isEmpty())
            return false;
        symbol = dialog.Text().at(0);
        font = dialog.FontName();
        // a Unicode character keeps the default set of its font
        charset = dialog.Charset() == kUnicodeCharset ? kDefaultCharset : dialog.Charset();
        return true;
    };
    resize(640, 420);
    updateToolbar();
}

TfrmEditorText::~TfrmEditorText() {
    // The editor shows m_doc's document, which goes before the child widgets.
    delete m_c.edit;
    m_c.edit = nullptr;
}

// The tip becomes the icon text, which the text-only toolbars show, e.g. "B" for Bold; an empty
// tip keeps the icon text Qt derives from the menu text. Registering the action on the dialog lets
// its shortcut work without a menu being open.
QAction* TfrmEditorText::addAction(const QString& text, const QString& tip, bool checkable) {
    auto* action = new QAction(text, this);
    if (!tip.isEmpty())
        action->setIconText(tip);
    action->setCheckable(checkable);
    QWidget::addAction(action);
    return action;
}

// Any change asked for while updateToolbar is syncing the controls is dropped, so a refresh can
// never edit the text. The cursor is set back so the edit keeps the new selection and format, and
// the toolbar is refreshed to show the result.
template <typename Fn> void TfrmEditorText::applyToCaret(Fn fn) {
    if (m_updating)
        return;
    QTextCursor cursor = m_c.edit->textCursor();
    fn(cursor);
    m_c.edit->setTextCursor(cursor);
    m_c.edit->setFocus();
    updateToolbar();
}

void TfrmEditorText::buildActions() {
    QTextEdit* e = m_c.edit;
    m_c.cut = addAction("C&ut", "Cut", false);
    m_c.cut->setShortcut(QKeySequence("Ctrl+X"));
    m_c.copy = addAction("&Copy", "Copy", false);
    m_c.copy->setShortcut(QKeySequence("Ctrl+C"));
    m_c.paste = addAction("&Paste", "Paste", false);
    m_c.paste->setShortcut(QKeySequence("Ctrl+V"));
    m_c.selectAll = addAction("Select &All", "", false);
    m_c.selectAll->setShortcut(QKeySequence("Ctrl+A"));
    m_c.undo = addAction("&Undo", "Undo", false);
    m_c.undo->setShortcut(QKeySequence("Ctrl+Z"));
    m_c.redo = addAction("&Redo", "Redo", false);
    m_c.redo->setShortcut(QKeySequence("Ctrl+Y"));
    // Shortcuts fire only while focus is in the dialog or one of its children.
    for (QAction* a : {m_c.cut, m_c.copy, m_c.paste, m_c.selectAll, m_c.undo, m_c.redo})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_c.cut, &QAction::triggered, e, &QTextEdit::cut);
    connect(m_c.copy, &QAction::triggered, e, &QTextEdit::copy);
    connect(m_c.paste, &QAction::triggered, e, &QTextEdit::paste);
    connect(m_c.selectAll, &QAction::triggered, e, &QTextEdit::selectAll);
    connect(m_c.undo, &QAction::triggered, e, &QTextEdit::undo);
    connect(m_c.redo, &QAction::triggered, e, &QTextEdit::redo);
    // These actions follow the edit's own undo, redo and selection state; they start disabled
    // because those signals fire only on change.
    connect(e, &QTextEdit::undoAvailable, m_c.undo, &QAction::setEnabled);
    connect(e, &QTextEdit::redoAvailable, m_c.redo, &QAction::setEnabled);
    connect(e, &QTextEdit::copyAvailable, m_c.cut, &QAction::setEnabled);
    connect(e, &QTextEdit::copyAvailable, m_c.copy, &QAction::setEnabled);
    m_c.undo->setEnabled(false);
    m_c.redo->setEnabled(false);
    m_c.cut->setEnabled(false);
    m_c.copy->setEnabled(false);

    m_c.bold = addAction("&Bold", "B", true);
    m_c.italic = addAction("&Italic", "I", true);
    m_c.underline = addAction("&Underline", "U", true);
    m_c.strike = addAction("&Strikeout", "S", true);
    m_c.subscript = addAction("Su&bscript", "x\u2082", true);
    m_c.superscript = addAction("Su&perscript", "x\u00B2", true);
    // Each style action's label is drawn in the style it applies.
    QFont boldFont = m_c.bold->font();
    boldFont.setBold(true);
    m_c.bold->setFont(boldFont);
    QFont italicFont = m_c.italic->font();
    italicFont.setItalic(true);
    m_c.italic->setFont(italicFont);
    QFont underlineFont = m_c.underline->font();
    underlineFont.setUnderline(true);
    m_c.underline->setFont(underlineFont);
    QFont strikeFont = m_c.strike->font();
    strikeFont.setStrikeOut(true);
    m_c.strike->setFont(strikeFont);
    connect(m_c.bold, &QAction::triggered, this,
            [this](bool on) { applyToCaret([on](QTextCursor& c) { ApplyBold(c, on); }); });
    connect(m_c.italic, &QAction::triggered, this,
            [this](bool on) { applyToCaret([on](QTextCursor& c) { ApplyItalic(c, on); }); });
    connect(m_c.underline, &QAction::triggered, this,
            [this](bool on) { applyToCaret([on](QTextCursor& c) { ApplyUnderline(c, on); }); });
    connect(m_c.strike, &QAction::triggered, this, [this](bool on) {
        applyToCaret([on](QTextCursor& c) {
            QTextCharFormat f;
            f.setFontStrikeOut(on);
            c.mergeCharFormat(f);
        });
    });
    // Unchecking subscript or superscript returns the text to normal alignment, not to the other
    // raised or lowered state.
    connect(m_c.subscript, &QAction::triggered, this, [this](bool on) {
        applyToCaret([on](QTextCursor& c) {
            ApplyVAlign(c, on ? RichVAlign::Lowered : RichVAlign::Normal);
        });
    });
    connect(m_c.superscript, &QAction::triggered, this, [this](bool on) {
        applyToCaret(
            [on](QTextCursor& c) { ApplyVAlign(c, on ? RichVAlign::Raised : RichVAlign::Normal); });
    });

    // The group is exclusive, so checking one alignment unchecks the others, matching a paragraph
    // having exactly one alignment.
    auto* alignGroup = new QActionGroup(this);
    m_c.alignLeft = addAction("Align &Left", "Left", true);
    m_c.alignCenter = addAction("&Center", "Center", true);
    m_c.alignRight = addAction("Align &Right", "Right", true);
    m_c.alignJustify = addAction("&Justify", "Justify", true);
    const std::pair<QAction*, RichAlign> aligns[] = {{m_c.alignLeft, RichAlign::Left},
                                                     {m_c.alignCenter, RichAlign::Center},
                                                     {m_c.alignRight, RichAlign::Right},
                                                     {m_c.alignJustify, RichAlign::Justify}};
    for (const auto& [action, align] : aligns) {
        alignGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, align] {
            applyToCaret([align](QTextCursor& c) { ApplyAlignment(c, align); });
        });
    }

    m_c.bulletList = addAction("BulletList", "\u2022 List", true);
    m_c.numberList = addAction("NumberList", "1. List", true);
    connect(m_c.bulletList, &QAction::triggered, this,
            [this] { applyToCaret([](QTextCursor& c) { ToggleBulletList(c); }); });
    connect(m_c.numberList, &QAction::triggered, this,
            [this] { applyToCaret([](QTextCursor& c) { ToggleNumberList(c); }); });

    m_c.setHyperlink = addAction("Set &Hyperlink", "Link", false);
    m_c.removeHyperlink = addAction("&Remove Hyperlink", "", false);
    m_c.insertSymbol = addAction("Insert Symbol", "Symbol", false);
    connect(m_c.setHyperlink, &QAction::triggered, this, &TfrmEditorText::setHyperlinkClick);
    connect(m_c.removeHyperlink, &QAction::triggered, this, &TfrmEditorText::removeHyperlinkClick);
    connect(m_c.insertSymbol, &QAction::triggered, this, &TfrmEditorText::insertSymbolClick);

    // One set of actions serves the menus, the toolbars and the context menu, so enabling or
    // checking an action updates it everywhere.
    auto* menuBar = new QMenuBar(this);
    QMenu* edit = menuBar->addMenu("&Edit");
    edit->addActions({m_c.undo, m_c.redo});
    edit->addSeparator();
    edit->addActions({m_c.cut, m_c.copy, m_c.paste});
    edit->addSeparator();
    edit->addAction(m_c.selectAll);
    QMenu* format = menuBar->addMenu("F&ormat");
    format->addActions(
        {m_c.bold, m_c.italic, m_c.underline, m_c.strike, m_c.subscript, m_c.superscript});
    format->addSeparator();
    format->addActions({m_c.alignLeft, m_c.alignCenter, m_c.alignRight, m_c.alignJustify});
    format->addSeparator();
    format->addActions({m_c.bulletList, m_c.numberList});
    QMenu* insert = menuBar->addMenu("&Insert");
    insert->addActions({m_c.setHyperlink, m_c.removeHyperlink});
    insert->addSeparator();
    insert->addAction(m_c.insertSymbol);
    static_cast<QVBoxLayout*>(layout())->setMenuBar(menuBar);
}

void TfrmEditorText::buildToolbar() {
    m_c.toolbar = new QToolBar(this);
    m_c.toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_c.font = new QFontComboBox(m_c.toolbar);
    m_c.font->setToolTip("Font");
    m_c.font->setMaximumWidth(170);
    m_c.size = new QComboBox(m_c.toolbar);
    m_c.size->setEditable(true);
    m_c.size->setToolTip("Font Size");
    for (const char* s : kSizes)
        m_c.size->addItem(s);
    // The box starts at "10" until updateToolbar shows the size at the caret.
    m_c.size->setCurrentText("10");
    m_c.size->setMinimumContentsLength(3);
    m_c.color = new TColorButton(clBlack, m_c.toolbar);
    m_c.color->setToolTip("Font &Color");

    m_c.toolbar->addWidget(m_c.font);
    m_c.toolbar->addWidget(m_c.size);
    m_c.toolbar->addWidget(m_c.color);
    m_c.toolbar->addSeparator();
    m_c.toolbar->addActions(
        {m_c.bold, m_c.italic, m_c.underline, m_c.strike, m_c.subscript, m_c.superscript});
    // the paragraph commands go on a second row
    m_paragraphBar = new QToolBar(this);
    m_paragraphBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_paragraphBar->addActions({m_c.alignLeft, m_c.alignCenter, m_c.alignRight, m_c.alignJustify});
    m_paragraphBar->addSeparator();
    m_paragraphBar->addActions({m_c.bulletList, m_c.numberList});
    m_paragraphBar->addSeparator();
    m_paragraphBar->addActions({m_c.setHyperlink, m_c.insertSymbol});

    // textActivated fires when the user picks or confirms an entry, not when updateToolbar sets
    // the text, so syncing the box applies nothing.
    connect(m_c.font, &QComboBox::textActivated, this, [this](const QString& name) {
        applyToCaret([&name](QTextCursor& c) { ApplyFontName(c, name); });
    });
    connect(m_c.size, &QComboBox::textActivated, this, [this](const QString& text) {
        applyToCaret([&text](QTextCursor& c) { ApplyFontSize(c, text); });
    });
    // Enter in the font and size boxes applies what was typed and stays in
    // the editor instead of reaching the dialog's OK button.
    for (QComboBox* box : {static_cast<QComboBox*>(m_c.font), m_c.size}) {
        // The line edit inside an editable combo box receives the keys, so the filter is installed
        // on it as well as on the box.
        box->installEventFilter(this);
        if (box->lineEdit())
            box->lineEdit()->installEventFilter(this);
    }
    // "Default Color" is black.
    connect(m_c.color, &TColorButton::colorChanged, this, [this](TColor color) {
        applyToCaret(
            [color](QTextCursor& c) { ApplyTextColor(c, color == clNone ? clBlack : color); });
    });
}

// Return or Enter in the size box applies its current text, e.g. a typed "13" that is not in the
// list, and moves focus back to the edit. In the font box the trimmed name is applied only when
// not empty. Returning true consumes the key so the dialog's default button does not close it; all
// other events go to QDialog.
bool TfrmEditorText::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const auto in = [watched](QComboBox* box) {
                return watched == box || watched == box->lineEdit();
            };
            if (in(m_c.size)) {
                const QString text = m_c.size->currentText();
                applyToCaret([&text](QTextCursor& c) { ApplyFontSize(c, text); });
                m_c.edit->setFocus();
                return true;
            }
            if (in(m_c.font)) {
                const QString name = m_c.font->currentText().trimmed();
                if (!name.isEmpty())
                    applyToCaret([&name](QTextCursor& c) { ApplyFontName(c, name); });
                m_c.edit->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmEditorText::updateToolbar() {
    if (m_updating)
        return;
    // Set before touching any control so that applyToCaret ignores whatever the controls report
    // while they are set.
    m_updating = true;
    const QTextCursor cursor = m_c.edit->textCursor();
    // The style is read from the edit's current char format, the format new typing gets, rather
    // than from the selection.
    const RichRunStyle s = m_doc.runStyle(m_c.edit->currentCharFormat());
    m_c.bold->setChecked(s.bold);
    m_c.italic->setChecked(s.italic);
    m_c.underline->setChecked(s.underline);
    m_c.strike->setChecked(s.strike);
    m_c.subscript->setChecked(s.valign == RichVAlign::Lowered);
    m_c.superscript->setChecked(s.valign == RichVAlign::Raised);
    {
        // Signals are blocked so setting the boxes and the colour button shows the caret's format
        // without applying it back.
        const QSignalBlocker b1(m_c.font), b2(m_c.size), b3(m_c.color);
        m_c.font->setEditText(s.font);
        m_c.size->setEditText(QString::number(s.size));
        m_c.color->setColor(s.color);
    }
    // The alignment of the caret's block checks one action; the exclusive group clears the rest.
    switch (BlockAlignment(cursor.block())) {
    case RichAlign::Left:
        m_c.alignLeft->setChecked(true);
        break;
    case RichAlign::Center:
        m_c.alignCenter->setChecked(true);
        break;
    case RichAlign::Right:
        m_c.alignRight->setChecked(true);
        break;
    case RichAlign::Justify:
        m_c.alignJustify->setChecked(true);
        break;
    }
    m_c.bulletList->setChecked(InBulletList(cursor.block()));
    m_c.numberList->setChecked(InNumberList(cursor.block()));
    // Cleared before updateLinkActions, which does not depend on the guard.
    m_updating = false;
    updateLinkActions();
}

void TfrmEditorText::updateLinkActions() {
    const QTextCursor cursor = m_c.edit->textCursor();
    // A link can be set on a selection or edited where the caret is already in one; it can be
    // removed only inside one.
    const bool inLink = !LinkInfoAt(cursor).isEmpty();
    m_c.setHyperlink->setEnabled(cursor.hasSelection() || inLink);
    m_c.removeHyperlink->setEnabled(inLink);
}

QMenu* TfrmEditorText::createContextMenu() {
    updateLinkActions();
    auto* menu = new QMenu(this);
    menu->addActions({m_c.cut, m_c.copy, m_c.paste});
    menu->addSeparator();
    menu->addActions({m_c.setHyperlink, m_c.removeHyperlink});
    menu->addSeparator();
    menu->addAction(m_c.insertSymbol);
    return menu;
}

void TfrmEditorText::setHyperlinkClick() {
    // The toolbar is refreshed only when a link was actually set; the new link takes the hyperlink
    // colour from m_doc's styles.
    if (SetHyperlinkAtCaret(*m_c.edit, m_askLink, m_doc.styles().hyperlinkColor))
        updateToolbar();
}

void TfrmEditorText::removeHyperlinkClick() {
    QTextCursor cursor = m_c.edit->textCursor();
    // Nothing happens when the caret is outside a link.
    if (LinkInfoAt(cursor).isEmpty())
        return;
    RemoveHyperlink(cursor);
    m_c.edit->setTextCursor(cursor);
    updateToolbar();
}

void TfrmEditorText::insertSymbolClick() {
    QChar symbol;
    QString font;
    int charset = kDefaultCharset;
    // Returns without inserting when no symbol dialog is set or it was cancelled.
    if (!m_askSymbol || !m_askSymbol(symbol, font, charset))
        return;
    applyToCaret([&](QTextCursor& c) { InsertSymbol(c, symbol, font, charset); });
}

void TfrmEditorText::LoadComponent(TXMLWebComponent& component, const TXMLWebPage& page) {
    m_component = &component;
    // Reset so ComponentChanged stays false unless OK writes a change.
    m_changed = false;
    // Page colours go in before the component's text loads.
    SetPageColors(m_doc, page.GetBodyAttr("textcolor"), page.GetBodyAttr("hyperlinkcolor"));
    LinkChoicesOf(page, m_pages, m_linkStyles);
    LoadComponentRichText(component, m_doc);
    // Loading must not be undoable, so the undo and redo actions start disabled.
    m_doc.document()->clearUndoRedoStacks();
    // Text without a colour of its own shows in the page's text colour.
    QPalette palette = m_c.edit->palette();
    palette.setColor(QPalette::Text, ToQColor(m_doc.styles().normalColor));
    m_c.edit->setPalette(palette);
    // The colour button starts cleared; its colorChanged handler treats clNone as black.
    m_c.color->setColor(clNone);
    // The caret starts at the document's beginning and the toolbar is then synced to it.
    QTextCursor start(m_doc.document());
    m_c.edit->setTextCursor(start);
    updateToolbar();
}

// All three stored forms are read before and after storing and compared. If only the published
// HTML differs, m_changed is still true; with no component loaded nothing is stored and m_changed
// stays false. The dialog is accepted either way.
void TfrmEditorText::btnOkClick() {
    if (m_component) {
        const RichTextAttrNames names = RichTextAttrNamesFor(m_component->Type());
        const QStringList before = {m_component->GetAttr(names.form),
                                    m_component->GetAttr(names.design),
                                    m_component->GetAttr(names.published)};
        StoreComponentRichText(*m_component, m_doc);
        const QStringList after = {m_component->GetAttr(names.form),
                                   m_component->GetAttr(names.design),
                                   m_component->GetAttr(names.published)};
        m_changed = before != after;
    }
    accept();
}

// The dialog is destroyed on return. It reports true only when OK was pressed and the stored text
// actually changed. The link asker set after LoadComponent replaces the default one and builds its
// choices from the page plus the context's recent URLs.
bool EditTextComponent(QWidget* parent, TXMLWebComponent& component, TXMLWebPage& page,
                       AppContext& context) {
    TfrmEditorText editor(parent);
    editor.LoadComponent(component, page);
    editor.setLinkAsker([&](TextLink& link) {
        return TfrmBrowseLink::Ask(LinkChoicesOf(page, &context.recentUrls), true, &editor, link);
    });
    return editor.exec() == QDialog::Accepted && editor.ComponentChanged();
}
