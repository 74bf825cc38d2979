// Pages: component list, unique ids, z-order moves, look-ups, binding.
#include "model/dwWebPage.h"

#include "TestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class PageTest : public ::testing::Test {
protected:
    PageTest() : page(env.context()) { page.CreateIn(doc); }

    TXMLWebComponent* add(int type, const QString& id = QString()) {
        auto c = page.NewComponent(type);
        if (!id.isEmpty())
            c->SetId(id);
        return page.ComponentAt(page.AddComponent(std::move(c)));
    }

    TestEnvironment env;
    XmlDocument doc;
    TXMLWebPage page;
};

TEST_F(PageTest, NewComponentSetsTypeIdZOrderFileNameInThatOrder) {
    add(ctImage);
    auto c = page.NewComponent(ctText);
    EXPECT_EQ(c->Node().attributeNames(), QStringList({"type", "id", "zorder", "filename"}));
    EXPECT_EQ(c->Type(), ctText);
    EXPECT_EQ(c->Id(), "text1");
    EXPECT_EQ(c->ZOrder(), 1);
    EXPECT_TRUE(c->FileName().startsWith("text"));
    EXPECT_GT(c->FileName().size(), 4);
    // Not on the page until added.
    EXPECT_EQ(page.ComponentCount(), 1);
    EXPECT_TRUE(c->Node().parentNode().isNull());
    EXPECT_EQ(page.AddComponent(std::move(c)), 1);
    EXPECT_EQ(page.BodyNode().childCount(), 2);
}

TEST_F(PageTest, UniqueIdsIgnoreCaseAndReuseFreedNumbers) {
    TXMLWebComponent* text1 = add(ctText, "text1");
    add(ctText, "Text2");
    EXPECT_EQ(page.UniqueComponentId(ctText), "text3");
    EXPECT_EQ(page.UniqueComponentId(ctImage), "image1");
    EXPECT_EQ(page.RemoveComponent(text1), 0);
    EXPECT_EQ(page.UniqueComponentId(ctText), "text1");
    EXPECT_EQ(page.FindComponent("TEXT2")->Id(), "Text2");
    EXPECT_EQ(page.FindComponent("text1"), nullptr);
}

TEST_F(PageTest, UniqueFormItemNamesUseTheFormTable) {
    add(ctForm, "form1");
    add(ctForm, "formradio1");
    EXPECT_EQ(page.UniqueFormItemName(fiForm), "form2");
    EXPECT_EQ(page.UniqueFormItemName(fiRadio), "formradio2");
    EXPECT_EQ(page.UniqueFormItemName(fiSelect), "formselect1");
}

TEST_F(PageTest, AddAndRemoveRefuseWhatIsNotThere) {
    EXPECT_EQ(page.AddComponent(nullptr), -1);
    EXPECT_EQ(page.RemoveComponent(nullptr), -1);
    XmlDocument other;
    other.loadText(R"(<x><Component id="far"/></x>)");
    TXMLWebComponent stranger(other.documentElement().firstChild());
    EXPECT_EQ(page.RemoveComponent(&stranger), -1);
    EXPECT_EQ(other.documentElement().childCount(), 1);
}

TEST_F(PageTest, RemoveFindsTheListWrapperOfAnotherWrapperOfTheSameElement) {
    add(ctText);
    TXMLWebComponent* second = add(ctImage);
    TXMLWebComponent alias(second->Node());
    EXPECT_EQ(page.RemoveComponent(&alias), 1);
    EXPECT_EQ(page.ComponentCount(), 1);
    EXPECT_EQ(page.BodyNode().childCount(), 1);
}

TEST_F(PageTest, AddComponentAdoptsAnElementOfAnotherDocument) {
    XmlDocument clip;
    clip.loadText(R"(<clipboard><Component type="3" id="image9" src="/a.gif"/></clipboard>)");
    auto c = std::make_unique<TXMLWebComponent>(clip.documentElement().firstChild());
    const int i = page.AddComponent(std::move(c));
    TXMLWebComponent* added = page.ComponentAt(i);
    EXPECT_TRUE(added->Node().ownerDocument() == doc);
    added->SetLeft(7);
    EXPECT_EQ(page.BodyNode().firstChild().getAttribute("left"), "7");
    EXPECT_EQ(page.BodyNode().firstChild().getAttribute("src"), "/a.gif");
    // The clipboard keeps its own copy.
    EXPECT_EQ(clip.documentElement().childCount(), 1);
    EXPECT_FALSE(clip.documentElement().firstChild().hasAttribute("left"));
}

