/*
 * These tests cover the two HTML forms that RichTextHtml writes. The design form wraps the body in
 * a FONT tag that carries the base style's size in pixels, the page colour and the face, and it
 * writes run sizes in pixels. The published form writes sizes as wsN classes and leaves the base
 * style out. Every run writes only what differs from the base style. Parameterised tables check
 * runs and links, and further tests cover text escaping, the link data stored on runs, the
 * conversion of old links, lists and the editing helpers.
 */
#include "RichTextTestUtil.h"

#include "richtext/RichTextHtml.h"

#include <QTextBlock>
#include <QTextList>

#include <gtest/gtest.h>

namespace {

// Red differs from every base colour, so a run in red must always write a color attribute.
const TColor kRed = RGBColor(255, 0, 0);
// This is set as the document's default text colour, so a run in it counts as unchanged and writes
// no colour.
const TColor kPageColor = RGBColor(0x33, 0x66, 0x99);

// Two shorthands that call RichTextHtml for the design form and the published form.
QString Design(const TRichTextDocument& doc) { return RichTextHtml(doc, RichHtmlForm::Design); }
QString Published(const TRichTextDocument& doc) {
    return RichTextHtml(doc, RichHtmlForm::Published);
}

// ---- runs: one paragraph with one run, both forms

struct RunCase {
    const char* name;
    // The format given to the single "x" run of the paragraph.
    QTextCharFormat format;
    QString design;    // the run as written in the design form
    QString published; // the same in the published form
};

// gtest prints a parameter with this function, so a failure names its case rather than dumping the
// struct.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// The format is taken by value, changed by a captureless lambda passed as a function pointer, and
// returned, so a case can build its format inline.
QTextCharFormat With(QTextCharFormat f, void (*change)(QTextCharFormat&)) {
    change(f);
    return f;
}

std::vector<RunCase> RunCases() {
    std::vector<RunCase> cases;
    // Arial 10 points in the page colour: nothing to say
    cases.push_back({"normal_explicit", Fmt("Arial", 10, kPageColor), "x", "x"});
    cases.push_back({"normal_inherited", QTextCharFormat(), "x", "x"});
    // the face is compared ignoring case
    cases.push_back({"face_case", Fmt("ARIAL", 0, clNone), "x", "x"});
    // Size 14 is written as 19px in the design form and as class ws14 in the published form. Size
    // 8, further down, gives 11px and ws8.
    const QString f19 = " style=\"font-size:19px\"";
    const QString ws14 = " class=\"ws14\"";
    const QString red = " color=\"#FF0000\"";
    cases.push_back({"bold_red_14", Fmt("Arial", 14, kRed, true),
                     "<font" + f19 + red + "><B>x</B></font>",
                     "<font" + ws14 + red + "><B>x</B></font>"});
    cases.push_back({"face", Fmt("Times New Roman", 0, clNone),
                     "<font face=\"Times New Roman\">x</font>",
                     "<font face=\"Times New Roman\">x</font>"});
    // Raised and lowered text become sup and sub in both forms.
    cases.push_back({"raised",
                     With({}, [](QTextCharFormat& f) { SetFormatVAlign(f, RichVAlign::Raised); }),
                     "<sup>x</sup>", "<sup>x</sup>"});
    cases.push_back({"lowered",
                     With({}, [](QTextCharFormat& f) { SetFormatVAlign(f, RichVAlign::Lowered); }),
                     "<sub>x</sub>", "<sub>x</sub>"});
    // Tags nest in a fixed order, from the outside in: B, U, I, S, then sup.
    cases.push_back({"all_tags", With({},
                                      [](QTextCharFormat& f) {
                                          f.setFontWeight(QFont::Bold);
                                          f.setFontUnderline(true);
                                          f.setFontItalic(true);
                                          f.setFontStrikeOut(true);
                                          SetFormatVAlign(f, RichVAlign::Raised);
                                      }),
                     "<B><U><I><S><sup>x</sup></S></I></U></B>",
                     "<B><U><I><S><sup>x</sup></S></I></U></B>"});
    cases.push_back({"size_only", Fmt("", 8, clNone),
                     "<font style=\"font-size:11px\">x</font>", "<font class=\"ws8\">x</font>"});
    return cases;
}

class RichRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RichRunTest, WritesOnlyWhatDiffersFromStyleZero) {
    const RunCase& c = GetParam();
    TRichTextDocument doc;
    doc.setDefaultTextColor(kPageColor);
    QTextCursor cur = EndOf(doc);
    AddRun(cur, "x", c.format);
    // The design opening carries 10, "#336699" and Arial whatever the run is, because it follows
    // the base style.
    EXPECT_EQ(Design(doc), DesignOpen(10, "#336699", "Arial") + Div(c.design) + DesignClose());
    EXPECT_EQ(Published(doc), PublishedOpen() + Div(c.published) + PublishedClose());
}

