/*
 * Tests the rich text editor for text and marquee components. The fixture loads a component into
 * TfrmEditorText, types and selects through its QTextEdit, and triggers toolbar actions. On OK it
 * compares the html, exporthtml and rvf attributes with strings built by designOf and publishedOf,
 * or with what RichTextHtml and EncodeRichTextForm write for the editor's document. Askers set on
 * the editor answer the link and symbol dialogs, except where the editor's own dialogs are
 * answered through OnNextModal. EditTextComponent runs the same editor modally.
 */
#include "dialogs/ui/wEditorText.h"

#include "dialogs/ui/wBrowseLink.h"

#include "app/ui/ColorButton.h"
#include "common/XmlDocument.h"
#include "model/dwWebComponent.h"
#include "model/dwWebPage.h"
#include "richtext/RichTextComponent.h"
#include "richtext/RichTextForm.h"
#include "richtext/RichTextHtml.h"

#include "DialogShots.h"
#include "ModalSupport.h"
#include "RichTextTestUtil.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

class EditorTextTest : public ::testing::Test {
protected:
    // env is declared before page, so its context exists when page is built from it.
    EditorTextTest() : page(env.context()) {
        page.CreateIn(pageXml);
        XmlElement e = xml.setDocumentElement(xml.createElement("Component"));
        component.SetNode(e);
        component.SetType(ctText);
    }
    const TfrmEditorText::Controls& c() const { return editor.controls(); }
    QTextEdit* edit() const { return c().edit; }
    // Each load reads the component afresh, so a second load after OK starts from what was stored.
    void load() { editor.LoadComponent(component, page); }
    void type(const QString& text) { QTest::keyClicks(edit(), text); }
    // Positions count characters of the plain text, with one position for each paragraph break.
    void select(int start, int end) {
        QTextCursor cur = edit()->textCursor();
        cur.setPosition(start);
        cur.setPosition(end, QTextCursor::KeepAnchor);
        edit()->setTextCursor(cur);
    }
    void caretAt(int pos) { select(pos, pos); }
    void ok() { c().ok->click(); }
    QString html() const { return component.GetAttr("html"); }
    QString exported() const { return component.GetAttr("exporthtml"); }
    // The stored forms equal what the core writes for the editor's document.
    void expectStoredFormsOfDocument() {
        EXPECT_EQ(html(), RichTextHtml(editor.document(), RichHtmlForm::Design));
        EXPECT_EQ(exported(), RichTextHtml(editor.document(), RichHtmlForm::Published));
        EXPECT_EQ(component.GetAttr("rvf"), EncodeRichTextForm(editor.document()));
    }
    QString designOf(const QString& body) const {
        // The design opener holds the base used when the page sets no text colour: size 10,
        // #000000 and Arial.
        return DesignOpen(10, "#000000", "Arial") + body + DesignClose();
    }
    QString publishedOf(const QString& body) const {
        return PublishedOpen() + body + PublishedClose();
    }

    TestEnvironment env;
    XmlDocument pageXml;
    TXMLWebPage page;
    XmlDocument xml;
    TXMLWebComponent component;
    TfrmEditorText editor;
};

TEST_F(EditorTextTest, PlainTypedTextHasNoFontTag) {
    load();
    EXPECT_EQ(editor.windowTitle(), "Text Editor");
    // The size box starts at the base size 10.
    EXPECT_EQ(c().size->currentText(), "10");
    type("Hello world");
    ok();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // OK after typing marks the component as changed.
    EXPECT_TRUE(editor.ComponentChanged());
    // Plain text in the base format is wrapped only in a div, with no font tag.
    EXPECT_EQ(html(), designOf(Div("Hello world")));
    EXPECT_EQ(exported(), publishedOf(Div("Hello world")));
    expectStoredFormsOfDocument();
}

TEST_F(EditorTextTest, BoldRedFourteenPointRun) {
    load();
    type("Hello ");
    c().bold->trigger();
    c().size->setCurrentText("14");
    // setCurrentText does not emit textActivated, so the test emits it itself, as a user's choice
    // in the box would.
    Q_EMIT c().size->textActivated("14");
    c().color->setColor(RGBColor(255, 0, 0));
    // The formats apply only to the next typed run, so "Hello " keeps the base format and only
    // "bold" is wrapped.
    type("bold");
    ok();
    const QString run = "<B>bold</B></font>";
    EXPECT_EQ(html(),
              designOf(Div("Hello <font style=\"font-size:19px\" color=\"#FF0000\">" + run)));
    EXPECT_EQ(exported(), publishedOf(Div("Hello <font class=\"ws14\" color=\"#FF0000\">" + run)));
    expectStoredFormsOfDocument();
}

