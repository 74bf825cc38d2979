// Copy, cut and paste of components through the "DOVData" block.
#include "model/cwClipBoard.h"
#include "model/dwWebSite.h"

#include "SiteBuilder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Each test gets a site with two empty pages, "index" and "page2", and a clipboard wired to an
// in-memory backend, so the raw block bytes can be read and written directly without touching the
// system clipboard.
class ClipboardTest : public ::testing::Test {
protected:
    // Members are constructed in declaration order, not initializer order: env before build, build
    // before the site reference, and backend before clip. Moving any of these fields would give
    // build an unconstructed context or clip an unconstructed backend.
    ClipboardTest() : build(env.context()), clip(backend) {
        pageA = &build.addPage("index");
        pageB = &build.addPage("page2");
    }

    // Every component gets a fixed 100 x 40 size. The default corner of 50, 60 is where the
    // same-page paste expectations of 60, 70 come from.
    TXMLWebComponent* add(TXMLWebPage* page, int type, int left = 50, int top = 60) {
        return &build.addComponent(*page, type, {left, top, 100, 40});
    }

    // A form item is a ctForm component whose kind lives in "formtype" and whose name lives in
    // "formname"; these are the attributes the paste renaming reads.
    TXMLWebComponent* addForm(TXMLWebPage* page, int formType, const QString& formName) {
        TXMLWebComponent* c = add(page, ctForm);
        c->SetIntAttr("formtype", formType);
        c->SetAttr("formname", formName);
        return c;
    }

    TestEnvironment env;
    SiteBuilder build;
    TXMLWebSite& site = build.site;
    MemoryClipboardBackend backend;
    TQuillonClipBoard clip;
    TXMLWebPage* pageA = nullptr;
    TXMLWebPage* pageB = nullptr;
};

// The "html" value holds quotes, an ampersand and tags, so it only compares equal after Fetch if
// the block's XML escaping round-trips exactly. Index 1 is one past the single item, and index -1
// is below it; both give a null node.
TEST_F(ClipboardTest, TheBlockIsTheWrappedComponentXmlWithATerminatingNul) {
    TXMLWebComponent* text = add(pageA, ctText);
    text->SetAttr("html", "a \"quoted\" & <b>bold</b>");
    CopyComponents(clip, *pageA, {text});
    const QByteArray block = backend.componentData();
    const QByteArray expected = "<clipboard PID=\"" + pageA->Id().toUtf8() + "\">" +
                                text->Node().xml().toUtf8() + "</clipboard>";
    EXPECT_EQ(block, expected + QByteArray(1, '\0'));
    EXPECT_FALSE(clip.IsEmpty());

    clip.Fetch();
    EXPECT_EQ(clip.ItemCount, 1);
    EXPECT_EQ(clip.SourcePageId, pageA->Id());
    EXPECT_EQ(GetAttr(clip.ItemAt(0), "html"), "a \"quoted\" & <b>bold</b>");
    EXPECT_TRUE(clip.ItemAt(1).isNull());
    EXPECT_TRUE(clip.ItemAt(-1).isNull());
}

// The original sits at 50, 60 with z-order 0. The copy lands at 60, 70 and is stacked at z-order
// 1. It is named text2 because text1 is taken, it gets its own file name, and one "Paste" history
// entry is recorded.
TEST_F(ClipboardTest, PasteOnTheSamePageShiftsByTenAndStacksOnTop) {
    TXMLWebComponent* text = add(pageA, ctText, 50, 60);
    CopyComponents(clip, *pageA, {text});
    const auto pasted = PasteComponents(clip, *pageA);
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(pasted[0]->Id(), "text2");
    EXPECT_EQ(pasted[0]->Left(), 60);
    EXPECT_EQ(pasted[0]->Top(), 70);
    EXPECT_EQ(pasted[0]->ZOrder(), 1);
    EXPECT_NE(pasted[0]->FileName(), text->FileName());
    EXPECT_EQ(pageA->ComponentCount(), 2);
    ASSERT_EQ(pageA->History().Count(), 1);
    EXPECT_EQ(pageA->History().Entry(0).Caption, "Paste");
    // The original is untouched.
    EXPECT_EQ(text->Left(), 50);
    EXPECT_EQ(text->Id(), "text1");
}