INSTANTIATE_TEST_SUITE_P(Runs, RichRunTest, ::testing::ValuesIn(RunCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RichHtmlTest, DesignWrapperFollowsStyleZero) {
    // The base style is changed to 14-point lowered Verdana to show that the design wrapper
    // follows it.
    TRichTextDocument doc;
    RichTextStyles s = doc.styles();
    s.normalSize = 14;
    s.normalFont = "Verdana";
    s.normalVAlign = RichVAlign::Lowered;
    doc.setStyles(s);
    // Without a page colour the design opening writes black.
    doc.setDefaultTextColor(clNone); // no page colour: black
    QTextCursor cur = EndOf(doc);
    AddRun(cur, "x");
    // A lowered base style wraps the whole body in SUB inside the design wrapper.
    EXPECT_EQ(Design(doc),
              DesignOpen(14, "#000000", "Verdana") + "<SUB>" + Div("x") + "</SUB>" + DesignClose());
    // The published form still writes no base style at all.
    EXPECT_EQ(Published(doc), PublishedOpen() + Div("x") + PublishedClose());
}

TEST(RichHtmlTest, ParagraphsAlignmentsAndLineBreaks) {
    TRichTextDocument doc;
    QTextCursor cur = EndOf(doc);
    // A line separator inside a run becomes <br> within the same div.
    AddRun(cur, QString("a") + QChar(QChar::LineSeparator) + "b");
    const RichAlign aligns[] = {RichAlign::Right, RichAlign::Center, RichAlign::Justify};
    for (RichAlign a : aligns) {
        NewParagraph(cur);
        AddRun(cur, "c");
        ApplyAlignment(cur, a);
    }
    // The last, empty paragraph is written as a div holding a lone <br>.
    NewParagraph(cur); // an empty paragraph keeps its line
    // Each aligned paragraph writes an align attribute, and kCrLf separates the paragraphs.
    const QString body = Div("a<br>b") + "<div align=right>c</div>" + kCrLf +
                         "<div align=center>c</div>" + kCrLf + "<div align=justify>c</div>" +
                         kCrLf + Div("<br>");
    EXPECT_EQ(Published(doc), PublishedOpen() + body + PublishedClose());
}

TEST(RichHtmlTest, EscapesText) {
    TRichTextDocument doc;
    QTextCursor cur = EndOf(doc);
    // Special characters in a run must be escaped in the published HTML.
    AddRun(cur, QString(" a < b & \"c\"  d\te") + QChar(0x00A0) + QChar(0x01) + "\u00e9");
    // A leading blank and the second of two blanks become &nbsp;. The tab becomes four &nbsp;, the
    // no-break space becomes &nbsp; and U+0001 is dropped. Markup characters and quotes become
    // entities, and é stays as it is.
    EXPECT_EQ(Published(doc),
              PublishedOpen() +
                  Div("&nbsp;a &lt; b &amp; &quot;c&quot; &nbsp;d&nbsp;&nbsp;&nbsp;&nbsp;e&nbsp;"
                      "\u00e9") +
                  PublishedClose());
    // blanks are counted across runs
    bool start = false, blank = true;
    // With blank passed as true, the leading space is treated as following a blank and comes out
    // as &nbsp;.
    EXPECT_EQ(EscapeRichText(" x", start, blank), "&nbsp;x");
}

// ---- hyperlinks

struct LinkCase {
    const char* name;
    // The link data set on the selection: address, target, class and title, in that order.
    TextLink link;
    QString tag; // the opening tag expected
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class RichLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(RichLinkTest, HyperlinkRunsGetAnchors) {
    const LinkCase& c = GetParam();
    TRichTextDocument doc;
    QTextCursor cur = EndOf(doc);
    // The run is 14-point and bold so the test can show the link keeping them.
    AddRun(cur, "go here", Fmt("", 14, clNone, true));
    // Positions 3 to 7 select "here" and leave "go " outside the link.
    QTextCursor sel = Selection(doc, 3, 7);
    SetHyperlink(sel, c.link, doc.styles().hyperlinkColor);
    // the link keeps size and bold, drops colour and underline
    const QString tail = "<font class=\"ws14\"><B>here</B></font></a>";
    // The anchor is written outside the font tag of the linked part, and the unlinked "go " keeps
    // its own font tag.
    EXPECT_EQ(Published(doc), PublishedOpen() +
                                  Div("<font class=\"ws14\"><B>go </B></font>" + c.tag + tail) +
                                  PublishedClose());
}

INSTANTIATE_TEST_SUITE_P(
    Links, RichLinkTest,
    ::testing::Values(
        LinkCase{"plain", {"http://x.org/", "", "", ""}, "<a href=\"http://x.org/\">"},
        LinkCase{"all", {"page://pg1", "_blank", "nav", "Go on"},
                 "<a href=\"page://pg1\" title=\"Go on\" target=\"_blank\" class=\"nav\">"},
        LinkCase{"target", {"a.html", "_top", "", ""}, "<a href=\"a.html\" target=\"_top\">"},
        // blanks come back as blanks; quotes cannot break the attribute
        LinkCase{"blanks", {"my page.html", "", "", "say \"hi\""},
                 "<a href=\"my page.html\" title=\"say &quot;hi&quot;\">"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RichHyperlinkTest, StoresTextLinkInfoAndRemovesCleanly) {
    TRichTextDocument doc;
    QTextCursor cur = EndOf(doc);
    AddRun(cur, "word", Fmt("", 0, kRed));
    QTextCursor caret(doc.document());
    caret.setPosition(2);
    // no selection: the run at the caret is taken
    SetHyperlink(caret, {"http://x.org/a b", "", "", ""}, RGBColor(0, 0, 255));
    QTextCursor probe(doc.document());
    probe.setPosition(2);
    // Link data is stored as comma-separated fields, and the blank in the address is written as
    // "&20".
    EXPECT_EQ(LinkInfoAt(probe), "url=http://x.org/a&20b,linktarget=,linkstyle=,title=");
    EXPECT_EQ(FormatColor(probe.charFormat()), RGBColor(0, 0, 255));
    EXPECT_TRUE(probe.charFormat().fontUnderline());
    // removing underline leaves the link underlined
    QTextCursor all = Selection(doc, 0, 4);
    // Clearing underline on the whole word must not take the underline off the linked text.
    ApplyUnderline(all, false);
    probe.setPosition(2);
    EXPECT_TRUE(probe.charFormat().fontUnderline());
    // removal returns to the format the text came from
    QTextCursor at(doc.document());
    at.setPosition(1);
    // The caret at position 1 has no selection, so the whole link is removed.
    RemoveHyperlink(at);
    probe.setPosition(2);
    EXPECT_EQ(LinkInfoAt(probe), "");
    EXPECT_FALSE(probe.charFormat().isAnchor());
    // The link's blue gives way to the red the word had before.
    EXPECT_EQ(FormatColor(probe.charFormat()), kRed);
    EXPECT_FALSE(probe.charFormat().fontUnderline());
    // an empty address removes instead of linking
    QTextCursor again = Selection(doc, 0, 4);
    SetHyperlink(again, {"http://y.org", "", "", ""}, RGBColor(0, 0, 255));
    QTextCursor empty = Selection(doc, 0, 4);
    // An empty address with a target still counts as removal, so the final HTML holds only the red
    // word.
    SetHyperlink(empty, {"", "_blank", "", ""}, RGBColor(0, 0, 255));
    EXPECT_EQ(Published(doc), PublishedOpen() + Div("<font color=\"#FF0000\">word</font>") +
                                  PublishedClose());
}

TEST(RichHyperlinkTest, OldLinkDataIsConverted) {
    TRichTextDocument doc;
    QTextCursor cur = EndOf(doc);
    QTextCharFormat link;
    link.setAnchor(true);
    // An old link holds "&20" for a blank, with the target after "[link]" and the class after
    // "[linkcss]".
    link.setAnchorHref("http://x.org/a&20b[link]_blank[linkcss]nav");
    AddRun(cur, "old", link);
    QTextCharFormat current;
    current.setAnchor(true);
    current.setAnchorHref(EncodeTextLinkInfo({"page://p1", "", "", "T"}));
    AddRun(cur, "new", current);
    // Only links in the old form are rewritten. The link that is already in the current form must
    // come through as it was.
    ConvertOldTextLinks(doc);
    QTextCursor probe(doc.document());
    probe.setPosition(2);
    // Position 2 lies inside "old", which now holds the decoded blank, the target and the class.
    EXPECT_EQ(LinkInfoAt(probe), EncodeTextLinkInfo({"http://x.org/a b", "_blank", "nav", ""}));
    probe.setPosition(5);
    EXPECT_EQ(LinkInfoAt(probe), EncodeTextLinkInfo({"page://p1", "", "", "T"}));
    EXPECT_EQ(Published(doc),
              PublishedOpen() +
                  Div("<a href=\"http://x.org/a b\" target=\"_blank\" class=\"nav\">old</a>"
                      "<a href=\"page://p1\" title=\"T\">new</a>") +
                  PublishedClose());
}

// ---- lists

TEST(RichListTest, BulletsAndNumbers) {
    TRichTextDocument doc;
    QTextCursor cur = EndOf(doc);
    AddRun(cur, "a");
    NewParagraph(cur);
    AddRun(cur, "b");
    NewParagraph(cur);
    AddRun(cur, "c");
    // Positions 0 to 3 cover "a", the separator and "b", so both paragraphs join one bullet list.
    QTextCursor ab = Selection(doc, 0, 3);
    ToggleBulletList(ab);
    QTextCursor c(doc.document());
    // Position 4 lies in "c", which gets a numbered list of its own.
    c.setPosition(4);
    ToggleNumberList(c);
    EXPECT_TRUE(InBulletList(doc.document()->begin()));
    EXPECT_TRUE(InNumberList(doc.document()->lastBlock()));
    // Each list is written as UL or OL, with one LI per paragraph and each line ended by kCrLf.
    EXPECT_EQ(Published(doc), PublishedOpen() + "<UL>" + kCrLf + "<LI>a</LI>" + kCrLf +
                                  "<LI>b</LI>" + kCrLf + "</UL>" + kCrLf + "<OL>" + kCrLf +
                                  "<LI>c</LI>" + kCrLf + "</OL>" + kCrLf + PublishedClose());
    // the list styles of the editor
    const QTextListFormat bullet = doc.document()->begin().textList()->format();
    // The bullet list uses the Symbol marker font at size 12, indented by 24.
    EXPECT_EQ(bullet.stringProperty(RichProp::ListMarkerFont), "Symbol");
    EXPECT_EQ(bullet.intProperty(RichProp::ListMarkerSize), 12);
    EXPECT_EQ(bullet.intProperty(RichProp::ListLeftIndent), 24);
    const QTextListFormat number = doc.document()->lastBlock().textList()->format();
    // The numbered list uses "%0:s." as its number format and Arial as its marker font.
    EXPECT_EQ(number.stringProperty(RichProp::ListNumberFormat), "%0:s.");
    EXPECT_EQ(number.stringProperty(RichProp::ListMarkerFont), "Arial");
    // toggling again switches the list off
    QTextCursor again = Selection(doc, 0, 3);
    // Toggling the same list kind a second time removes the list.
    ToggleBulletList(again);
    EXPECT_FALSE(doc.document()->begin().textList());
}

TEST(RichListTest, NumberingContinuesOrRestatesItsValue) {
    TRichTextDocument doc;
    QTextCursor cur = EndOf(doc);
    for (const char* t : {"one", "two", "three", "four"}) {
        if (QString(t) != "one")
            NewParagraph(cur);
        AddRun(cur, t);
    }
    // The selection from 0 to 5 reaches into "two", so both "one" and "two" are numbered.
    QTextCursor first = Selection(doc, 0, 5); // one, two
    ToggleNumberList(first);
    QTextCursor third(doc.document());
    // "three" starts at position 8, so position 9 lies inside it.
    third.setPosition(9); // in "three": the paragraph before is in an equal list
    ToggleNumberList(third);
    EXPECT_EQ(doc.document()->findBlock(9).textList(), doc.document()->begin().textList());
    // "two" leaves the list: "three" keeps number 2 in a list element of its own
    QTextCursor second(doc.document());
    second.setPosition(5);
    // Position 5 lies in "two", which leaves the list and splits it into two parts.
    ToggleNumberList(second);
    // "three" stays the second item of the list, so its separate OL writes value=2.
    EXPECT_EQ(Published(doc), PublishedOpen() + "<OL>" + kCrLf + "<LI>one</LI>" + kCrLf + "</OL>" +
                                  kCrLf + Div("two") + "<OL>" + kCrLf + "<LI value=2>three</LI>" +
                                  kCrLf + "</OL>" + kCrLf + Div("four") + PublishedClose());
}

// ---- editing helpers

TEST(RichEditingTest, SizeListAndSymbols) {
    TRichTextDocument doc;
    QTextCursor cur = EndOf(doc);
    AddRun(cur, "ab");
    QTextCursor sel = Selection(doc, 0, 1);
    // A size name that is not a number leaves the size at 10.
    ApplyFontSize(sel, QString("big"));
    QTextCursor a(doc.document());
    a.setPosition(1);
    EXPECT_EQ(doc.runStyle(a.charFormat()).size, 10);
    // A numeric string sets the size directly.
    ApplyFontSize(sel, QString("24"));
    EXPECT_EQ(doc.runStyle(a.charFormat()).size, 24);

    QTextCursor end = EndOf(doc);
    const QTextCharFormat before = end.charFormat();
    // The symbol is inserted in the Symbol face with charset 2, and the cursor's own format stays
    // as it was.
    InsertSymbol(end, QChar(0x03B1), "Symbol", 2);
    EXPECT_EQ(end.charFormat(), before);
    QTextCursor probe(doc.document());
    probe.setPosition(3);
    EXPECT_EQ(FormatFontName(probe.charFormat()), "Symbol");
    EXPECT_EQ(probe.charFormat().intProperty(RichProp::Charset), 2);
    // Text typed after the symbol uses the earlier format, which has no face.
    end.insertText("z");
    probe.setPosition(4);
    EXPECT_EQ(FormatFontName(probe.charFormat()), "");
    // The published form shows "a" in class ws24, "b" plain, the symbol in the Symbol face and "z"
    // plain.
    EXPECT_EQ(Published(doc), PublishedOpen() +
                                  Div("<font class=\"ws24\">a</font>b<font face=\"Symbol\">\u03b1"
                                      "</font>z") +
                                  PublishedClose());
}

} // namespace
