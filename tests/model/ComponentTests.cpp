// The component wrapper: shared element, attribute encodings, assertions.
#include "model/dwWebComponent.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Loads a body holding one Component element and returns that child; loadText returning 0 counts
// as success.
XmlElement componentElement(XmlDocument& doc, const QString& attrs) {
    EXPECT_EQ(doc.loadText("<body><Component " + attrs + "/></body>"), 0);
    return doc.documentElement().firstChild();
}

TEST(Component, MissingOrBadAttributesReadAsZeroAndFalse) {
    XmlDocument doc;
    // Values that don't parse as whole integers read as 0, so lock "abc" reads false and width
    // "x7" reads 0, while "-12" keeps its sign. A missing id reads as an empty, non-null string.
    TXMLWebComponent c(componentElement(doc, R"(lock="abc" group="1" left="-12" width="x7")"));
    EXPECT_EQ(c.ZOrder(), 0);
    EXPECT_FALSE(c.Locked());
    EXPECT_TRUE(c.Grouped());
    EXPECT_EQ(c.Left(), -12);
    EXPECT_EQ(c.Width(), 0);
    EXPECT_EQ(c.Id(), "");
    EXPECT_FALSE(c.Id().isNull());
}

TEST(Component, TwoWrappersShareOneElement) {
    XmlDocument doc;
    const XmlElement e = componentElement(doc, "");
    // The wrappers keep no state of their own: a setter on one writes the shared element, so the
    // other sees it. A true lock is stored as "1".
    TXMLWebComponent a(e), b(e);
    a.SetLeft(40);
    a.SetLocked(true);
    a.SetId("image3");
    EXPECT_EQ(b.Left(), 40);
    EXPECT_TRUE(b.Locked());
    EXPECT_EQ(b.Id(), "image3");
    EXPECT_EQ(e.getAttribute("lock"), "1");
}

TEST(Component, EmptyGroupNameStaysAsEmptyAttribute) {
    XmlDocument doc;
    TXMLWebComponent c(componentElement(doc, R"(groupname="g1")"));
    // Setting an empty name keeps the attribute with an empty value; only RemoveAttr deletes it.
    c.SetGroupName("");
    EXPECT_TRUE(c.Node().hasAttribute("groupname"));
    EXPECT_EQ(doc.xml(), R"(<body><Component groupname=""/></body>)");
    c.RemoveAttr("groupname");
    EXPECT_FALSE(c.Node().hasAttribute("groupname"));
}

TEST(Component, BoundsRectSpansLeftTopWidthHeight) {
    XmlDocument doc;
    TXMLWebComponent c(componentElement(doc, R"(left="10" top="20" width="30" height="5")"));
    // The right and bottom edges are exclusive: 10+30 gives 40 and 20+5 gives 25.
    const QRect r = c.BoundsRect();
    EXPECT_EQ(r.left(), 10);
    EXPECT_EQ(r.top(), 20);
    EXPECT_EQ(r.left() + r.width(), 40);
    EXPECT_EQ(r.top() + r.height(), 25);
}

// A wrapper with no element reads 0 or "" and ignores setters. Node() and SetNode with a null
// element throw AssertionError instead.
TEST(Component, UnboundWrapperReadsEmptyAndAssertsOnNode) {
    TXMLWebComponent c;
    EXPECT_EQ(c.Left(), 0);
    EXPECT_EQ(c.GetAttr("src"), "");
    c.SetLeft(5); // ignored
    EXPECT_EQ(c.Left(), 0);
    try {
        (void)c.Node();
        FAIL() << "no assertion";
    } catch (const AssertionError& e) {
        EXPECT_STREQ(e.what(), "Component is NULL.");
    }
    try {
        c.SetNode(XmlElement());
        FAIL() << "no assertion";
    } catch (const AssertionError& e) {
        EXPECT_STREQ(e.what(), "Empty Component Node");
    }
}

// Codes missing from the type table, including 19 and -1, map to "unknow" as spelled. Form code 0
// maps to "form", the same as code 1.
TEST(Component, NameTables) {
    const struct {
        int code;
        const char* name;
    } types[] = {{0, "unknow"},  {2, "text"},    {10, "roundrect"}, {13, "rollimg"},
                 {18, "iFrame"}, {19, "unknow"}, {-1, "unknow"}};
    for (const auto& t : types)
        EXPECT_EQ(ComponentTypeName(t.code), t.name) << t.code;
    const struct {
        int code;
        const char* name;
    } forms[] = {
        {1, "form"}, {5, "formcheckbox"}, {6, "formradio"}, {9, "formselect"}, {0, "form"}};
    for (const auto& f : forms)
        EXPECT_EQ(FormItemTypeName(f.code), f.name) << f.code;
}

} // namespace
