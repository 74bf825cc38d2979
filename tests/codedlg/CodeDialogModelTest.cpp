/*
 * Tests the data side of the rollover image, HTML code and inline frame editors without opening a
 * window. Each Read function copies a component's attributes into a plain struct, and each Write
 * function stores a struct back and returns whether any attribute changed. Most tests build a
 * CodeSite, set attributes, read them, alter one field, write, and compare with GetAttr or the
 * whole attrs() string. The rest cover free rule functions: path checks, preview offsets,
 * line-ending conversion, text file decoding and the pages a frame may show.
 */
#include "dialogs/FrameProperties.h"
#include "dialogs/HtmlCodeProperties.h"
#include "dialogs/RolloverProperties.h"

#include "CodeSiteFixture.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

namespace {

// ---- rollover image

class RolloverModelTest : public ::testing::Test {
protected:
    // Fills all nine rollover attributes with distinct values so each field can be told apart. The
    // design copies in previewfile and preloadpreviewfile differ from the picture paths, which
    // shows whether a write replaced them.
    RolloverModelTest() : s(ctRollImg) {
        c().SetAttr("src", "/pics/a.gif");
        c().SetAttr("previewfile", "/work/design/a-copy.gif");
        c().SetAttr("preloadimg", "/pics/b.gif");
        c().SetAttr("preloadpreviewfile", "/work/design/b-copy.gif");
        c().SetAttr("alt", "Logo");
        c().SetAttr("mouseoversound", "/snd/click.wav");
        c().SetAttr("linkurl", "http://example.org/");
        c().SetAttr("linktype", "_blank");
        c().SetAttr("linktitle", "Home");
    }
    TXMLWebComponent& c() { return s.component(); }
    CodeSite s;
};

TEST_F(RolloverModelTest, ReadsEveryField) {
    // Attribute and field names differ, for example mouseoversound is read into sound and linktype
    // into linkType.
    const RolloverProperties p = ReadRolloverProperties(c());
    EXPECT_EQ(p.src, "/pics/a.gif");
    EXPECT_EQ(p.preloadImg, "/pics/b.gif");
    EXPECT_EQ(p.alt, "Logo");
    EXPECT_EQ(p.sound, "/snd/click.wav");
    EXPECT_EQ(p.linkUrl, "http://example.org/");
    EXPECT_EQ(p.linkType, "_blank");
    EXPECT_EQ(p.linkTitle, "Home");
    EXPECT_EQ(p.previewFile, "/work/design/a-copy.gif");
    EXPECT_EQ(p.preloadPreviewFile, "/work/design/b-copy.gif");
}

TEST_F(RolloverModelTest, UnchangedValuesWriteNothing) {
    // attrs() joins every attribute as name=value. Comparing it before and after shows that
    // writing unchanged values neither alters nor adds any attribute, not just that the write
    // returns false.
    const QString before = s.attrs();
    EXPECT_FALSE(WriteRolloverProperties(c(), ReadRolloverProperties(c())));
    EXPECT_EQ(s.attrs(), before);
}

TEST_F(RolloverModelTest, ChangingOnlyTheAltTextKeepsThePicturesAndTheirCopies) {
    RolloverProperties p = ReadRolloverProperties(c());
    p.alt = "New logo";
    // Only alt differs, yet the write must return true and leave both pictures and both design
    // copies as stored.
    EXPECT_TRUE(WriteRolloverProperties(c(), p));
    EXPECT_EQ(c().GetAttr("alt"), "New logo");
    EXPECT_EQ(c().GetAttr("src"), "/pics/a.gif");
    EXPECT_EQ(c().GetAttr("previewfile"), "/work/design/a-copy.gif");
    EXPECT_EQ(c().GetAttr("preloadimg"), "/pics/b.gif");
    EXPECT_EQ(c().GetAttr("preloadpreviewfile"), "/work/design/b-copy.gif");
}

TEST_F(RolloverModelTest, ANewPathReplacesThePictureAndItsDesignCopyOnly) {
    // Each case gives the two new paths and the design copies expected afterwards. A path equal to
    // the stored one keeps its copy, while a new path becomes its own copy. Case one changes only
    // src, so previewfile becomes /pics/c.gif and preloadpreviewfile stays. Case three changes
    // both paths by letter case alone.
    struct Case {
        const char* src;
        const char* preload;
        const char* previewfile;
        const char* preloadpreviewfile;
    };
    // The comparison is exact: a path differing only in letter case is new.
    const Case cases[] = {
        {"/pics/c.gif", "/pics/b.gif", "/pics/c.gif", "/work/design/b-copy.gif"},
        {"/pics/a.gif", "/pics/d.png", "/work/design/a-copy.gif", "/pics/d.png"},
        {"/pics/A.gif", "/pics/B.gif", "/pics/A.gif", "/pics/B.gif"},
    };
    for (const Case& k : cases) {
        // Each case needs a fresh site because a write changes the stored paths that the next case
        // compares against.
        CodeSite fresh(ctRollImg);
        fresh.component().SetAttr("src", "/pics/a.gif");
        fresh.component().SetAttr("previewfile", "/work/design/a-copy.gif");
        fresh.component().SetAttr("preloadimg", "/pics/b.gif");
        fresh.component().SetAttr("preloadpreviewfile", "/work/design/b-copy.gif");
        RolloverProperties p = ReadRolloverProperties(fresh.component());
        p.src = k.src;
        p.preloadImg = k.preload;
        EXPECT_TRUE(WriteRolloverProperties(fresh.component(), p)) << k.src;
        EXPECT_EQ(fresh.component().GetAttr("src"), k.src);
        EXPECT_EQ(fresh.component().GetAttr("preloadimg"), k.preload);
        EXPECT_EQ(fresh.component().GetAttr("previewfile"), k.previewfile);
        EXPECT_EQ(fresh.component().GetAttr("preloadpreviewfile"), k.preloadpreviewfile);
        // The size belongs to the component, not to the pictures.
        EXPECT_EQ(fresh.component().Width(), 120);
        EXPECT_EQ(fresh.component().Height(), 90);
    }
}

TEST_F(RolloverModelTest, LinkAndSoundAreWrittenEvenWhenEmptied) {
    RolloverProperties p = ReadRolloverProperties(c());
    // Emptied link and sound fields count as a change and are written as empty strings, not
    // skipped.
    p.linkUrl.clear();
    p.linkType.clear();
    p.linkTitle.clear();
    p.sound.clear();
    EXPECT_TRUE(WriteRolloverProperties(c(), p));
    for (const char* name : {"linkurl", "linktype", "linktitle", "mouseoversound"})
        EXPECT_EQ(c().GetAttr(name), "") << name;
}

TEST(RolloverRulesTest, BothPicturePathsAreNeeded) {
    struct Case {
        const char* src;
        const char* preload;
        bool filled;
    };
    // RolloverPathsFilled is true only when both src and preloadImg are non-empty. Whether a file
    // exists at either path does not matter.
    const Case cases[] = {
        {"", "", false},
        {"/a.gif", "", false},
        {"", "/b.gif", false},
        {"/a.gif", "/b.gif", true},
        // A path that names no file is still a path.
        {"/missing/x.gif", "/missing/y.gif", true},
    };
    for (const Case& k : cases) {
        RolloverProperties p;
        p.src = k.src;
        p.preloadImg = k.preload;
        EXPECT_EQ(RolloverPathsFilled(p), k.filled) << k.src << " / " << k.preload;
    }
}

TEST(RolloverRulesTest, PreviewCentresSmallPicturesAndStartsLargeOnesAtTheCorner) {
    struct Case {
        QSize picture;
        QSize box;
        QPoint offset;
    };
    // Each axis is (box - picture) / 2 when the picture is smaller, else 0. For 100x50 in 200x150
    // that gives (50, 50). For 101x51 it gives 99 / 2 = 49 on both axes. For 20x400 the width
    // gives 180 / 2 = 90 and the too-tall height gives 0.
    const Case cases[] = {
        {{100, 50}, {200, 150}, {50, 50}},
        {{101, 51}, {200, 150}, {49, 49}}, // half the difference, rounded down
        {{300, 400}, {200, 150}, {0, 0}},
        {{200, 150}, {200, 150}, {0, 0}},
        {{300, 50}, {200, 150}, {0, 50}}, // each axis on its own
        {{20, 400}, {200, 150}, {90, 0}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(PreviewOffset(k.picture, k.box), k.offset)
            << k.picture.width() << "x" << k.picture.height();
}

TEST(RolloverRulesTest, BrowseStartsAtThePathElseInTheLastFolder) {
    EXPECT_EQ(BrowseStart("/pics/b.gif", "/last"), "/pics/b.gif");
    EXPECT_EQ(BrowseStart("", "/last"), "/last");
    EXPECT_EQ(BrowseStart("", ""), "");
}

// ---- HTML code

TEST(HtmlCodeModelTest, EditorTextIsStoredWithCrLfAfterEveryLine) {
    struct Case {
        const char* editor;
        const char* stored;
    };
    // Lines end at \n, \r\n or a lone \r, and lose their trailing spaces and tabs. Every line,
    // including the last, then ends with \r\n. A final break adds no empty line, so a\nb and
    // a\nb\n both give a\r\nb\r\n, and an empty text stays empty.
    const Case cases[] = {
        {"", ""},
        {"<b>x</b>", "<b>x</b>\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb\rc", "a\r\nb\r\nc\r\n"},
        {"\n", "\r\n"},
        {"a\n\nb", "a\r\n\r\nb\r\n"},
        // Trailing blanks go, leading ones stay.
        {"  <p>  \n\t<i>x</i>\t \n", "  <p>\r\n\t<i>x</i>\r\n"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(HtmlCodeFromEditor(k.editor), k.stored) << k.editor;
}

TEST(HtmlCodeModelTest, StoredTextSurvivesTheEditorUnchanged) {
    for (const char* stored : {"", "<div>\r\n  <p>x</p>\r\n</div>\r\n", "\r\n\r\n<br>\r\n"})
        EXPECT_EQ(HtmlCodeFromEditor(HtmlCodeToEditor(stored)), stored) << stored;
}

TEST(HtmlCodeModelTest, WriteReportsWhetherTheStoredTextChanged) {
    CodeSite s(ctHtml);
    s.component().SetAttr("script", "<p>x</p>\r\n");
    // Reading turns stored \r\n endings into \n. Writing the same text without its final break
    // returns false because it converts back to exactly the stored value.
    EXPECT_EQ(ReadHtmlCode(s.component()), "<p>x</p>\n");
    EXPECT_FALSE(WriteHtmlCode(s.component(), "<p>x</p>"));
    EXPECT_TRUE(WriteHtmlCode(s.component(), "<p>y</p>"));
    EXPECT_EQ(s.component().GetAttr("script"), "<p>y</p>\r\n");
}

TEST(HtmlCodeModelTest, TextFilesAreReadAsUtf8ElseLatin1) {
    // Text that decodes as UTF-8 is taken as UTF-8, and the second case expects its three leading
    // bytes to be dropped. Other bytes are read one per character, as the third case expects, and
    // empty input gives an empty string.
    EXPECT_EQ(DecodeTextFile("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(DecodeTextFile("\xef\xbb\xbf<p>"), "<p>");
    EXPECT_EQ(DecodeTextFile("caf\xe9"), QString::fromUtf16(u"caf\u00e9"));
    EXPECT_EQ(DecodeTextFile(""), "");
}

TEST(HtmlCodeModelTest, UnicodeTextFilesAreReadByTheirByteOrderMark) {
    // The text mixes Latin-1, non-Latin-1 characters and a \r\n ending. Each encoding, written
    // with its byte order mark, must decode back to exactly this string.
    const QString text = QString::fromUtf16(u"<p>caf\u00e9 \u5199</p>\r\n");
    for (QStringConverter::Encoding e : {QStringConverter::Utf16LE, QStringConverter::Utf16BE,
                                         QStringConverter::Utf32LE, QStringConverter::Utf32BE}) {
        QStringEncoder encode(e, QStringConverter::Flag::WriteBom);
        const QByteArray bytes = encode.encode(text);
        EXPECT_EQ(DecodeTextFile(bytes), text) << QStringConverter::nameForEncoding(e);
    }
    // An odd byte count is no UTF-16 text: read as before.
    EXPECT_EQ(DecodeTextFile("\xff\xfe<"), QString::fromUtf16(u"\u00ff\u00fe<"));
}

// ---- inline frame

TEST(FrameModelTest, ReadsTheStoredSettings) {
    struct Case {
        const char* frametype;
        const char* frameborder;
        const char* scroll;
        int type;
        bool border;
        bool scrollOn;
    };
    // frametype 1 gives ftExternalFile, and every other value, empty included, gives
    // ftInternalPage. frameborder 0 and empty give no border, while 1 and 7 give one. scroll is on
    // only for the exact lower-case yes.
    const Case cases[] = {
        {"1", "1", "yes", ftExternalFile, true, true},
        {"0", "0", "no", ftInternalPage, false, false},
        {"1", "1", "Yes", ftExternalFile, true, false}, // only "yes" exactly
        {"1", "1", "YES", ftExternalFile, true, false},
        {"", "", "", ftInternalPage, false, false},
        // The page writer takes everything but 1 as a page of the site.
        {"2", "7", "yes", ftInternalPage, true, true},
    };
    for (const Case& k : cases) {
        CodeSite s(ctIFrame);
        s.component().SetAttr("frametype", k.frametype);
        s.component().SetAttr("frameborder", k.frameborder);
        s.component().SetAttr("scroll", k.scroll);
        s.component().SetAttr("src", "about.html");
        const FrameProperties p = ReadFrameProperties(s.component());
        EXPECT_EQ(p.frameType, k.type) << k.frametype;
        EXPECT_EQ(p.border, k.border) << k.frameborder;
        EXPECT_EQ(p.scroll, k.scrollOn) << k.scroll;
        EXPECT_EQ(p.src, "about.html");
    }
}

TEST(FrameModelTest, WritesTheFourAttributesInTheirStoredForms) {
    CodeSite s(ctIFrame);
    FrameProperties p;
    p.frameType = ftInternalPage;
    p.src = "p123";
    p.border = false;
    p.scroll = true;
    // The frame type is stored as its number and the booleans as 0/1 and yes/no. Writing the same
    // struct again returns false, and flipping scroll and border makes it return true.
    EXPECT_TRUE(WriteFrameProperties(s.component(), p));
    EXPECT_EQ(s.component().GetAttr("frametype"), "0");
    EXPECT_EQ(s.component().GetAttr("src"), "p123");
    EXPECT_EQ(s.component().GetAttr("frameborder"), "0");
    EXPECT_EQ(s.component().GetAttr("scroll"), "yes");
    EXPECT_FALSE(WriteFrameProperties(s.component(), p));
    p.scroll = false;
    p.border = true;
    EXPECT_TRUE(WriteFrameProperties(s.component(), p));
    EXPECT_EQ(s.component().GetAttr("scroll"), "no");
    EXPECT_EQ(s.component().GetAttr("frameborder"), "1");
}

TEST(FrameModelTest, PageChoicesLeaveOutTheCurrentPageAndKeepSiteOrder) {
    CodeSite s(ctIFrame, {"index", "about", "contact", "news"});
    // The frame's page is contact, at index 2. The choices keep site order and skip only that
    // page, so news moves from site index 3 to choice index 2.
    const LinkPageList choices = FramePageChoices(s.site, s.page(2));
    ASSERT_EQ(choices.size(), 3);
    EXPECT_EQ(choices[0].name, "index");
    EXPECT_EQ(choices[1].name, "about");
    EXPECT_EQ(choices[2].name, "news");
    EXPECT_EQ(choices[2].id, s.page(3).Id());

    // Ids are compared ignoring case, and the result is an index into choices, not into the site.
    // The current page's id, an unknown id and an empty id all give -1.
    EXPECT_EQ(FramePageIndex(choices, s.page(1).Id().toUpper()), 1);
    EXPECT_EQ(FramePageIndex(choices, s.page(2).Id()), -1); // the current page
    EXPECT_EQ(FramePageIndex(choices, "gone"), -1);
    EXPECT_EQ(FramePageIndex(choices, ""), -1);
}

TEST(FrameModelTest, PagesSharingTheCurrentPagesNameStayInTheList) {
    // Both pages are named index. Only the current page object is left out, so the other one stays
    // and is matched by its id.
    CodeSite s(ctIFrame, {"index", "index"});
    const LinkPageList choices = FramePageChoices(s.site, s.page(0));
    ASSERT_EQ(choices.size(), 1);
    EXPECT_EQ(choices[0].id, s.page(1).Id());
}

} // namespace
