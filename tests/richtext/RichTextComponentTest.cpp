/*
 * These tests cover how a web component's XML attributes and the rich-text editor document are
 * moved into each other. StoreComponentRichText writes three forms for a text component: design
 * HTML in "html", published HTML in "exporthtml" and the encoded document form in "rvf". A table
 * component uses "editcode" and "htmlcode" instead. LoadComponentRichText rebuilds the document
 * from these attributes and falls back to the published HTML when the form is missing or
 * unreadable. RebuildImportedRichText rewrites an imported text, marquee or table component: links
 * move to the current link form and styles become Arial. Input it cannot read leaves the component
 * untouched and the call returns false.
 */
#include "RichTextTestUtil.h"

#include "richtext/RichTextComponent.h"
#include "common/XmlDocument.h"
#include "richtext/RichTextForm.h"
#include "richtext/RichTextHtml.h"
#include "richtext/RichTextTable.h"

#include <QTextTable>

#include <gtest/gtest.h>

namespace {

// Each fixture owns its own XML document and binds the component to that document's fresh root
// element, so attribute reads and writes stay inside one test case. The type set here decides
// which attribute names store and load use, as the table case below shows.
struct ComponentFixture {
    // Declared before the component, so the XML exists before the component is bound to its
    // element and is destroyed after it.
    XmlDocument xml;
    TXMLWebComponent component;
    explicit ComponentFixture(int type) {
        XmlElement e = xml.setDocumentElement(xml.createElement("Component"));
        component.SetNode(e);
        component.SetType(type);
    }
};

// An old document: normal style in Times, one link in the marker form.
QString OldTextForm() {
    // The document is built with old styles so the rebuild can be seen replacing Times and Courier
    // with Arial in both styles.
    TRichTextDocument doc;
    RichTextStyles s = doc.styles();
    s.normalFont = "Times New Roman";
    s.jumpFont = "Courier New";
    doc.setStyles(s);
    QTextCursor c = EndOf(doc);
    AddRun(c, "see ");
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref("http://x.org/my&20page.html[link]_blank");
    AddRun(c, "this", link);
    // The encoded form is returned so a test can place it as element text, where an imported
    // component carries it.
    return EncodeRichTextForm(doc);
}

TEST(RichTextComponentTest, StoreAndLoadTheThreeForms) {
    // One text component goes through store, then load, and the three attributes are compared with
    // the HTML writers' own output.
    ComponentFixture f(ctText);
    TRichTextDocument doc;
    SetPageColors(doc, "#112233", "");
    QTextCursor c = EndOf(doc);
    // A bold 12-point run is used so the design wrapper can be shown to hold the base style rather
    // than the run's format.
    AddRun(c, "hello", Fmt("", 12, clNone, true));
    StoreComponentRichText(f.component, doc);
    EXPECT_EQ(f.component.GetAttr("html"), RichTextHtml(doc, RichHtmlForm::Design));
    EXPECT_EQ(f.component.GetAttr("exporthtml"), RichTextHtml(doc, RichHtmlForm::Published));
    // The design opening holds the document's base style (10, Arial) and its page colour, not the
    // 12-point bold run.
    EXPECT_TRUE(f.component.GetAttr("html").startsWith(DesignOpen(10, "#112233", "Arial")));

    TRichTextDocument edit;
    // The published HTML of the reloaded document must equal exactly what was stored, so the round
    // trip loses nothing that is visible.
    ASSERT_TRUE(LoadComponentRichText(f.component, edit));
    EXPECT_EQ(RichTextHtml(edit, RichHtmlForm::Published), f.component.GetAttr("exporthtml"));

    // tables use their own attribute names
    ComponentFixture t(ctTable);
    TRichTextDocument tdoc;
    QTextCursor tc = EndOf(tdoc);
    // A width of 0 is used; after store and load the table keeps its size, and that size is wider
    // than 200.
    InsertNewTable(tc, 2, 2, 0);
    StoreComponentRichText(t.component, tdoc);
    EXPECT_FALSE(t.component.GetAttr("editcode").isEmpty());
    EXPECT_TRUE(t.component.GetAttr("htmlcode").contains("<table"));
    // The form of a table goes only to "editcode", so "rvf" stays empty.
    EXPECT_TRUE(t.component.GetAttr("rvf").isEmpty());
    TRichTextDocument back;
    ASSERT_TRUE(LoadComponentRichText(t.component, back));
    EXPECT_EQ(RichTableSize(back), RichTableSize(tdoc));
    EXPECT_GT(RichTableSize(back).width(), 200);
}

TEST(RichTextComponentTest, EmptyOrDamagedFormOpensEmpty) {
    // Loading must first clear whatever the document already holds, both when it succeeds and when
    // it fails.
    ComponentFixture f(ctText);
    TRichTextDocument doc;
    QTextCursor c = EndOf(doc);
    AddRun(c, "left over");
    // A component with no attributes counts as empty content: the load returns true and the
    // leftover run is gone.
    EXPECT_TRUE(LoadComponentRichText(f.component, doc));
    EXPECT_TRUE(doc.isEmpty());
    // An "rvf" value that the decoder rejects, with no published HTML to fall back on, makes the
    // load return false.
    f.component.SetAttr("rvf", "bm90IG91ciBmb3Jt");
    AddRun(c, "again");
    EXPECT_FALSE(LoadComponentRichText(f.component, doc));
    EXPECT_TRUE(doc.isEmpty());
}

TEST(RichTextComponentTest, RebuildsImportedTextAndMarquee) {
    // Text and marquee components go through the same rebuild and must give identical attributes.
    for (int type : {int(ctText), int(ctMarquee)}) {
        ComponentFixture f(type);
        f.component.SetText(OldTextForm());
        // The plain "text" attribute and the element text must both end up empty after the
        // rebuild.
        f.component.SetAttr("text", "old plain text");
        // The navy page colour passed here appears as "#000080" in the design opening.
        ASSERT_TRUE(RebuildImportedRichText(f.component, RGBColor(0, 0, 0x80)));
        const QString link = "<a href=\"http://x.org/my page.html\" target=\"_blank\">this</a>";
        // fonts of the normal and hyperlink styles are Arial now: no face pieces
        EXPECT_EQ(f.component.GetAttr("html"),
                  DesignOpen(10, "#000080", "Arial") + Div("see " + link) + DesignClose());
        EXPECT_EQ(f.component.GetAttr("exporthtml"),
                  PublishedOpen() + Div("see " + link) + PublishedClose());
        EXPECT_EQ(f.component.GetAttr("text"), "");
        EXPECT_EQ(f.component.Text(), "");
        // the document was written again with the link in the current form
        TRichTextDocument doc;
        // The rewritten "rvf" is decoded again. Position 6 falls inside "this", which starts after
        // the four characters of "see ".
        ASSERT_TRUE(DecodeRichTextForm(doc, f.component.GetAttr("rvf")));
        QTextCursor probe(doc.document());
        probe.setPosition(6);
        EXPECT_EQ(LinkInfoAt(probe),
                  EncodeTextLinkInfo({"http://x.org/my page.html", "_blank", "", ""}));
        // The base style of the stored document, not only its HTML, now uses Arial.
        EXPECT_EQ(doc.styles().normalFont, "Arial");
    }
}

TEST(RichTextComponentTest, RebuildsImportedTable) {
    // For a table the form is read from "editcode", and the element text is not touched.
    ComponentFixture f(ctTable);
    TRichTextDocument doc;
    QTextCursor c = EndOf(doc);
    InsertNewTable(c, 1, 1, 0);
    QTextCharFormat link;
    link.setAnchor(true);
    // The text after "[linkcss]" becomes the link's class attribute, as the "htmlcode" check below
    // shows.
    link.setAnchorHref("page://p1[linkcss]nav");
    AddRun(c, "cell", link);
    f.component.SetAttr("editcode", EncodeRichTextForm(doc));
    f.component.SetText("element text stays");
    // clNone as the page colour is accepted for a table rebuild.
    ASSERT_TRUE(RebuildImportedRichText(f.component, clNone));
    EXPECT_TRUE(f.component.GetAttr("htmlcode").contains("<a href=\"page://p1\" class=\"nav\">"));
    EXPECT_TRUE(f.component.GetAttr("exporthtml").startsWith(PublishedOpen() + "<table"));
    EXPECT_EQ(f.component.Text(), "element text stays");
    TRichTextDocument back;
    ASSERT_TRUE(DecodeRichTextForm(back, f.component.GetAttr("editcode")));
    // The rewritten "editcode" still decodes to a document that holds a table.
    ASSERT_NE(FirstTable(back.document()), nullptr);
}

TEST(RichTextComponentTest, UnreadableImportLeavesComponentAlone) {
    // Element text that does not decode as a form makes the rebuild fail before anything is
    // written.
    ComponentFixture f(ctText);
    f.component.SetText("AAAA####");
    f.component.SetAttr("html", "<b>old</b>");
    EXPECT_FALSE(RebuildImportedRichText(f.component, clNone));
    EXPECT_EQ(f.component.Text(), "AAAA####");
    EXPECT_EQ(f.component.GetAttr("html"), "<b>old</b>");
    // An image component has nothing to rebuild, so the call returns false.
    ComponentFixture img(ctImage);
    EXPECT_FALSE(RebuildImportedRichText(img.component, clNone));
}

} // namespace

