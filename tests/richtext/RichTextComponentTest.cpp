#include "RichTextTestUtil.h"

#include "richtext/RichTextComponent.h"
#include "common/XmlDocument.h"
#include "richtext/RichTextForm.h"
#include "richtext/RichTextHtml.h"
#include "richtext/RichTextTable.h"

#include <gtest/gtest.h>

namespace {

struct ComponentFixture {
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
    return EncodeRichTextForm(doc);
}

TEST(RichTextComponentTest, StoreAndLoadTheThreeForms) {
    ComponentFixture f(ctText);
    TRichTextDocument doc;
    SetPageColors(doc, "#112233", "");
    QTextCursor c = EndOf(doc);
    AddRun(c, "hello", Fmt("", 12, clNone, true));
    StoreComponentRichText(f.component, doc);
    EXPECT_EQ(f.component.GetAttr("html"), RichTextHtml(doc, RichHtmlForm::Design));
    EXPECT_EQ(f.component.GetAttr("exporthtml"), RichTextHtml(doc, RichHtmlForm::Published));
    EXPECT_TRUE(f.component.GetAttr("html").startsWith(DesignOpen(10, "#112233", "Arial")));

    TRichTextDocument edit;
    ASSERT_TRUE(LoadComponentRichText(f.component, edit));
    EXPECT_EQ(RichTextHtml(edit, RichHtmlForm::Published), f.component.GetAttr("exporthtml"));

    // tables use their own attribute names
    ComponentFixture t(ctTable);
    TRichTextDocument tdoc;
    QTextCursor tc = EndOf(tdoc);
    InsertNewTable(tc, 2, 2, 0);
    StoreComponentRichText(t.component, tdoc);
    EXPECT_FALSE(t.component.GetAttr("editcode").isEmpty());
    EXPECT_TRUE(t.component.GetAttr("htmlcode").contains("<table"));
    EXPECT_TRUE(t.component.GetAttr("rvf").isEmpty());
    TRichTextDocument back;
    ASSERT_TRUE(LoadComponentRichText(t.component, back));
    EXPECT_EQ(RichTableSize(back), RichTableSize(tdoc));
    EXPECT_GT(RichTableSize(back).width(), 200);
}

TEST(RichTextComponentTest, EmptyOrDamagedFormOpensEmpty) {
    ComponentFixture f(ctText);
    TRichTextDocument doc;
    QTextCursor c = EndOf(doc);
    AddRun(c, "left over");
    EXPECT_TRUE(LoadComponentRichText(f.component, doc));
    EXPECT_TRUE(doc.isEmpty());
    f.component.SetAttr("rvf", "bm90IG91ciBmb3Jt");
    AddRun(c, "again");
    EXPECT_FALSE(LoadComponentRichText(f.component, doc));
    EXPECT_TRUE(doc.isEmpty());
}

TEST(RichTextComponentTest, RebuildsImportedTextAndMarquee) {
    for (int type : {int(ctText), int(ctMarquee)}) {
        ComponentFixture f(type);
        f.component.SetText(OldTextForm());
        f.component.SetAttr("text", "old plain text");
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
        ASSERT_TRUE(DecodeRichTextForm(doc, f.component.GetAttr("rvf")));
        QTextCursor probe(doc.document());
        probe.setPosition(6);
        EXPECT_EQ(LinkInfoAt(probe),
                  EncodeTextLinkInfo({"http://x.org/my page.html", "_blank", "", ""}));
        EXPECT_EQ(doc.styles().normalFont, "Arial");
    }
}

TEST(RichTextComponentTest, RebuildsImportedTable) {
    ComponentFixture f(ctTable);
    TRichTextDocument doc;
    QTextCursor c = EndOf(doc);
    InsertNewTable(c, 1, 1, 0);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref("page://p1[linkcss]nav");
    AddRun(c, "cell", link);
    f.component.SetAttr("editcode", EncodeRichTextForm(doc));
    f.component.SetText("element text stays");
    ASSERT_TRUE(RebuildImportedRichText(f.component, clNone));
    EXPECT_TRUE(f.component.GetAttr("htmlcode").contains("<a href=\"page://p1\" class=\"nav\">"));
    EXPECT_TRUE(f.component.GetAttr("exporthtml").startsWith(PublishedOpen() + "<table"));
    EXPECT_EQ(f.component.Text(), "element text stays");
    TRichTextDocument back;
    ASSERT_TRUE(DecodeRichTextForm(back, f.component.GetAttr("editcode")));
    ASSERT_NE(FirstTable(back.document()), nullptr);
}

TEST(RichTextComponentTest, UnreadableImportLeavesComponentAlone) {
    ComponentFixture f(ctText);
    f.component.SetText("AAAA####");
    f.component.SetAttr("html", "<b>old</b>");
    EXPECT_FALSE(RebuildImportedRichText(f.component, clNone));
    EXPECT_EQ(f.component.Text(), "AAAA####");
    EXPECT_EQ(f.component.GetAttr("html"), "<b>old</b>");
    ComponentFixture img(ctImage);
    EXPECT_FALSE(RebuildImportedRichText(img.component, clNone));
}

} // namespace
