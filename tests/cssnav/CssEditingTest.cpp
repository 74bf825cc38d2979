#include "graphics/CssEditing.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class CssSheetFixture : public ::testing::Test {
protected:
    CssSheetFixture() {
        doc.loadText("<site><css/></site>");
        sheet.SetNode(doc.documentElement().firstChild());
    }
    TXMLWebCssObject* add(const QString& name, const TCssFontInfo& link = {}) {
        auto style = sheet.NewStyle();
        style->SetName(name);
        style->WriteState(csLink, link);
        return sheet.Item(sheet.AddStyle(std::move(style)));
    }
    QStringList names() const {
        QStringList out;
        for (int i = 0; i < sheet.Count(); ++i)
            out << sheet.Item(i)->Name();
        return out;
    }
    QString writeFile(const QString& name, const QString& text) {
        const QString path = env.tempPath(name);
        WriteAll(path, text.toUtf8());
        return path;
    }

    TestEnvironment env;
    XmlDocument doc;
    TXMLWebCssStyle sheet;
};

TEST_F(CssSheetFixture, NewNameCountsTheStylesSoARemovedNameComesBack) {
    EXPECT_EQ(NewCssStyleName(sheet), "style1");
    add("style1");
    TXMLWebCssObject* second = add("style2");
    EXPECT_EQ(NewCssStyleName(sheet), "style3");
    sheet.RemoveStyle(sheet.Item(0));
    EXPECT_EQ(NewCssStyleName(sheet), "style2");
    EXPECT_EQ(second->Name(), "style2");
}

TEST_F(CssSheetFixture, RenameChecks) {
    add("menu");
    add("footer");
    const QString inUse =
        "The name you specified is already in use. \r\nPlease try a different style name!\r\n";
    EXPECT_EQ(CssRenameProblem(sheet, ""), "The style name should not be empty.\r\n\r\n");
    EXPECT_EQ(CssRenameProblem(sheet, "menu"), inUse); // its own name too
    EXPECT_EQ(CssRenameProblem(sheet, "FOOTER"), inUse);
    EXPECT_EQ(CssRenameProblem(sheet, "menu2"), "");
}

TEST_F(CssSheetFixture, ImportAddsEveryStyleRenamingTakenNames) {
    TCssFontInfo link;
    link.color = RGBColor(255, 0, 0);
    link.decorations = "U";
    add("menu", link);
    add("menu1");
    // Identical "menu" is still added; the renaming skips "menu1" as well.
    const QString path = writeFile(
        "other.qlv", "<document><page/><css>"
                     "<a cssname=\"menu\"><link fontname=\"\" fontstyle=\"U\" fontsize=\"0\" "
                     "fontcolor=\"#ff0000\" bgcolor=\"\"/><hover/><active/><visited/></a>"
                     "<a cssname=\"head\"><link fontname=\"Arial\" fontstyle=\"\" fontsize=\"14\" "
                     "fontcolor=\"\" bgcolor=\"\"/><hover/><active/><visited/></a>"
                     "</css><css><a cssname=\"ignored\"/></css></document>");
    EXPECT_EQ(ImportCssStyles(sheet, path), 2);
    EXPECT_EQ(names(), QStringList({"menu", "menu1", "menu2", "head"}));
    EXPECT_TRUE(sheet.Item(2)->SameStyle(*sheet.Item(0)));
    EXPECT_EQ(sheet.Item(3)->State(csLink).fontName, "Arial");
    EXPECT_EQ(sheet.Item(3)->State(csLink).size, 14);
    // The copies live in the sheet's document.
    EXPECT_TRUE(sheet.Item(3)->Node().ownerDocument() == doc);
    EXPECT_EQ(doc.documentElement().firstChild().childCount(), 4);
}

TEST_F(CssSheetFixture, ImportOfUnusableFilesAddsNothing) {
    add("menu");
    const std::pair<const char*, const char*> cases[] = {
        {"broken.qlv", "<document><css><a cssname=\"x\">"},
        {"nocss.qlv", "<document><page/></document>"},
        {"empty.qlv", ""},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ImportCssStyles(sheet, writeFile(name, text)), -1);
        EXPECT_EQ(names(), QStringList({"menu"}));
    }
    EXPECT_EQ(ImportCssStyles(sheet, env.tempPath("missing.qlv")), -1);
    EXPECT_EQ(names(), QStringList({"menu"}));
}