// pageB already holds image1 and image2, so the pasted image becomes image3 and takes z-order 2,
// while the text becomes text1 because pageB has no text yet. The group flag is cleared and
// "groupname" is emptied but kept as an attribute. The nodes end up owned by the site's document.
TEST_F(ClipboardTest, PasteOnAnotherPageKeepsThePositionAndDropsTheGroup) {
    add(pageB, ctImage);
    add(pageB, ctImage);
    TXMLWebComponent* a = add(pageA, ctImage, 11, 12);
    TXMLWebComponent* b = add(pageA, ctText, 21, 22);
    for (TXMLWebComponent* c : {a, b}) {
        c->SetGrouped(true);
        c->SetGroupName("g1");
    }
    CopyComponents(clip, *pageA, {a, b});
    const auto pasted = PasteComponents(clip, *pageB);
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(pasted[0]->Id(), "image3");
    EXPECT_EQ(pasted[1]->Id(), "text1");
    EXPECT_EQ(pasted[0]->Left(), 11);
    EXPECT_EQ(pasted[0]->Top(), 12);
    EXPECT_EQ(pasted[0]->ZOrder(), 2);
    EXPECT_EQ(pasted[1]->ZOrder(), 3);
    for (TXMLWebComponent* c : pasted) {
        EXPECT_FALSE(c->Grouped());
        EXPECT_EQ(c->GetAttr("groupname"), "");
        EXPECT_TRUE(c->Node().hasAttribute("groupname"));
        EXPECT_EQ(c->Node().ownerDocument(), site.Document());
    }
}

// The menu point is used only for a single item pasted back onto its source page. On pageB the
// copy keeps 50, 60. With two items each one shifts by 10 instead: 50, 60 becomes 60, 70, and 5, 5
// becomes 15, 15.
TEST_F(ClipboardTest, ContextMenuPointPlacesASingleItemOnlyOnItsOwnPage) {
    TXMLWebComponent* text = add(pageA, ctText, 50, 60);
    CopyComponents(clip, *pageA, {text});
    PasteOptions menu{true, QPoint(300, 200)};
    auto pasted = PasteComponents(clip, *pageA, menu);
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(pasted[0]->BoundsRect().topLeft(), QPoint(300, 200));

    pasted = PasteComponents(clip, *pageB, menu);
    EXPECT_EQ(pasted[0]->BoundsRect().topLeft(), QPoint(50, 60));

    TXMLWebComponent* other = add(pageA, ctImage, 5, 5);
    CopyComponents(clip, *pageA, {text, other}); // two items: the +10 rule
    pasted = PasteComponents(clip, *pageA, menu);
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(pasted[0]->BoundsRect().topLeft(), QPoint(60, 70));
    EXPECT_EQ(pasted[1]->BoundsRect().topLeft(), QPoint(15, 15));
}

// pageB is empty, so form1 and formtext1 keep their names. The two radios get ids formradio1 and
// formradio2 but keep the shared formname "gender", so they stay one group. A bookmark's
// "bookname" follows its new id.
TEST_F(ClipboardTest, FormItemsAndBookmarksAreRenamed) {
    TXMLWebComponent* form = addForm(pageA, fiForm, "form1");
    form->SetId("form1");
    TXMLWebComponent* r1 = addForm(pageA, fiRadio, "gender");
    TXMLWebComponent* r2 = addForm(pageA, fiRadio, "gender");
    TXMLWebComponent* field = addForm(pageA, fiText, "formtext1");
    TXMLWebComponent* mark = add(pageA, ctBookmark);
    mark->SetAttr("bookname", "top");
    CopyComponents(clip, *pageA, {form, r1, r2, field, mark});

    const auto pasted = PasteComponents(clip, *pageB);
    ASSERT_EQ(pasted.size(), 5u);
    EXPECT_EQ(pasted[0]->Id(), "form1");
    EXPECT_EQ(pasted[0]->GetAttr("formname"), "form1");
    EXPECT_EQ(pasted[1]->Id(), "formradio1");
    EXPECT_EQ(pasted[2]->Id(), "formradio2");
    EXPECT_EQ(pasted[1]->GetAttr("formname"), "gender");
    EXPECT_EQ(pasted[2]->GetAttr("formname"), "gender");
    EXPECT_EQ(pasted[3]->Id(), "formtext1");
    EXPECT_EQ(pasted[3]->GetAttr("formname"), "formtext1");
    EXPECT_EQ(pasted[4]->GetAttr("bookname"), pasted[4]->Id());

    // Pasting the form again where form1 is taken gives form2 for both.
    const auto again = PasteComponents(clip, *pageB);
    EXPECT_EQ(again[0]->Id(), "form2");
    EXPECT_EQ(again[0]->GetAttr("formname"), "form2");
}

