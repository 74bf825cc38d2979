/*
 * A QTextEdit bound to a TRichTextDocument's QTextDocument. Its context menu is rebuilt on each
 * right-click request, and links are converted after every paste or drop. SetHyperlinkAtCaret
 * takes the selection or, if there is none, the run at the caret. It hands the link already there
 * to ask for editing, then applies the result with the given colour.
 */
#include "richtext/ui/wRichTextEdit.h"

#include "richtext/RichTextHtml.h"

#include <QMenu>

TRichTextEdit::TRichTextEdit(TRichTextDocument& doc, QWidget* parent)
    : QTextEdit(parent), m_doc(&doc) {
    setDocument(doc.document());
    setAcceptRichText(true);
}

void TRichTextEdit::setContextMenuMaker(std::function<QMenu*()> make) {
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QTextEdit::customContextMenuRequested, this,
            [this, make = std::move(make)](const QPoint& p) {
                QMenu* menu = make();
                // Each menu made by make is deleted when it closes, so repeated right-clicks do
                // not leave menus behind.
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(viewport()->mapToGlobal(p));
            });
}

// Qt routes both pastes and drops through this method, so links are converted after either.
void TRichTextEdit::insertFromMimeData(const QMimeData* source) {
    QTextEdit::insertFromMimeData(source);
    // Links from other programs carry a bare address; links already in our
    // form are left as they are.
    ConvertOldTextLinks(*m_doc);
}

bool SetHyperlinkAtCaret(QTextEdit& edit, const std::function<bool(TextLink& link)>& ask,
                         TColor hyperlinkColor) {
    QTextCursor cursor = edit.textCursor();
    if (!cursor.hasSelection())
        SelectRunAtCaret(cursor);
    if (!cursor.hasSelection())
        return false;
    const QString info = LinkInfoAt(cursor);
    TextLink link = info.isEmpty() ? TextLink() : DecodeTextLinkInfo(info);
    // The widened selection is shown before ask runs, and it stays shown even when ask declines.
    edit.setTextCursor(cursor);
    if (!ask || !ask(link))
        return false;
    SetHyperlink(cursor, link, hyperlinkColor);
    edit.setTextCursor(cursor);
    return true;
}