struct ZCase {
    const char* name;
    std::vector<int> before;
    int moved; // list index
    void (TXMLWebPage::*op)(TXMLWebComponent*);
    std::vector<int> after;
};

class ZOrderTest : public PageTest, public ::testing::WithParamInterface<ZCase> {};

TEST_P(ZOrderTest, Moves) {
    const ZCase& z = GetParam();
    for (int v : z.before)
        add(ctShape)->SetZOrder(v);
    (page.*z.op)(page.ComponentAt(z.moved));
    std::vector<int> got;
    for (int i = 0; i < page.ComponentCount(); ++i)
        got.push_back(page.ComponentAt(i)->ZOrder());
    EXPECT_EQ(got, z.after);
}

INSTANTIATE_TEST_SUITE_P(
    Page, ZOrderTest,
    ::testing::Values(
        ZCase{"FrontOfBottom", {0, 1, 2}, 0, &TXMLWebPage::BringToFront, {2, 0, 1}},
        ZCase{"FrontOfTop", {0, 1, 2}, 2, &TXMLWebPage::BringToFront, {0, 1, 2}},
        ZCase{"BackOfTop", {0, 1, 2}, 2, &TXMLWebPage::SendToBack, {1, 2, 0}},
        ZCase{"BackOfMiddle", {2, 1, 0}, 1, &TXMLWebPage::SendToBack, {2, 0, 1}},
        ZCase{"ForwardSwaps", {0, 1, 2}, 0, &TXMLWebPage::BringForward, {1, 0, 2}},
        ZCase{"ForwardOfTopNoOp", {0, 1, 2}, 2, &TXMLWebPage::BringForward, {0, 1, 2}},
        ZCase{"BackwardSwaps", {2, 0, 1}, 0, &TXMLWebPage::SendBackward, {1, 0, 2}},
        ZCase{"BackwardOfBottomNoOp", {0, 1, 2}, 0, &TXMLWebPage::SendBackward, {0, 1, 2}},
        ZCase{"ForwardTakesFirstInListOrder", {0, 1, 1}, 0, &TXMLWebPage::BringForward, {1, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageTest, DeleteAfterBringToFrontKeepsZOrdersDense) {
    add(ctText)->SetZOrder(0);
    TXMLWebComponent* middle = add(ctText);
    middle->SetZOrder(1);
    add(ctText)->SetZOrder(2);
    page.BringToFront(middle);
    page.RemoveComponent(middle);
    EXPECT_EQ(page.ComponentAt(0)->ZOrder(), 0);
    EXPECT_EQ(page.ComponentAt(1)->ZOrder(), 1);
}

TEST_F(PageTest, PageFileNameUsesConfiguredDefaultExtension) {
    env.context().settings.DefaultPageExt = ".htm";
    page.SetName("about");
    EXPECT_EQ(page.PageFileName(), "about.htm");
    page.SetExt(".php");
    EXPECT_EQ(page.PageFileName(), "about.php");
}

TEST_F(PageTest, FormsAndBookmarksLookUps) {
    TXMLWebComponent* form = add(ctForm, "form1");
    form->SetFormType(fiForm);
    form->SetAttr("formname", "mail");
    add(ctForm, "formtext1")->SetFormType(fiText);
    add(ctBookmark)->SetAttr("bookname", "top");
    add(ctBookmark)->SetAttr("bookname", "end");
    QStringList forms{"kept"}, marks;
    page.ListForms(forms);
    page.ListBookmarks(marks);
    EXPECT_EQ(forms, QStringList({"kept", "form1", "mail"}));
    EXPECT_EQ(marks, QStringList({"top", "end"}));
}

TEST_F(PageTest, BindingAssertions) {
    TXMLWebPage unbound(env.context());
    try {
        (void)unbound.PageNode();
        FAIL();
    } catch (const AssertionError& e) {
        EXPECT_STREQ(e.what(), "Component is NULL.");
    }
    try {
        unbound.AttachNode(XmlElement());
        FAIL();
    } catch (const AssertionError& e) {
        EXPECT_STREQ(e.what(), "Empty Page Node");
    }
    try {
        page.ComponentAt(0);
        FAIL();
    } catch (const AssertionError& e) {
        EXPECT_STREQ(e.what(), "Invalid Component Node");
    }
}

TEST_F(PageTest, AttachNodeWrapsElementChildrenAndRepairsAMissingBody) {
    XmlDocument d;
    d.loadText(
        R"(<page id="p1"><body><Component id="a"/>stray text<Component id="b"/></body></page>)");
    TXMLWebPage p(env.context());
    p.AttachNode(d.documentElement());
    ASSERT_EQ(p.ComponentCount(), 2);
    EXPECT_EQ(p.ComponentAt(1)->Id(), "b");

    d.loadText(R"(<page id="p2" name="x"/>)");
    p.AttachNode(d.documentElement());
    EXPECT_EQ(p.ComponentCount(), 0);
    EXPECT_EQ(p.BodyNode().tagName(), "body");
    EXPECT_EQ(d.xml(), R"(<page id="p2" name="x"><body/></page>)");
}

TEST_F(PageTest, ResolveResourcesAcceptsBothSeparatorsAndStaysInsideTheFolder) {
    page.SetBodyAttr("bgimage", "DOV://images\\back.gif");
    page.SetBodyAttr("bgpreview", "DOV://images/back.gif");
    page.SetBodyAttr("bgsound", "DOV://..\\..\\etc\\passwd");
    page.SetBodyAttr("bgspreview", "/abs/x.wav");
    TXMLWebComponent* img = add(ctImage);
    img->SetAttr("src", "DOV://images\\a b.png");
    TXMLWebComponent* text = add(ctText);
    text->SetAttr("src", "DOV://images\\not-a-resource.png");
    page.ResolveResources("/site/folder");
    EXPECT_EQ(page.GetBodyAttr("bgimage"), "/site/folder/images/back.gif");
    EXPECT_EQ(page.GetBodyAttr("bgpreview"), "/site/folder/images/back.gif");
    EXPECT_EQ(page.GetBodyAttr("bgsound"), "/site/folder/etc/passwd");
    EXPECT_EQ(page.GetBodyAttr("bgspreview"), "/abs/x.wav");
    EXPECT_EQ(img->GetAttr("src"), "/site/folder/images/a b.png");
    EXPECT_EQ(text->GetAttr("src"), "DOV://images\\not-a-resource.png");
}

// Pages without a packed address are passed over after one look at their
// attributes: one held by the last component alone is still found.
TEST_F(PageTest, ResolveResourcesFindsAPackedAddressOfTheLastComponentAlone) {
    add(ctText)->SetAttr("html", "DOV:// is no address here");
    TXMLWebComponent* img = add(ctImage);
    img->SetAttr("src", "DOV://images\\a.png");
    page.ResolveResources("/site");
    EXPECT_EQ(img->GetAttr("src"), "/site/images/a.png");
}

struct RefCase {
    const char* name;
    int type;
    const char* condition; // attribute=value set before listing, or ""
    QStringList expected;  // attr>mirror pairs, then the body's two
};

class ResourceRefTest : public PageTest, public ::testing::WithParamInterface<RefCase> {};

TEST_P(ResourceRefTest, ListsTheAttributesWhoseConditionHolds) {
    const RefCase& r = GetParam();
    TXMLWebComponent* c = add(r.type);
    const QString cond = QString::fromLatin1(r.condition);
    if (!cond.isEmpty())
        c->SetAttr(cond.section('=', 0, 0), cond.section('=', 1));
    QStringList got;
    for (const TResourceRef& ref : page.ResourceRefs())
        got << ref.attr + ">" + ref.mirror;
    EXPECT_EQ(got, r.expected + QStringList({"bgimage>bgpreview", "bgsound>bgspreview"}));
}

INSTANTIATE_TEST_SUITE_P(
    Page, ResourceRefTest,
    ::testing::Values(
        RefCase{"Image", ctImage, "", {"src>previewfile"}},
        RefCase{"ShapePictureFill", ctShape, "fillstyle=-1", {"fillimage>"}},
        RefCase{"ShapeColourFill", ctEllipse, "fillstyle=2", {}},
        RefCase{"Nav", ctNav, "", {"normalimage>", "mouseoverimage>", "mouseoversound>"}},
        RefCase{"Flash", ctFlash, "", {"src>"}}, RefCase{"Embed", ctEmbed, "", {"src>"}},
        RefCase{"JsKind4", ctJs, "jspaser=4", {"jsimagesrc>jspreview"}},
        RefCase{"JsKind1", ctJs, "jspaser=1", {}},
        RefCase{"HrWithPicture", ctHr, "usimage=1", {"src>previewfile"}},
        RefCase{"HrPlain", ctHr, "usimage=0", {}},
        RefCase{"Rollover",
                ctRollImg,
                "",
                {"src>previewfile", "preloadimg>preloadpreviewfile", "mouseoversound>"}},
        RefCase{"ImageButton", ctForm, "formtype=7", {"src>previewfile"}},
        RefCase{"TextBox", ctForm, "formtype=3", {}}, RefCase{"Text", ctText, "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