// After the cut, hr1 drops from z-order 2 to 0, so z-orders stay gapless. Because the cut freed
// text1 and image1, the paste can reuse exactly those ids.
TEST_F(ClipboardTest, CutRemovesTheSelectionKeepsZOrdersDenseAndRecordsCut) {
    TXMLWebComponent* a = add(pageA, ctText);
    TXMLWebComponent* b = add(pageA, ctImage);
    add(pageA, ctHr);
    CutComponents(clip, *pageA, {a, b});
    ASSERT_EQ(pageA->ComponentCount(), 1);
    EXPECT_EQ(pageA->ComponentAt(0)->Id(), "hr1");
    EXPECT_EQ(pageA->ComponentAt(0)->ZOrder(), 0);
    ASSERT_EQ(pageA->History().Count(), 1);
    EXPECT_EQ(pageA->History().Entry(0).Caption, "Cut");

    const auto pasted = PasteComponents(clip, *pageA);
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(pasted[0]->Id(), "text1");
    EXPECT_EQ(pasted[1]->Id(), "image1");
}

// Each bad block is non-XML, truncated, under the wrong root, without Component children, or
// empty. Every one must leave the page unchanged.
TEST_F(ClipboardTest, EmptyOrForeignBlocksPasteNothing) {
    EXPECT_TRUE(clip.IsEmpty());
    EXPECT_TRUE(PasteComponents(clip, *pageA).empty());
    const char* blocks[] = {"not xml", "<clipboard PID=\"x\"><Component", "<other/>",
                            "<clipboard><nothing/></clipboard>", ""};
    for (const char* text : blocks) {
        backend.setComponentData(QByteArray(text) + QByteArray(1, '\0'));
        EXPECT_TRUE(PasteComponents(clip, *pageA).empty()) << text;
        EXPECT_EQ(pageA->ComponentCount(), 0) << text;
    }
    // This block has no PID, so Fetch reports the source page as "0". Fetch alone records no
    // history.
    backend.setComponentData("<clipboard><Component type=\"3\" id=\"x\"/></clipboard>");
    clip.Fetch();
    EXPECT_EQ(clip.SourcePageId, "0");
    EXPECT_EQ(pageA->History().Count(), 0);
}

// Source separates Nothing, PlainText and Components. Text from elsewhere still counts as IsEmpty,
// and pasting it adds neither components nor history.
TEST_F(ClipboardTest, PlainTextFromAnotherProgramIsNoComponentPaste) {
    EXPECT_EQ(clip.Source(), PasteSource::Nothing);
    backend.setText("Hello from elsewhere");
    EXPECT_EQ(clip.Source(), PasteSource::PlainText);
    EXPECT_TRUE(clip.IsEmpty());
    EXPECT_TRUE(PasteComponents(clip, *pageA).empty());
    EXPECT_EQ(pageA->ComponentCount(), 0);
    EXPECT_EQ(pageA->History().Count(), 0);

    TXMLWebComponent* text = add(pageA, ctText);
    CopyComponents(clip, *pageA, {text});
    EXPECT_EQ(clip.Source(), PasteSource::Components);
    backend.clear();
    EXPECT_EQ(clip.Source(), PasteSource::Nothing);
}

// Items are added in block order. The type-3 item becomes image1, and the "abc" type then throws
// before the type-2 item is reached. The item already added stays on the page.
TEST_F(ClipboardTest, ANonNumericTypeEndsThePasteAfterTheGoodItems) {
    backend.setComponentData("<clipboard PID=\"x\"><Component type=\"3\"/>"
                             "<Component type=\"abc\"/><Component type=\"2\"/></clipboard>");
    EXPECT_THROW(PasteComponents(clip, *pageA), std::runtime_error);
    ASSERT_EQ(pageA->ComponentCount(), 1);
    EXPECT_EQ(pageA->ComponentAt(0)->Id(), "image1");
}

// Through the real QClipboard, the block travels as MIME data under "DOVData", keeping its
// trailing NUL. Setting plain text afterwards replaces it, so the clipboard reads as empty with a
// PlainText source.
TEST_F(ClipboardTest, SystemClipboardCarriesTheBlockUnderItsOwnFormat) {
    SystemClipboardBackend system;
    TQuillonClipBoard sysClip(system);
    TXMLWebComponent* text = add(pageA, ctText);
    CopyComponents(sysClip, *pageA, {text});
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    ASSERT_TRUE(mime->hasFormat("DOVData"));
    EXPECT_TRUE(mime->data("DOVData").endsWith(QByteArray("</clipboard>") + QByteArray(1, '\0')));
    EXPECT_EQ(PasteComponents(sysClip, *pageB).size(), 1u);

    QGuiApplication::clipboard()->setText("plain words");
    EXPECT_TRUE(sysClip.IsEmpty());
    EXPECT_EQ(sysClip.Source(), PasteSource::PlainText);
    EXPECT_TRUE(system.hasText());
    EXPECT_EQ(system.text(), "plain words");
}

} // namespace
