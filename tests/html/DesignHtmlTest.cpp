// The inner HTML of design-time boxes, one row per type and form item kind.
#include "HtmlTestSupport.h"
#include "TestSupport.h"

#include "html/cwComponentPaser.h"

#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Attrs = std::vector<std::pair<const char*, QString>>;

// Keeps the trailing slash, so placeholder paths are built by plain concatenation.
const QString kFolder = "/data/Component/";
QString P(const QString& path) {
    return "<img width=100% height=100% src=\"file://" + path + "\">";
}
// The same picture at its own size.
QString Qn(const QString& path) {
    return "<img src=\"file://" + path + "\">";
}

// attrs are set on an empty component in the listed order; expected is the exact inner HTML.
struct DesignCase {
    const char* name;
    Attrs attrs;
    QString expected;
};

// Makes gtest print only the case name when a case fails.
void PrintTo(const DesignCase& c, std::ostream* os) {
    *os << c.name;
}

// One row per type attribute. For shapes, fillstyle 2 shows the picture at its own size; fillstyle
// -1 stretches it with fillmode 1 and tiles it as a cell background with fillmode 0; fillstyle 0
// gives nothing. Types 0, 1 and 25 give empty text.
std::vector<DesignCase> DesignCases() {
    // Frame used by HTML code and inline frames; the id goes inside, followed by the closing tags.
    const QString framed =
        "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=0 WIDTH=100% Height=100%><TR><TD "
        "height=25 align=center>";
    // Start of every embedded media box; the kind's icon follows, then a space and the bare file
    // name.
    const QString embedHead = "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=0 WIDTH=100% "
                              "Height=100%><TR><TD align=center valign=center><img src=\"";
    // Navigation buttons are named preview plus index plus "i.gif"; with width 90 and space 4 the
    // second one sits at left 90 + 4 = 94, or with navstyle 1 at top 20 + 4 = 24. A backslash path
    // "C:\m\clip.wmv" still shows only "clip.wmv", and embedtype 0 leaves the icon empty. Form
    // values are escaped ("a<b" becomes "a&lt;b"); buttontype 2 gives reset, inputtype 2 gives
    // file, and absent settings such as formvalue or hrcolor are left out.
    return {
        {"Text", {{"type", "2"}, {"html", "<FONT>x</FONT>"}}, "<FONT>x</FONT>"},
        {"Image", {{"type", "3"}, {"previewfile", "/w/a.gif"}}, P("/w/a.gif")},
        {"ShapeGradient",
         {{"type", "4"}, {"fillstyle", "2"}, {"previewfile", "/w/s.gif"}},
         Qn("/w/s.gif")},
        {"ShapeStretched",
         {{"type", "4"}, {"fillstyle", "-1"}, {"fillmode", "1"}, {"previewfile", "/w/s.gif"}},
         P("/w/s.gif")},
        {"ShapeTiled",
         {{"type", "4"}, {"fillstyle", "-1"}, {"fillmode", "0"}, {"previewfile", "/w/s.gif"}},
         "<TABLE BORDER=0 CELLSPACING=0 CELLPADDING=0 WIDTH=100% Height=100%><TR><TD "
         "background=\"file:///w/s.gif\">&nbsp;</TD></TR></TABLE>"},
        {"ShapePlainIsEmpty", {{"type", "4"}, {"fillstyle", "0"}, {"previewfile", "/w/s.gif"}}, ""},
        {"NavigationBarHorizontal",
         {{"type", "5"},
          {"navcount", "2"},
          {"navwidth", "90"},
          {"navspace", "4"},
          {"navheight", "20"},
          {"preview", "/w/nav"}},
         "<div style=\"position:absolute; left:0px; top:0px;\"><img border=\"0\" "
         "src=\"file:///w/nav0i.gif\"></div>"
         "<div style=\"position:absolute; left:94px; top:0px;\"><img border=\"0\" "
         "src=\"file:///w/nav1i.gif\"></div>"},
        {"NavigationBarVertical",
         {{"type", "5"},
          {"navcount", "2"},
          {"navstyle", "1"},
          {"navwidth", "90"},
          {"navspace", "4"},
          {"navheight", "20"},
          {"preview", "/w/nav"}},
         "<div style=\"position:absolute; left:0px; top:0px;\"><img border=\"0\" "
         "src=\"file:///w/nav0i.gif\"></div>"
         "<div style=\"position:absolute; left:0px; top:24px;\"><img border=\"0\" "
         "src=\"file:///w/nav1i.gif\"></div>"},
        {"Flash", {{"type", "6"}, {"previewfile", "/w/f.bmp"}}, P("/w/f.bmp")},
        {"Marquee",
         {{"type", "7"}, {"behavior", "alternate"}, {"scrollamount", "4"}, {"html", "Hi"}},
         "<marquee behavior=alternate scrollamount=4 width=100% height=100%>Hi</marquee>"},
        {"MarqueeAllSettings",
         {{"type", "7"},
          {"behavior", "scroll"},
          {"direction", "up"},
          {"scrollamount", "2"},
          {"scrolldelay", "90"},
          {"loop", "3"}},
         "<marquee behavior=scroll direction=up scrollamount=2 scrolldelay=90 loop=3 width=100% "
         "height=100%></marquee>"},
        {"RulePicture",
         {{"type", "9"}, {"usimage", "1"}, {"previewfile", "/w/h.gif"}},
         Qn("/w/h.gif")},
        {"Rule",
         {{"type", "9"}, {"hrsize", "3"}, {"noshade", "noshade"}, {"hrcolor", "#00ff00"}},
         "<hr size=3 NOSHADE=noshade color=#00ff00>"},
        {"RuleNoshadeFalse", {{"type", "9"}, {"hrsize", "1"}, {"noshade", "false"}}, "<hr size=1>"},
        {"RoundRect",
         {{"type", "10"}, {"previewfile", "/w/r.gif"}},
         "<img border=0 src=\"file:///w/r.gif\">"},
        {"Ellipse",
         {{"type", "11"}, {"previewfile", "/w/e.gif"}},
         "<img border=0 src=\"file:///w/e.gif\">"},
        {"HtmlCode",
         {{"type", "12"}, {"id", "html1"}},
         framed + "html1" + "</TD></TR></TD></TR></TABLE>"},
        {"Rollover", {{"type", "13"}, {"previewfile", "/w/n.gif"}}, P("/w/n.gif")},
        {"Form", {{"type", "14"}, {"formtype", "1"}}, Qn(kFolder + "form.gif")},
        {"FormButton",
         {{"type", "14"}, {"formtype", "2"}, {"buttontype", "2"}, {"formvalue", "Clear"}},
         "<input type=\"reset\" value=\"Clear\">"},
        {"FormButtonNoValue", {{"type", "14"}, {"formtype", "2"}}, "<input type=\"button\">"},
        {"FormText",
         {{"type", "14"},
          {"formtype", "3"},
          {"inputtype", "2"},
          {"formvalue", "v"},
          {"maxlength", "5"}},
         "<input type=\"file\" value=\"v\" maxlength=5 style=\"width:100%\">"},
        {"FormTextArea",
         {{"type", "14"}, {"formtype", "4"}, {"formvalue", "a<b"}},
         "<textarea style=\"width:100%;height:100%\">a&lt;b</textarea>"},
        {"FormCheckBox",
         {{"type", "14"}, {"formtype", "5"}, {"checked", "1"}},
         "<input type=\"checkbox\" checked>"},
        {"FormRadio", {{"type", "14"}, {"formtype", "6"}}, "<input type=\"radio\">"},
        {"FormImage",
         {{"type", "14"}, {"formtype", "7"}, {"previewfile", "/w/go.gif"}},
         P("/w/go.gif")},
        {"FormHidden", {{"type", "14"}, {"formtype", "8"}}, Qn(kFolder + "hidden.gif")},
        {"FormSelect",
         {{"type", "14"}, {"formtype", "9"}},
         "<table width=100% height=21 CELLSPACING=0 CELLPADDING=0 "
         "style=\"position:relative;top:1;\">"
         "<TR><TD align=right style=\"border-left:2px solid gray;border-right:1px solid "
         "silver;border-top:2px solid gray;border-bottom:1px solid silver;\">" +
             Qn(kFolder + "arrow.jpg") + "</td></tr></table>"},
        {"Table",
         {{"type", "15"}, {"htmlcode", "<table><tr><td>1</td></tr></table>"}},
         "<table><tr><td>1</td></tr></table>"},
        {"Bookmark", {{"type", "16"}}, Qn(kFolder + "mark.gif")},
        {"EmbedSound",
         {{"type", "17"}, {"embedtype", "1"}, {"src", "/m/song.mid"}},
         embedHead + "file://" + kFolder + "audio.gif\"> song.mid</TD></TR></TABLE>"},
        {"EmbedWindowsMedia",
         {{"type", "17"}, {"embedtype", "258"}, {"src", "C:\\m\\clip.wmv"}},
         embedHead + "file://" + kFolder + "mplayer.gif\"> clip.wmv</TD></TR></TABLE>"},
        {"EmbedRealMedia",
         {{"type", "17"}, {"embedtype", "3"}, {"src", "/m/v.rm"}},
         embedHead + "file://" + kFolder + "real.gif\"> v.rm</TD></TR></TABLE>"},
        {"EmbedPublishedOnly",
         {{"type", "17"}, {"embedtype", "4"}, {"src", "/m/doc.pdf"}},
         embedHead + "file://" + kFolder + "html.gif\"> doc.pdf</TD></TR></TABLE>"},
        {"EmbedKindZeroHasNoIcon",
         {{"type", "17"}, {"embedtype", "0"}, {"src", "/m/x.bin"}},
         embedHead + "\"> x.bin</TD></TR></TABLE>"},
        {"InlineFrame",
         {{"type", "18"}, {"id", "iFrame1"}},
         framed + "iFrame1" + "</TD></TR></TD></TR></TABLE>"},
        {"Unknown", {{"type", "0"}}, ""},
        {"Body", {{"type", "1"}}, ""},
        {"OutOfRange", {{"type", "25"}}, ""},
    };
}