TEST_F(CssSheetFixture, ImportOfTheUnnamedStyleRenamesItWhenTaken) {
    add("");
    const QString path =
        writeFile("u.qlv", "<site><css><a cssname=\"\"><link/><hover/><active/><visited/></a>"
                           "</css></site>");
    EXPECT_EQ(ImportCssStyles(sheet, path), 1);
    EXPECT_EQ(names(), QStringList({"", IncrementName("")}));
    EXPECT_FALSE(IncrementName("").isEmpty());
}

TEST(CssDecorations, LettersFollowTheFixedOrder) {
    bool all[kCssDecorationCount] = {true, true, true, true, true};
    EXPECT_EQ(CssDecorations(all), "NUTLB");
    bool some[kCssDecorationCount] = {false, true, false, false, true};
    EXPECT_EQ(CssDecorations(some), "UB");
    bool none[kCssDecorationCount] = {};
    EXPECT_EQ(CssDecorations(none), "");
    EXPECT_TRUE(HasCssDecoration("BU", 1));
    EXPECT_TRUE(HasCssDecoration("BU", 4));
    EXPECT_FALSE(HasCssDecoration("BU", 0));
    EXPECT_FALSE(HasCssDecoration("u", 1)); // letters are upper case
}

TEST(CssPreviewLook, ResetIsTahomaBlueUnderlinedThenTheLinkState) {
    TCssFontInfo link;
    const CssPreviewLook base = ResetCssPreviewLook(link, 96);
    EXPECT_EQ(base.fontName, "Tahoma");
    EXPECT_EQ(base.pointSize, 10);
    EXPECT_EQ(base.color, RGBColor(0, 0, 255));
    EXPECT_TRUE(base.underline);
    EXPECT_FALSE(base.overline);
    EXPECT_EQ(base.background, clNone);

    link.fontName = "Arial";
    link.size = 16;
    link.color = RGBColor(0, 128, 0);
    link.bgColor = RGBColor(255, 255, 0);
    link.decorations = "NT";
    const CssPreviewLook look = ResetCssPreviewLook(link, 96);
    EXPECT_EQ(look.fontName, "Arial");
    EXPECT_EQ(look.pointSize, 12); // 16 px at 96 dpi
    EXPECT_EQ(look.color, RGBColor(0, 128, 0));
    EXPECT_EQ(look.background, RGBColor(255, 255, 0));
    EXPECT_FALSE(look.underline);
    EXPECT_TRUE(look.strikeOut);
}

TEST(CssPreviewLook, StatesApplyOnTopOfThePresentLook) {
    TCssFontInfo link;
    link.color = RGBColor(255, 0, 0);
    TCssFontInfo hover;
    hover.decorations = "L"; // no N: the link's underline stays
    CssPreviewLook look = ResetCssPreviewLook(link, 96);
    ApplyCssPreviewState(look, hover, link, 96);
    EXPECT_TRUE(look.underline);
    EXPECT_TRUE(look.overline);
    EXPECT_EQ(look.overlineColor, RGBColor(255, 0, 0)); // the link's colour
    EXPECT_EQ(look.color, RGBColor(255, 0, 0));

    TCssFontInfo active;
    active.color = RGBColor(0, 0, 128);
    active.decorations = "NLB";
    active.size = 10;
    ApplyCssPreviewState(look, active, link, 120);
    EXPECT_FALSE(look.underline);
    EXPECT_TRUE(look.overline);
    EXPECT_EQ(look.overlineColor, RGBColor(0, 0, 128)); // the state's own colour
    EXPECT_EQ(look.pointSize, 6);                       // round(10*72/120)

    // Without any colour the overline is blue; a tiny size stays visible.
    CssPreviewLook plain = ResetCssPreviewLook(TCssFontInfo(), 96);
    TCssFontInfo tiny;
    tiny.decorations = "L";
    tiny.size = 1;
    ApplyCssPreviewState(plain, tiny, TCssFontInfo(), 300);
    EXPECT_EQ(plain.overlineColor, RGBColor(0, 0, 255));
    EXPECT_EQ(plain.pointSize, 1);
}

} // namespace
