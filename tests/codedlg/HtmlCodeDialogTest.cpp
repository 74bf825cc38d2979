/*
 * Exercises the HTML code editor window: a QScintilla editor with an HTML lexer, OK and Cancel
 * buttons, and toolbar actions for opening a file and for clipboard editing. Tests load a
 * component's script attribute and edit through the editor or the actions. OK must store the text
 * with \r\n line endings, while Cancel and an unedited OK leave every attribute alone.
 * MessageRecorder collects the messages shown when a file cannot be used, and ChoiceRecorder
 * supplies the file the open action gets.
 */
#include "app/FileFilter.h"
#include "dialogs/ui/wEditorHtmlCode.h"

#include "dialogs/HtmlCodeProperties.h"

#include "CodeSiteFixture.h"
#include "DialogShots.h"

// The QScintilla headers use Qt's keyword macros, which this project turns off.
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class HtmlCodeDialogTest : public ::testing::Test {
protected:
    HtmlCodeDialogTest() : s(ctHtml) {}
    const TfrmEditorHtmlCode::Controls& c() const { return dialog.controls(); }
    TXMLWebComponent& comp() { return s.component(); }

    CodeSite s;
    MessageRecorder messages;
    TfrmEditorHtmlCode dialog;
    ChoiceRecorder choices;
};

TEST_F(HtmlCodeDialogTest, IsAnHtmlEditorWithLineNumbersThatCannotBeMinimised) {
    EXPECT_EQ(dialog.windowTitle(), "Html Editor");
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_NE(qobject_cast<QsciLexerHTML*>(c().editor->lexer()), nullptr);
    // Margin 0 must have a width, because that is where the line numbers show.
    EXPECT_GT(c().editor->marginWidth(0), 0);
    EXPECT_TRUE(c().editor->autoIndent());
    EXPECT_FALSE(c().editor->indentationsUseTabs());
    EXPECT_EQ(c().ok->text(), "&OK");
    EXPECT_EQ(c().cancel->text(), "&Cancel");
}

TEST_F(HtmlCodeDialogTest, OkStoresTheEditedTextWithCrLfLines) {
    comp().SetAttr("script", "<b>old</b>\r\n");
    dialog.LoadComponent(comp());
    EXPECT_EQ(dialog.Text(), "<b>old</b>\n");
    // Trailing blanks on the middle line are removed and the missing final break is added, giving
    // the stored text checked below.
    c().editor->setText("<table>\n  <tr><td>x</td></tr>  \n</table>");
    c().ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.ComponentChanged());
    EXPECT_EQ(comp().GetAttr("script"), "<table>\r\n  <tr><td>x</td></tr>\r\n</table>\r\n");
}

TEST_F(HtmlCodeDialogTest, OkWithoutAnEditChangesNothing) {
    comp().SetAttr("script", "<p>a</p>\r\n<p>b</p>\r\n");
    const QString before = s.attrs();
    dialog.LoadComponent(comp());
    c().ok->click();
    // OK with the loaded text unchanged must report no change and write nothing.
    EXPECT_FALSE(dialog.ComponentChanged());
    EXPECT_EQ(s.attrs(), before);
}

TEST_F(HtmlCodeDialogTest, CancelWritesNothing) {
    comp().SetAttr("script", "<p>a</p>\r\n");
    const QString before = s.attrs();
    dialog.LoadComponent(comp());
    c().editor->setText("<p>other</p>");
    c().cancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(s.attrs(), before);
}

TEST_F(HtmlCodeDialogTest, OpeningAFileReplacesTheTextAsOneUndoStep) {
    comp().SetAttr("script", "<p>old</p>\r\n");
    dialog.LoadComponent(comp());
    const QString file = s.env.tempPath("snippet.html");
    WriteAll(file, "<div>\r\nnew\r\n</div>\r\n");
    choices.prepareOpenFile(file);
    // The file's \r\n lines appear as \n in the editor. One undo brings back the whole old text,
    // which proves the load was a single undo step, and redo restores the file text before OK.
    c().open->trigger();
    EXPECT_EQ(choices.last().file.filter, QtFileFilter(kHtmlCodeOpenFilter));
    EXPECT_EQ(dialog.Text(), "<div>\nnew\n</div>\n");
    c().editor->undo();
    EXPECT_EQ(dialog.Text(), "<p>old</p>\n");
    c().editor->redo();
    c().ok->click();
    EXPECT_EQ(comp().GetAttr("script"), "<div>\r\nnew\r\n</div>\r\n");
}

TEST_F(HtmlCodeDialogTest, AFileThatCannotBeReadLeavesTheText) {
    dialog.SetText("<p>kept</p>");
    // The chosen path does not exist, so the text must stay and exactly one message naming the
    // file must appear.
    choices.prepareOpenFile(s.env.tempPath("missing.txt"));
    c().open->trigger();
    EXPECT_EQ(dialog.Text(), "<p>kept</p>");
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.texts()[0].contains("missing.txt"));
    // Choosing nothing does nothing.
    choices.prepareOpenFile(QString());
    c().open->trigger();
    EXPECT_EQ(messages.count(), 1);
}

TEST_F(HtmlCodeDialogTest, AHugeFileIsRefusedWithAMessageAndLeavesTheText) {
    dialog.SetText("<p>kept</p>");
    const QString chosen = s.env.tempPath("huge.bin");
    choices.prepareOpenFile(chosen);
    QFile huge(chosen);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(64LL * 1024 * 1024)); // sparse: costs no disk
    huge.close();
    // A 64 MiB file is refused. The message must name the file and say it is too large.
    c().open->trigger();
    EXPECT_EQ(dialog.Text(), "<p>kept</p>");
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.texts()[0].contains("huge.bin"));
    EXPECT_TRUE(messages.texts()[0].contains("too large"));
}

TEST_F(HtmlCodeDialogTest, ToolbarEditsTheTextArea) {
    dialog.SetText("<hr>");
    // Select all and cut empty the editor, and two pastes give <hr><hr>. Copying that, clearing
    // and pasting again gives the same text.
    c().selectAll->trigger();
    EXPECT_EQ(c().editor->selectedText(), "<hr>");
    c().cut->trigger();
    EXPECT_EQ(dialog.Text(), "");
    c().paste->trigger();
    c().paste->trigger();
    EXPECT_EQ(dialog.Text(), "<hr><hr>");
    c().selectAll->trigger();
    c().copy->trigger();
    c().editor->setText("");
    c().paste->trigger();
    EXPECT_EQ(dialog.Text(), "<hr><hr>");
}

TEST_F(HtmlCodeDialogTest, DrawsTheWindow) {
    dialog.SetText("<html>\n<body>\n  <p class=\"x\">Hello</p>\n</body>\n</html>\n");
    dialog.show();
    QApplication::processEvents();
    const QImage image = GrabDialog(dialog, "htmlcode");
    EXPECT_GT(DistinctColors(image), 6);
}

} // namespace