class DesignFragment : public ::testing::TestWithParam<DesignCase> {};

// The component starts with no attributes, so only those listed in the case reach DesignHtml.
TEST_P(DesignFragment, MatchesTable) {
    ComponentFixture f;
    TXMLWebComponent c = f.make({});
    for (const auto& [name, value] : GetParam().attrs)
        c.SetAttr(QString::fromLatin1(name), value);
    EXPECT_EQ(DesignHtml(c, kFolder).toStdString(), GetParam().expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(AllTypes, DesignFragment, ::testing::ValuesIn(DesignCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Scripts show their picture only when it is there; without it, the framed id.
struct ScriptCase {
    const char* name;
    const char* kind;
    const char* jspreview;   // "j" names an existing file, "-" a missing one
    const char* previewfile; // as jspreview, "" for none
    const char* shows;       // "P" jspreview stretched, "Q" previewfile natural, "F" framed id
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptDesign : public ::testing::TestWithParam<ScriptCase> {};

// A real file is written for "j" so its existence check passes, while "-" names a path that is
// never written.
TEST_P(ScriptDesign, ShowsItsPictureOrItsFramedId) {
    const ScriptCase sc = GetParam();
    TestEnvironment env;
    const QString there = env.tempPath("js1.gif");
    WriteAll(there, "GIF89a");
    // Values other than "j" and "-", such as "" or an address, pass through unchanged.
    auto path = [&](const QString& v) {
        return v == "j" ? there : v == "-" ? env.tempPath("gone.gif") : v;
    };
    ComponentFixture f;
    const TXMLWebComponent c = f.make({{"type", "8"},
                                       {"id", "js7"},
                                       {"jspaser", sc.kind},
                                       {"jspreview", path(sc.jspreview)},
                                       {"previewfile", path(sc.previewfile)}});
    const QString shows = sc.shows;
    // Picks the expected markup from the case's letter; any other value is taken as the literal
    // markup.
    const QString expected =
        shows == "P"   ? P(path(sc.jspreview))
        : shows == "Q" ? Qn(path(sc.previewfile))
        : shows == "F"
            ? "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=0 WIDTH=100% Height=100%><TR><TD "
              "height=25 align=center>js7</TD></TR></TD></TR></TABLE>"
            : shows;
    EXPECT_EQ(DesignHtml(c, kFolder).toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ScriptDesign,
    ::testing::Values(ScriptCase{"LinkImageStretched", "4", "j", "-", "P"},
                      ScriptCase{"LinkImageMissing", "4", "-", "j", "F"},
                      ScriptCase{"LinkImageWithoutPicture", "4", "", "j", "F"},
                      ScriptCase{"OtherKindNatural", "2", "j", "j", "Q"},
                      ScriptCase{"OtherKindMissing", "2", "j", "-", "F"},
                      ScriptCase{"TextKindWithoutPicture", "1", "", "", "F"},
                      ScriptCase{"AddressIsKept", "4", "http://example.com/a.gif", "",
                                 "<img width=100% height=100% src=\"http://example.com/a.gif\">"}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder given without the trailing slash gets one, so the bookmark path matches the one built
// from kFolder.
TEST(DesignHtml, ComponentFolderWithoutTrailingSlash) {
    ComponentFixture f;
    const TXMLWebComponent c = f.make({{"type", "16"}});
    EXPECT_EQ(DesignHtml(c, "/data/Component"), Qn(kFolder + "mark.gif"));
}

// Each placeholder name the design HTML refers to must exist under data/Component in the source
// tree.
TEST(DesignHtml, ShippedPlaceholdersExist) {
    for (const char* name : {"form.gif", "hidden.gif", "arrow.jpg", "mark.gif", "audio.gif",
                             "mplayer.gif", "real.gif", "html.gif"})
        EXPECT_TRUE(QFile::exists(QString(QUILLON_SOURCE_DIR) + "/data/Component/" + name)) << name;
}

} // namespace