// Each toggle applied to a selected word, and the tags it gives.
struct ToggleCase {
    const char* name;
    // A pointer to the Controls member that holds the action, so one test body can trigger any of
    // the toggles.
    QAction* TfrmEditorText::Controls::*action;
    const char* open;
    const char* close;
};

class EditorToggleTest : public EditorTextTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(EditorToggleTest, SelectionTakesTheTags) {
    const ToggleCase& t = GetParam();
    load();
    type("one two");
    // In "one two", positions 4 to 7 select "two".
    select(4, 7);
    (c().*t.action)->trigger();
    // The action shows as checked while the formatted text stays selected.
    EXPECT_TRUE((c().*t.action)->isChecked());
    ok();
    const QString body = Div(QString("one ") + t.open + "two" + t.close);
    EXPECT_EQ(html(), designOf(body));
    EXPECT_EQ(exported(), publishedOf(body));
    expectStoredFormsOfDocument();
}

INSTANTIATE_TEST_SUITE_P(
    Toggles, EditorToggleTest,
    ::testing::Values(ToggleCase{"bold", &TfrmEditorText::Controls::bold, "<B>", "</B>"},
                      ToggleCase{"italic", &TfrmEditorText::Controls::italic, "<I>", "</I>"},
                      ToggleCase{"underline", &TfrmEditorText::Controls::underline, "<U>", "</U>"},
                      ToggleCase{"strike", &TfrmEditorText::Controls::strike, "<S>", "</S>"},
                      ToggleCase{"sub", &TfrmEditorText::Controls::subscript, "<sub>", "</sub>"},
                      ToggleCase{"sup", &TfrmEditorText::Controls::superscript, "<sup>", "</sup>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTextTest, TogglingTwiceRemovesTheFormat) {
    load();
    type("word");
    select(0, 4);
    c().bold->trigger();
    // A second trigger on the same selection clears bold, so the stored form has no B tag.
    c().bold->trigger();
    EXPECT_FALSE(c().bold->isChecked());
    ok();
    EXPECT_EQ(html(), designOf(Div("word")));
}

TEST_F(EditorTextTest, FontNameAndSizeTextFromTheToolbar) {
    load();
    type("abc");
    select(0, 3);
    Q_EMIT c().font->textActivated("Courier New");
    // a size that is not a number applies 10: no size piece
    Q_EMIT c().size->textActivated("big");
    ok();
    // The font face is written but no size, since 10 equals the base.
    EXPECT_EQ(html(), designOf(Div("<font face=\"Courier New\">abc</font>")));
    expectStoredFormsOfDocument();
}

TEST_F(EditorTextTest, AlignmentAndListsOfParagraphs) {
    load();
    type("first");
    QTest::keyClick(edit(), Qt::Key_Return);
    type("second");
    QTest::keyClick(edit(), Qt::Key_Return);
    type("third");
    // Centres only the first paragraph, where the caret is.
    caretAt(0);
    c().alignCenter->trigger();
    select(7, 13); // inside "second" and "third"
    // The list covers both paragraphs the selection touches, second and third, as the LI checks
    // below show.
    c().numberList->trigger();
    EXPECT_TRUE(c().numberList->isChecked());
    // Back in "first", the buttons follow the caret: centred, and not numbered.
    caretAt(2);
    EXPECT_TRUE(c().alignCenter->isChecked());
    EXPECT_FALSE(c().numberList->isChecked());
    ok();
    EXPECT_TRUE(html().contains("<div align=center>first</div>"));
    EXPECT_TRUE(html().contains("<OL>"));
    EXPECT_TRUE(html().contains("<LI>second</LI>"));
    EXPECT_TRUE(html().contains("<LI>third</LI>"));
    expectStoredFormsOfDocument();
}

TEST_F(EditorTextTest, BulletListTogglesOff) {
    load();
    type("item");
    c().bulletList->trigger();
    EXPECT_TRUE(c().bulletList->isChecked());
    c().bulletList->trigger();
    EXPECT_FALSE(c().bulletList->isChecked());
    // Three triggers end with the list on.
    c().bulletList->trigger();
    ok();
    EXPECT_TRUE(html().contains("<UL>"));
    EXPECT_TRUE(html().contains("<LI>item</LI>"));
    expectStoredFormsOfDocument();
}

TEST_F(EditorTextTest, HyperlinkThroughTheLinkDialog) {
    page.SetBodyAttr("hyperlinkcolor", "#00FF00");
    load();
    type("see this page");
    // seen starts as a non-empty link, so the check below proves the asker was called and given an
    // empty one.
    TextLink seen{"unset", "", "", ""};
    editor.setLinkAsker([&](TextLink& link) {
        seen = link;
        link = TextLink{"http://x.org/my page.html", "_blank", "", "About"};
        return true;
    });
    caretAt(1);
    // A caret with no selection cannot be linked.
    EXPECT_FALSE(c().setHyperlink->isEnabled());
    // Positions 4 to 8 of "see this page" select "this".
    select(4, 8);
    EXPECT_TRUE(c().setHyperlink->isEnabled());
    c().setHyperlink->trigger();
    // Unlinked text reaches the asker as an empty TextLink.
    EXPECT_EQ(seen, TextLink());
    caretAt(5);
    EXPECT_TRUE(c().removeHyperlink->isEnabled());
    // In the link info kept on the text, the space of the address appears as &20, while the stored
    // HTML below keeps the raw space.
    EXPECT_TRUE(LinkInfoAt(edit()->textCursor()).contains("my&20page.html"));
    ok();
    const QString a = "<a href=\"http://x.org/my page.html\" title=\"About\" target=\"_blank\">";
    EXPECT_TRUE(exported().contains(a + "this</a>")) << exported();
    EXPECT_TRUE(html().contains(a)) << html();
    expectStoredFormsOfDocument();

    // reopening shows the stored link in the dialog; an empty address removes it
    TfrmEditorText again;
    again.LoadComponent(component, page);
    again.setLinkAsker([&](TextLink& link) {
        seen = link;
        link.url.clear();
        return true;
    });
    QTextCursor cur = again.controls().edit->textCursor();
    // Position 6 lies inside the linked word "this"; with no selection, the action is still
    // enabled because the caret is on a link.
    cur.setPosition(6);
    again.controls().edit->setTextCursor(cur);
    ASSERT_TRUE(again.controls().setHyperlink->isEnabled());
    again.controls().setHyperlink->trigger();
    // The asker receives the stored link with all four of its fields.
    EXPECT_EQ(seen, (TextLink{"http://x.org/my page.html", "_blank", "", "About"}));
    again.controls().ok->click();
    // The asker cleared the address, which removed the link, so the text is stored plain.
    EXPECT_EQ(html(), designOf(Div("see this page")));
}

TEST_F(EditorTextTest, RemoveHyperlinkRestoresTheText) {
    load();
    type("a link");
    editor.setLinkAsker([](TextLink& link) {
        link.url = "http://a.b/";
        return true;
    });
    select(2, 6);
    c().setHyperlink->trigger();
    caretAt(3);
    // The test owns the returned menu and deletes it after the check.
    QMenu* menu = editor.createContextMenu();
    EXPECT_TRUE(menu->actions().contains(c().removeHyperlink));
    delete menu;
    c().removeHyperlink->trigger();
    // With no link left under the caret, the action disables itself.
    EXPECT_FALSE(c().removeHyperlink->isEnabled());
    ok();
    EXPECT_EQ(html(), designOf(Div("a link")));
}

TEST_F(EditorTextTest, RightClickPopsUpTheEditorsOwnMenu) {
    load();
    type("text");
    ASSERT_EQ(c().edit->contextMenuPolicy(), Qt::CustomContextMenu);
    // The signal is emitted directly, as a right click would emit it, and the editor then pops up
    // its own menu.
    Q_EMIT c().edit->customContextMenuRequested(QPoint(5, 5));
    QMenu* shown = nullptr;
    // The shown menu is found among the visible top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible())
            shown = menu;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->actions().contains(c().setHyperlink));
    // The menu frees itself when closed, so closing it here needs no delete.
    EXPECT_TRUE(shown->testAttribute(Qt::WA_DeleteOnClose));
    shown->close();
}

TEST_F(EditorTextTest, CancelledLinkDialogChangesNothing) {
    load();
    type("text");
    editor.setLinkAsker([](TextLink& link) {
        link.url = "http://a.b/";
        // Returning false cancels, so the address the asker wrote into link is ignored.
        return false;
    });
    select(0, 4);
    c().setHyperlink->trigger();
    EXPECT_TRUE(LinkInfoAt(edit()->textCursor()).isEmpty());
}

TEST_F(EditorTextTest, InsertSymbolInItsFontThenTypingGoesOn) {
    load();
    type("a");
    // The asker picks the symbol, its font and its charset, and the editor inserts the symbol in
    // that font.
    editor.setSymbolAsker([](QChar& symbol, QString& font, int& charset) {
        symbol = QChar(0x2022);
        font = "Symbol";
        charset = 2;
        return true;
    });
    c().insertSymbol->trigger();
    // "b", typed after the symbol, falls outside the symbol's font tag.
    type("b");
    ok();
    EXPECT_EQ(html(),
              designOf(Div(QString("a<font face=\"Symbol\">") + QChar(0x2022) + "</font>b")));
    expectStoredFormsOfDocument();
}

TEST_F(EditorTextTest, PageColoursSetTheBase) {
    page.SetBodyAttr("textcolor", "#112233");
    load();
    type("x");
    ok();
    // The page's text colour replaces black in the design opener.
    EXPECT_EQ(html(), DesignOpen(10, "#112233", "Arial") + Div("x") + DesignClose());
}

TEST_F(EditorTextTest, ToolbarFollowsTheCaret) {
    // a stored document: plain, then 14-point bold red, right-aligned
    {
        TRichTextDocument doc;
        QTextCursor cur = EndOf(doc);
        AddRun(cur, "plain ");
        // The second run is Courier New, 14 points, red and bold, and the paragraph is
        // right-aligned.
        AddRun(cur, "loud", Fmt("Courier New", 14, RGBColor(255, 0, 0), true));
        ApplyAlignment(cur, RichAlign::Right);
        StoreComponentRichText(component, doc);
    }
    const QString storedHtml = html();
    load();
    // Position 8 is inside "loud" (positions 6 to 10); position 2 is inside "plain".
    caretAt(8);
    EXPECT_TRUE(c().bold->isChecked());
    EXPECT_EQ(c().size->currentText(), "14");
    EXPECT_EQ(c().color->color(), RGBColor(255, 0, 0));
    EXPECT_EQ(c().font->currentText(), "Courier New");
    EXPECT_TRUE(c().alignRight->isChecked());
    caretAt(2);
    EXPECT_FALSE(c().bold->isChecked());
    EXPECT_EQ(c().size->currentText(), "10");
    // The base colour shows as clBlack.
    EXPECT_EQ(c().color->color(), clBlack);
    // updating the toolbar applied nothing
    ok();
    EXPECT_FALSE(editor.ComponentChanged());
    EXPECT_EQ(html(), storedHtml);
}

TEST_F(EditorTextTest, CancelWritesNothing) {
    // Old values are set so that Cancel can be seen to leave each attribute as it was, even after
    // typing and formatting.
    component.SetAttr("rvf", "");
    component.SetAttr("html", "old design");
    component.SetAttr("exporthtml", "old published");
    load();
    type("typed");
    c().bold->trigger();
    c().cancel->click();
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    EXPECT_FALSE(editor.ComponentChanged());
    EXPECT_EQ(component.GetAttr("rvf"), "");
    EXPECT_EQ(html(), "old design");
    EXPECT_EQ(exported(), "old published");
}

TEST_F(EditorTextTest, EachEditStartsFromTheStoredDocument) {
    load();
    type("first edit");
    ok();
    const QString stored = component.GetAttr("rvf");
    load();
    EXPECT_EQ(edit()->toPlainText(), "first edit");
    // Loading again starts a fresh undo history.
    EXPECT_FALSE(c().undo->isEnabled());
    type(" more");
    EXPECT_TRUE(c().undo->isEnabled());
    // Undoing and then cancelling leaves rvf exactly as stored.
    c().undo->trigger();
    c().cancel->click();
    EXPECT_EQ(component.GetAttr("rvf"), stored);
    // a damaged stored form opens what the stored HTML shows, never empty
    // while there is content to lose
    component.SetAttr("rvf", "not a document");
    load();
    EXPECT_EQ(edit()->toPlainText(), "first edit");
    // with neither a document nor HTML there is nothing to show
    component.SetAttr("html", "");
    component.SetAttr("exporthtml", "");
    load();
    EXPECT_TRUE(edit()->toPlainText().isEmpty());
}

TEST_F(EditorTextTest, MarqueeKeepsTheSameAttributes) {
    // A marquee component uses the same attributes and forms as a text component.
    component.SetType(ctMarquee);
    load();
    type("scrolling");
    ok();
    EXPECT_EQ(html(), designOf(Div("scrolling")));
    expectStoredFormsOfDocument();
}

TEST_F(EditorTextTest, EntryFunctionRunsModally) {
    component.SetAttr("html", "old");
    OnNextModal<TfrmEditorText>([](TfrmEditorText& editor) {
        QTest::keyClicks(editor.controls().edit, "new");
        editor.controls().cancel->click();
    });
    // Cancel makes the entry function return false and leaves html untouched.
    EXPECT_FALSE(EditTextComponent(nullptr, component, page, env.context()));
    EXPECT_EQ(html(), "old");

    OnNextModal<TfrmEditorText>([](TfrmEditorText& editor) {
        QTest::keyClicks(editor.controls().edit, "new");
        editor.controls().ok->click();
    });
    // The stored HTML opened as the text (the caret at its start).
    EXPECT_TRUE(EditTextComponent(nullptr, component, page, env.context()));
    EXPECT_EQ(html(), designOf(Div("newold")));
}

TEST_F(EditorTextTest, PastedLinkKeepsItsAddress) {
    load();
    type("go ");
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    auto* mime = new QMimeData;
    mime->setHtml("<a href=\"http://x.org/my page.html\">there</a>");
    mime->setText("there");
    QApplication::clipboard()->setMimeData(mime);
    c().paste->trigger();
    EXPECT_EQ(edit()->toPlainText(), "go there");
    caretAt(5);
    // The pasted anchor becomes link info on the text, starting with url=.
    EXPECT_TRUE(LinkInfoAt(edit()->textCursor()).startsWith("url="));
    ok();
    // The raw space of the address survives into the published anchor.
    EXPECT_TRUE(exported().contains("<a href=\"http://x.org/my page.html\">")) << exported();
    expectStoredFormsOfDocument();
}

// The editor's own link and symbol dialogs, as the user meets them.
TEST_F(EditorTextTest, OwnLinkAndSymbolDialogs) {
    load();
    type("word");
    select(0, 4);
    // The editor's own link dialog is answered with a web address typed into the address box.
    OnNextModal<TfrmBrowseLink>([](TfrmBrowseLink& d) {
        d.controls().kind->setCurrentIndex(int(LinkKind::Web));
        d.controls().address->setEditText("http://q.org/");
        d.controls().ok->click();
    });
    c().setHyperlink->trigger();
    caretAt(4);
    // The symbol dialog is matched as a plain QDialog and recognised by its title.
    OnNextModal<QDialog>([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Insert Symbol");
        EXPECT_GT(DistinctColors(GrabDialog(d, "insert_symbol")), 4);
        // The Insert button is found by its text and clicked, inserting the symbol the picker
        // opens on.
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == "&Insert")
                b->click();
    });
    c().insertSymbol->trigger();
    ok();
    // the symbol picker opens on code 183
    EXPECT_TRUE(html().contains(QChar(183))) << html();
    EXPECT_TRUE(exported().contains("<a href=\"http://q.org/\">")) << exported();
    expectStoredFormsOfDocument();
}