// Components that carry only HTML (no document form) open with their content.
TEST(RichTextComponentTest, HtmlWithoutDocumentFormOpensWithItsContent) {
    // One component that carries only "exporthtml", with the pieces its reloaded document must
    // write back.
    struct Case {
        const char* name;
        const char* html;
        QStringList published; // pieces the published form written back holds
    };
    // The cases show published classes such as ws14 passing through. A design pixel size of 19px
    // comes back as ws14. A base-style wrapper, such as the Arial black FONT around "a", or a face
    // and colour equal to the base, writes no font tag.
    const Case cases[] = {
        {"published sizes and bold",
         R"(<div class="qlvd"><p><span class="ws14"><b>Welcome &amp; more</b></span></p></div>)",
         {R"(<font class="ws14"><B>Welcome &amp; more</B></font>)"}},
        {"link keeps title, target and class",
         R"(<div class="qlvd">see <a href="page://p2#hours" title="Our hours" target="_blank" class="lk">hours</a>.</div>)",
         {R"(<a href="page://p2#hours" title="Our hours" target="_blank" class="lk">hours</a>)"}},
        {"design form pixel sizes and colours",
         R"(<FONT style="font-size:13px" color="#000000" face="Arial"><div>a <font style="font-size:19px" color="#FF0000"><B>big</B></font></div></FONT>)",
         {R"(<font class="ws14" color="#FF0000"><B>big</B></font>)", "<div>a "}},
        {"alignment, italics, breaks",
         R"(<div align=center><i>one</i><br>two</div>)",
         {"<div align=center><I>one</I><br>two</div>"}},
        {"nothing of the base style is written",
         R"(<div class="qlvd"><font face="Arial" color="#000000">plain</font></div>)",
         {R"(<div class="qlvd"><div>plain</div>)"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ComponentFixture f(ctText);
        f.component.SetAttr("exporthtml", k.html);
        // A stale design form is present so the test can show that loading reads "exporthtml", not
        // "html".
        f.component.SetAttr("html", "<div>stale design form</div>");
        TRichTextDocument doc;
        ASSERT_TRUE(LoadComponentRichText(f.component, doc));
        const QString published = RichTextHtml(doc, RichHtmlForm::Published);
        for (const QString& piece : k.published)
            EXPECT_TRUE(published.contains(piece)) << published.toStdString();
        EXPECT_FALSE(published.contains("stale"));
    }
}

TEST(RichTextComponentTest, RebuiltLinkIsALinkOfTheEditor) {
    ComponentFixture f(ctText);
    // Only the design form is present. Its blank in the address and its title must come back as an
    // editor link.
    f.component.SetAttr("html", R"(<div><a href="http://x.org/a b" title="T">x</a> y</div>)");
    TRichTextDocument doc;
    ASSERT_TRUE(LoadComponentRichText(f.component, doc));
    QTextCursor c(doc.document());
    // Position 1 is just after "x", so the caret reads the link's format.
    c.setPosition(1);
    EXPECT_EQ(DecodeTextLinkInfo(LinkInfoAt(c)), (TextLink{"http://x.org/a b", "", "", "T"}));
    // Removing it gives back the text as it was, not a blue underlined run.
    RemoveHyperlink(c);
    EXPECT_FALSE(RichTextHtml(doc, RichHtmlForm::Published).contains("<a "));
    EXPECT_FALSE(RichTextHtml(doc, RichHtmlForm::Published).contains("<U>"));
}

TEST(RichTextComponentTest, RebuiltTableSharesTheComponentWidth) {
    // The declared width of 360 is what the rebuilt table must take over from the component.
    ComponentFixture f(ctTable);
    f.component.SetAttr("width", "360");
    // The table is given at 100% width with no cell widths, so the width must be divided among the
    // columns.
    f.component.SetAttr(
        "exporthtml",
        R"(<table border=1 cellspacing=0 cellpadding=4 width="100%">)"
        R"(<tr><td class="qlvd"><b>Cake</b></td><td bgcolor="#FFEEDD">Price</td></tr>)"
        R"(<tr><td colspan=2>Apple pie 3.50</td></tr></table>)");
    TRichTextDocument doc;
    ASSERT_TRUE(LoadComponentRichText(f.component, doc));
    QTextTable* table = FirstTable(doc.document());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(table->cellAt(1, 0).columnSpan(), 2);
    const RichTableProps p = TableProps(table);
    EXPECT_EQ(p.borderWidth, 1);
    EXPECT_EQ(p.cellPadding, 4);
    EXPECT_EQ(p.cellHSpacing, 0);
    const RichCellProps first = CellProps(table->cellAt(0, 0));
    const RichCellProps second = CellProps(table->cellAt(0, 1));
    // With no cell width given, both columns get an equal share. The spanning cell in row 1 equals
    // their sum.
    EXPECT_EQ(first.width, second.width);
    // The cell's bgcolor "#FFEEDD" becomes the cell colour.
    EXPECT_EQ(second.color, RGBColor(0xFF, 0xEE, 0xDD));
    EXPECT_EQ(CellProps(table->cellAt(1, 0)).width, first.width + second.width);
    // Edited and stored, the component stays about as wide as it was.
    EXPECT_NEAR(RichTableSize(doc).width() + 10, 360, 20);
    const QString html = RichTextHtml(doc, RichHtmlForm::Published);
    EXPECT_TRUE(html.contains("<B>Cake</B>")) << html.toStdString();
    EXPECT_TRUE(html.contains("colspan=2")) << html.toStdString();
}

TEST(RichTextComponentTest, DamagedFormFallsBackToTheHtml) {
    // A damaged form no longer fails the load when published HTML exists: its text is used
    // instead.
    ComponentFixture f(ctText);
    f.component.SetAttr("rvf", "bm90IG91ciBmb3Jt");
    f.component.SetAttr("exporthtml", R"(<div class="qlvd">kept words</div>)");
    TRichTextDocument doc;
    EXPECT_TRUE(LoadComponentRichText(f.component, doc));
    // The published HTML is read into a document with exactly "kept words" as its plain text.
    EXPECT_EQ(doc.document()->toPlainText(), "kept words");
    // Markup without any text is no content: the document opens empty.
    f.component.SetAttr("rvf", "");
    f.component.SetAttr("exporthtml", R"(<div class="qlvd"><br></div>)");
    EXPECT_TRUE(LoadComponentRichText(f.component, doc));
    EXPECT_TRUE(doc.isEmpty());
}
