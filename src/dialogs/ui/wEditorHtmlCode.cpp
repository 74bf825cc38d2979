/*
 * Shows the raw HTML of a component in a QScintilla editor with HTML colouring, line numbers and a
 * small toolbar, and writes it back only when OK is pressed. LoadComponent remembers the component
 * and fills the editor from ReadHtmlCode. OpenFile can replace the editor text with a file's
 * content as one undoable step. btnOkClick passes the editor text to WriteHtmlCode and keeps its
 * result. EditHtmlCodeComponent runs load, exec and that check in order, and text passes through
 * HtmlCodeToEditor both when it is set and when it is read.
 */
#include "dialogs/ui/wEditorHtmlCode.h"

#include "app/FileFilter.h"
#include "common/gwChoices.h"
#include "common/gwMessages.h"
#include "dialogs/HtmlCodeProperties.h"
#include "model/dwWebComponent.h"

// The QScintilla headers use Qt's keyword macros, which this project turns off.
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

TfrmEditorHtmlCode::TfrmEditorHtmlCode(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Html Editor");
    // A dialog that can be maximised but not minimised.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    m_c.toolBar = new QToolBar(this);
    m_c.toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_c.open = m_c.toolBar->addAction("Open");
    m_c.toolBar->addSeparator();
    m_c.cut = m_c.toolBar->addAction("Cut");
    m_c.copy = m_c.toolBar->addAction("Copy");
    m_c.paste = m_c.toolBar->addAction("Paste");
    m_c.toolBar->addSeparator();
    m_c.selectAll = m_c.toolBar->addAction("Select All");

    auto* editor = new QsciScintilla(this);
    m_c.editor = editor;
    // One fixed-width font is shared by the lexer styles and the margin, so the line numbers match
    // the code's character size.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* lexer = new QsciLexerHTML(editor);
    lexer->setDefaultFont(font);
    lexer->setFont(font);
    editor->setLexer(lexer);
    editor->setUtf8(true);
    // New lines typed in the editor are '\n' only.
    editor->setEolMode(QsciScintilla::EolUnix);
    editor->setMarginType(0, QsciScintilla::NumberMargin);
    editor->setMarginLineNumbers(0, true);
    // The margin is as wide as the text "00000", so line numbers of up to five digits fit.
    editor->setMarginWidth(0, QStringLiteral("00000"));
    editor->setMarginsFont(font);
    editor->setAutoIndent(true);
    // Smart tabs written as spaces.
    editor->setIndentationsUseTabs(false);
    // With tabs written as spaces, each Tab inserts two spaces.
    editor->setTabWidth(2);
    editor->setTabIndents(true);
    editor->setBackspaceUnindents(true);
    editor->setBraceMatching(QsciScintilla::SloppyBraceMatch);
    editor->setWrapMode(QsciScintilla::WrapNone);

    auto* buttons = new QDialogButtonBox(this);
    m_c.ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    m_c.cancel = buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 8);
    layout->addWidget(m_c.toolBar);
    layout->addWidget(editor, 1);
    layout->addWidget(buttons);

    connect(m_c.open, &QAction::triggered, this, &TfrmEditorHtmlCode::openClick);
    connect(m_c.cut, &QAction::triggered, editor, &QsciScintilla::cut);
    connect(m_c.copy, &QAction::triggered, editor, &QsciScintilla::copy);
    connect(m_c.paste, &QAction::triggered, editor, &QsciScintilla::paste);
    // A lambda is needed because triggered passes its checked flag, which is false here; connected
    // directly, it would reach selectAll as false and clear the selection.
    connect(m_c.selectAll, &QAction::triggered, editor, [editor] { editor->selectAll(true); });
    connect(m_c.ok, &QPushButton::clicked, this, &TfrmEditorHtmlCode::btnOkClick);
    connect(m_c.cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(620, 440);
}

void TfrmEditorHtmlCode::LoadComponent(TXMLWebComponent& c) {
    m_component = &c;
    // Going through SetText sends loaded text through HtmlCodeToEditor in the same way as text set
    // by callers.
    SetText(ReadHtmlCode(c));
}

QString TfrmEditorHtmlCode::Text() const {
    return HtmlCodeToEditor(m_c.editor->text());
}

void TfrmEditorHtmlCode::SetText(const QString& text) {
    m_c.editor->setText(HtmlCodeToEditor(text));
}

bool TfrmEditorHtmlCode::OpenFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowInfo(QString("Cannot open %1.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // Far beyond any piece of HTML; reading it all would stall the editor.
    constexpr qint64 kMaxCodeFileSize = 16 * 1024 * 1024;
    // The size is checked before readAll; for example, a 20 MiB file is refused and the editor
    // keeps its text.
    if (file.size() > kMaxCodeFileSize) {
        ShowInfo(QString("The file %1 is too large to be used as HTML code.")
                     .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // Replaces the whole text; the replacement is one undo step.
    m_c.editor->selectAll(true);
    m_c.editor->replaceSelectedText(HtmlCodeToEditor(DecodeTextFile(file.readAll())));
    // The cursor goes back to the start, so the view shows the top of the new text.
    m_c.editor->setCursorPosition(0, 0);
    return true;
}

void TfrmEditorHtmlCode::openClick() {
    const QString path =
        ChooseOpenFile(FileChoiceIn(QString(), QString(), QtFileFilter(kHtmlCodeOpenFilter)));
    // An empty path means the file dialog was cancelled, and the editor is left unchanged.
    if (!path.isEmpty())
        OpenFile(path);
}

void TfrmEditorHtmlCode::btnOkClick() {
    // Without LoadComponent, OK only closes the dialog and m_changed stays false.
    if (m_component)
        m_changed = WriteHtmlCode(*m_component, Text());
    accept();
}

bool EditHtmlCodeComponent(QWidget* parent, TXMLWebComponent& c) {
    TfrmEditorHtmlCode dialog(parent);
    dialog.LoadComponent(c);
    // Cancel and an OK that changed nothing both give false.
    return dialog.exec() == QDialog::Accepted && dialog.ComponentChanged();
}