TEST_F(EditorTextTest, Picture) {
    load();
    type("Hello ");
    c().bold->trigger();
    type("bold");
    editor.show();
    const QImage image = GrabDialog(editor, "text_editor");
    // More than four colours shows that the editor drew its toolbar and text.
    EXPECT_GT(DistinctColors(image), 4);
    editor.hide();
}

} // namespace

namespace {

// Enter in the size or font box applies the typed value and leaves the editor
// open; it once closed the editor as OK did.
TEST_F(EditorTextTest, EnterInSizeAndFontBoxesAppliesAndStays) {
    load();
    type("Hello");
    editor.show();
    // Each case names a combo box, the text typed into its line edit and the piece expected in the
    // published form after OK.
    struct Case {
        QComboBox* box;
        QString typed;
        QString piece; // in the published form after OK
    };
    const Case cases[] = {
        {c().size, "20", R"(class="ws20")"},
        {c().font, "Courier New", R"(face="Courier New")"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed.toStdString());
        select(0, 5);
        // Selecting the box's text first makes the typed value replace it.
        k.box->lineEdit()->selectAll();
        QTest::keyClicks(k.box->lineEdit(), k.typed);
        QTest::keyClick(k.box->lineEdit(), Qt::Key_Return);
        // After Return, the editor stays open, is not accepted and has stored nothing yet.
        EXPECT_TRUE(editor.isVisible());
        EXPECT_NE(editor.result(), QDialog::Accepted);
        EXPECT_TRUE(component.GetAttr("exporthtml").isEmpty());
    }
    // Only OK stores anything, and both values applied to "Hello" appear.
    ok();
    for (const Case& k : cases)
        EXPECT_TRUE(exported().contains(k.piece)) << exported();
}

} // namespace
