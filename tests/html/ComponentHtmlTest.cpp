// The published fragment of every component type and form item kind, built
// piece by piece from the writer's rules and compared character for character.
#include "HtmlTestSupport.h"
#include "TestSupport.h"

#include "common/gwBase64.h"
#include "graphics/cwNavBar.h"
#include "html/cwComponentPaser.h"
#include "html/gwHtmlText.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Attrs = std::vector<std::pair<const char*, QString>>;

// Checks the HTML fragments the publisher writes for each component type and form item kind, and
// the helpers those fragments rely on. Each test builds a TXMLWebComponent from string attributes
// through a ComponentFixture and passes it to PublishedHtml with a THtmlContext whose page table
// maps page ids to file names and titles. The output is compared against strings assembled from
// Box, Anchor and CRLF. In preview calls (second argument false), stored paths to existing local
// files come out as file URLs. Further groups cover page link rewriting, escaping, accessible
// names, script pictures rebuilt from encoded data, and damaged navigation bar counts.
THtmlContext SiteContext() {
    THtmlContext ctx;
    ctx.pages.Add("p1", "index.html", "Home");
    ctx.pages.Add("p17", "about.html", "About us");
    return ctx;
}

// Creates the component with no attributes, then sets each pair in list order. The Latin-1 names
// are converted here, so the tables below can stay plain literals.
TXMLWebComponent Make(ComponentFixture& f, const Attrs& attrs) {
    TXMLWebComponent c = f.make({});
    for (const auto& [name, value] : attrs)
        c.SetAttr(QString::fromLatin1(name), value);
    return c;
}

// Puts the shared placement first: left 10, top 20, width 100, height 50, z-order 3. Box(id),
// kFormStyleLT and the expected sizes below depend on these numbers. The extra attributes are
// appended after the placement. Cases that need other coordinates write the whole list out instead
// of calling this helper.
Attrs At(const char* id, int type, Attrs more) {
    Attrs a = {{"id", id},       {"type", QString::number(type)},
               {"left", "10"},   {"top", "20"},
               {"width", "100"}, {"height", "50"},
               {"zorder", "3"}};
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

// One parameterised case. The name is both the generated test suffix and the text printed for the
// parameter, so it has to be a valid, unique test name.
struct ExportCase {
    const char* name;
    Attrs attrs;
    QString expected;
};

// GoogleTest uses this overload to print a parameter in failure messages. Printing only the name
// avoids dumping the attribute vector and the expected markup.
void PrintTo(const ExportCase& c, std::ostream* os) {
    *os << c.name;
}

// The compact placement style expected on buttons, check boxes, radios and image buttons. It has
// no spaces and no width, unlike the text field, text area and select cases, which add width (and
// height) in their own order.
const QString kFormStyleLT = "style=\"position:absolute;left:10px;top:20px;z-index:3\"";

// Returns a fresh table on each call, so every instantiation gets its own copies of the attributes
// and the expected strings.
std::vector<ExportCase> ExportCases() {
    // The opening of every navigation button and rollover link. The mouse-out handler restores the
    // images and the mouse-over handler swaps in the hover picture. Each case appends the image
    // name, the hover file and the href.
    const QString navHead = "<a onMouseOut=\"MM_swapImgRestore()\" onMouseOver=\"MM_swapImage('";
    // Worked numbers: a border of 2 shrinks a 100x50 image to 96x46, two pixels per side, but only
    // when borderstyle is set; image2 keeps 100x50 despite its borderwidth. A horizontal bar steps
    // by navwidth plus navspace, 80+5=85, giving lefts 100, 185 and 270. A vertical bar steps by
    // navheight plus navspace, 30+2=32, giving tops 10 and 42. Each button shows
    // exportfilename+index+"i.gif" and swaps to "a.gif", and a button with no navurl links to "#".
    // The player control panel sits below the player at top 20+50=70.
    std::vector<ExportCase> cases = {
        {"TextWithBorderAndBackground",
         At("text1", 2,
            {{"borderstyle", "1"},
             {"bordercolor", "#ff0000"},
             {"borderwidth", "2"},
             {"bgcolor", "#ffffff"},
             {"exporthtml", "<div class=\"qlvd\">Hi</div>"}}),
         Box("text1") + "; border:#ff0000 2px solid" + "; background-color:#ffffff" + "\">" + CRLF +
             "<div class=\"qlvd\">Hi</div>" + "</div>" + CRLF},
        {"TextWithLinkTitleTargetStyle",
         At("text2", 2,
            {{"exporthtml", "x"},
             {"linkurl", "page://p17#top"},
             {"linktitle", "T"},
             {"linktype", "_blank"},
             {"linkstyle", "menu"}}),
         Box("text2") + "\">" + CRLF +
             "<a href=\"about.html#top\" title=\"T\" target=\"_blank\" class=\"menu\">x</a>" +
             "</div>" + CRLF},
        {"ImageWithBorderIsSmaller",
         At("image1", 3,
            {{"borderstyle", "1"},
             {"bordercolor", "#000000"},
             {"borderwidth", "2"},
             {"exportfilename", "images/a.gif"},
             {"alt", "A"}}),
         Box("image1") + "; border:#000000 2px solid" + "\">" +
             "<img src=\"images/a.gif\" border=0 width=96 height=46 alt=\"A\">" + "</div>" + CRLF},
        {"ImageWithoutBorderKeepsStoredSize",
         At("image2", 3,
            {{"borderwidth", "2"}, {"exportfilename", "images/a.gif"}, {"linkurl", "http://x/"}}),
         Box("image2") + "\">" +
             "<a href=\"http://x/\"><img src=\"images/a.gif\" border=0 width=100 height=50 "
             "alt=\"http://x/\"></a>" +
             "</div>" + CRLF},
        {"ImageThumbnailOpensPictureInNewWindow",
         At("image3", 3,
            {{"thumbnail", "1"}, {"exportfilename", "images/a.gif"}, {"linkurl", "http://x/"}}),
         Box("image3") + "\">" +
             "<a href=\"images/a.gif\" target=\"_blank\"><img src=\"images/a.gif\" border=0 "
             "width=100 height=50 alt=\"a\"></a>" +
             "</div>" + CRLF},
        {"ShapePlainColourHasNoPicture",
         At("shape1", 4, {{"fillstyle", "0"}, {"bgcolor", "#00ff00"}, {"linkurl", "page://p1"}}),
         Box("shape1") + "; background-color:#00ff00" + "\">" +
             "<a href=\"index.html\">&nbsp;</a>" + "</div>" + CRLF},
        {"ShapeTiledPictureIsBackgroundWithoutLink",
         At("shape2", 4,
            {{"fillstyle", "-1"},
             {"fillmode", "0"},
             {"fillimage", "/p/tile.gif"},
             {"borderstyle", "1"},
             {"bgcolor", "#00ff00"},
             {"exportfilename", "images/s.gif"},
             {"linkurl", "page://p1"}}),
         Box("shape2") + "; background-image:url(images/s.gif)" + "\">" + "</div>" + CRLF},
        {"ShapeStretchedPicture",
         At("shape3", 4,
            {{"fillstyle", "-1"},
             {"fillmode", "1"},
             {"fillimage", "/p/tile.gif"},
             {"exportfilename", "images/s.gif"}}),
         Box("shape3") + "\">" + "<img border=0 src=\"images/s.gif\" alt=\"\">" + "</div>" + CRLF},
        {"ShapeGradientPicture",
         At("shape4", 4, {{"fillstyle", "3"}, {"exportfilename", "images/s.gif"}}),
         Box("shape4") + "\">" + "<img border=0 src=\"images/s.gif\" alt=\"\">" + "</div>" + CRLF},
        {"NavigationBarThreeButtons",
         {{"id", "nav1"},
          {"type", "5"},
          {"left", "100"},
          {"top", "20"},
          {"zorder", "3"},
          {"navcount", "3"},
          {"navstyle", "0"},
          {"navwidth", "80"},
          {"navheight", "20"},
          {"navspace", "5"},
          {"exportfilename", "images/base"},
          {"alt", "Menu"},
          {"navurl0", "page://p1"},
          {"navtarget0", "_self"},
          {"navurl1", "http://x.org/"}},
         Anchor("nav1", 100, 20, 3) + "\">" + navHead +
             "nav10','','images/base0a.gif',1)\" href=\"index.html\" target=\"_self\">" +
             "<img name=\"nav10\" onLoad=\"MM_preloadImages('images/base0a.gif')\" alt=\"Menu\" "
             "border=0 src=\"images/base0i.gif\"></a></div>" +
             CRLF + Anchor("nav1", 185, 20, 3) + "\">" + navHead +
             "nav11','','images/base1a.gif',1)\" href=\"http://x.org/\">" +
             "<img name=\"nav11\" onLoad=\"MM_preloadImages('images/base1a.gif')\" alt=\"Menu\" "
             "border=0 src=\"images/base1i.gif\"></a></div>" +
             CRLF + Anchor("nav1", 270, 20, 3) + "\">" + navHead +
             "nav12','','images/base2a.gif',1)\" href=\"#\">" +
             "<img name=\"nav12\" onLoad=\"MM_preloadImages('images/base2a.gif')\" alt=\"Menu\" "
             "border=0 src=\"images/base2i.gif\"></a></div>" +
             CRLF},
        {"NavigationBarVerticalWithSound",
         {{"id", "nav2"},
          {"type", "5"},
          {"left", "0"},
          {"top", "10"},
          {"zorder", "1"},
          {"navcount", "2"},
          {"navstyle", "1"},
          {"navwidth", "80"},
          {"navheight", "30"},
          {"navspace", "2"},
          {"exportfilename", "n"},
          {"mouseoversound", "/no/such/beep.wav"},
          {"exportsound", "images/beep.wav"}},
         Anchor("nav2", 0, 10, 1) + "\">" + navHead +
             "nav20','','n0a.gif',1);jsPlay('nav2sound')\" href=\"#\">" +
             "<img name=\"nav20\" onLoad=\"MM_preloadImages('n0a.gif')\" alt=\"\" border=0 "
             "src=\"n0i.gif\"></a></div>" +
             CRLF + Anchor("nav2", 0, 42, 1) + "\">" + navHead +
             "nav21','','n1a.gif',1);jsPlay('nav2sound')\" href=\"#\">" +
             "<img name=\"nav21\" onLoad=\"MM_preloadImages('n1a.gif')\" alt=\"\" border=0 "
             "src=\"n1i.gif\"></a></div>" +
             CRLF +
             "<embed name=\"nav2sound\" src=\"images/beep.wav\" autostart=\"false\" mastersound "
             "hidden=\"true\" volume=100 width=0 height=0>" +
             CRLF},
        {"FlashMovie",
         At("flash1", 6, {{"exportfilename", "images/m.swf"}, {"loop", "1"}, {"wmode", "2"}}),
         "<div id=\"flash1\" style=\"position:absolute; left:10px; top:20px; z-index:3\">" + CRLF +
             "<object width=100 height=50 classid=\"clsid:D27CDB6E-AE6D-11CF-96B8-444553540000\" "
             "codebase=\"https://download.macromedia.com/pub/shockwave/cabs/flash/swflash.cab\">" +
             CRLF + "<param name=movie value=\"images/m.swf\">" + CRLF +
             "<param name=quality value=high>" + CRLF + "<param name=loop value=1>" + CRLF +
             "<param name=wmode value=transparent>" + CRLF +
             "<embed src=\"images/m.swf\" width=100 height=50 quality=high "
             "TYPE=application/x-shockwave-flash wmode=transparent "
             "pluginspage=\"https://www.macromedia.com/shockwave/download/"
             "index.cgi?P1_Prod_Version=ShockwaveFlash\"></embed>" +
             CRLF + "</object>" + CRLF + "</div>" + CRLF},
        {"Marquee",
         At("marquee1", 7,
            {{"exporthtml", "Hello"},
             {"behavior", "scroll"},
             {"direction", "left"},
             {"scrollamount", "6"},
             {"loop", "-1"},
             {"bgcolor", "#ffff00"}}),
         Box("marquee1") + "; background-color:#ffff00" + "\">" + CRLF +
             "<marquee width=\"100\" height=\"50\" behavior=\"scroll\" direction=\"left\" "
             "scrollamount=\"6\" loop=\"-1\">" +
             CRLF + "Hello" + "</marquee>" + CRLF + "</div>" + CRLF},
        {"ScriptTextKeepsPlaceholderWithoutSetting",
         At("js1", 8,
            {{"jspaser", "1"},
             {"script", "<font %FontName% %fontsize%>TXT</font>"},
             {"jsfontsize", "3"},
             {"paramname", "TXT"},
             {"paramdata", "Hi there"}}),
         "<font %FontName% size=3>Hi there</font>"},
        {"ScriptTextFontName",
         At("js2", 8,
            {{"jspaser", "1"},
             {"script", "<font %FONTNAME% %fontcolor%>TXT TXT</font>"},
             {"jsfontname", "Arial"},
             {"paramname", "TXT"},
             {"paramdata", "x"}}),
         "<font name=Arial %fontcolor%>x x</font>"},
        {"ScriptSevenColours",
         At("js3", 8,
            {{"jspaser", "3"},
             {"script", "c=[%s,%s,%s,%s,%s,%s,%s]; w=100%%;"},
             {"color1", "#111111"},
             {"color2", "#222222"},
             {"color3", "#333333"},
             {"color4", "#444444"},
             {"color5", "#555555"},
             {"color6", "#666666"},
             {"color7", "#777777"}}),
         "c=[#111111,#222222,#333333,#444444,#555555,#666666,#777777]; w=100%;"},
        {"ScriptPictureWithSizeLinkAndBox",
         At("js4", 8,
            {{"jspaser", "4"},
             {"script", "unused"},
             {"script2", "<a href=\"#\"><img src=\"PIC\"></a><a href=\"#\">"},
             {"highlightmode", "1"},
             {"linkurl", "page://p1"},
             {"linktype", "_top"},
             {"usediv", "1"},
             {"paramname", "PIC"},
             {"exportfilename", "images/j.gif"}}),
         "<div style=\"position:absolute; top:20; left:10; z-index:3\">" +
             QString("<a href=\"index.html\" target=\"_top\"><img src=\"images/j.gif\" "
                     "width=\"100\" height=\"50\"></a><a href=\"#\">") +
             "</div>"},
        {"RuleDrawn", At("hr1", 9, {{"hrsize", "2"}, {"noshade", "true"}, {"hrcolor", "#ff0000"}}),
         Box("hr1") + "\">" + CRLF + "<hr size=2 width=100 NOSHADE=true color=#ff0000>" + CRLF +
             "</div>" + CRLF},
        {"RuleNoshadeFalse",
         At("hr2", 9, {{"hrsize", "1"}, {"noshade", "false"}, {"linkurl", "http://x/"}}),
         Box("hr2") + "\">" + CRLF + "<hr size=1 width=100>" + CRLF + "</div>" + CRLF},
        {"RulePicture", At("hr3", 9, {{"usimage", "1"}, {"exportfilename", "images/h.gif"}}),
         Box("hr3") + "\">" + CRLF + "<img border=0 src=\"images/h.gif\" alt=\"\">" + CRLF +
             "</div>" + CRLF},
        {"RoundRectWithLink",
         At("roundrect1", 10,
            {{"exportfilename", "images/r.gif"}, {"linkurl", "http://a/"}, {"borderstyle", "1"}}),
         Box("roundrect1") + "\">" +
             "<a href=\"http://a/\"><img border=0 src=\"images/r.gif\" alt=\"http://a/\"></a>" +
             "</div>" + CRLF},
        {"Ellipse", At("ellipse1", 11, {{"exportfilename", "images/e.gif"}}),
         Box("ellipse1") + "\">" + "<img border=0 src=\"images/e.gif\" alt=\"\">" + "</div>" +
             CRLF},
        {"HtmlCodeBoxed", At("html1", 12, {{"script", "<script>if (a<b && c) x();</script>"}}),
         Box("html1") + "\">" + CRLF + "<script>if (a<b && c) x();</script>" + "</div>" + CRLF},
        {"HtmlCodeUnbounded", At("html2", 12, {{"script", "<p>x</p>"}, {"notlimitsize", "1"}}),
         CRLF + "<p>x</p>"},
        {"Rollover",
         At("roll1", 13,
            {{"borderstyle", "1"},
             {"bordercolor", "#0000ff"},
             {"borderwidth", "1"},
             {"bgcolor", "#ffffff"},
             {"exportfilename", "images/n.gif"},
             {"exportfilename2", "images/o.gif"},
             {"exportsound", "images/s.wav"},
             {"mouseoversound", "/x/s.wav"},
             {"linkurl", "page://p17"},
             {"linktitle", "Go"},
             {"linktype", "_blank"},
             {"linkstyle", "menu"},
             {"alt", "R"}}),
         Box("roll1") + "; border:#0000ff 1px solid" + "\">" + CRLF + navHead +
             "roll1','','images/o.gif',1);jsPlay('roll1sound')\" href=\"about.html\" title=\"Go\" "
             "target=\"_blank\">" +
             CRLF +
             "<img name=\"roll1\" onLoad=\"MM_preloadImages('images/o.gif')\" width=100 height=50 "
             "alt=\"R\" border=0 src=\"images/n.gif\">" +
             CRLF + "</a></div>" + CRLF +
             "<embed name=\"roll1sound\" src=\"images/s.wav\" autostart=\"false\" mastersound "
             "hidden=\"true\" volume=100 width=0 height=0></embed>" +
             CRLF},
        {"RolloverWithoutLinkOrSound",
         At("roll2", 13, {{"exportfilename", "images/n.gif"}, {"exportfilename2", "images/o.gif"}}),
         Box("roll2") + "\">" + CRLF + navHead + "roll2','','images/o.gif',1)\" href=\"#\">" +
             CRLF +
             "<img name=\"roll2\" onLoad=\"MM_preloadImages('images/o.gif')\" width=100 height=50 "
             "alt=\"\" border=0 src=\"images/n.gif\">" +
             CRLF + "</a></div>" + CRLF},
        {"Form",
         At("form1", 14,
            {{"formtype", "1"},
             {"formname", "f1"},
             {"formtarget", "_blank"},
             {"method", "post"},
             {"action", "/cgi-bin/mail"}}),
         "<form name=\"f1\" target=\"_blank\" method=\"post\" action=\"/cgi-bin/mail\">"},
        {"FormButton",
         At("b", 14,
            {{"formtype", "2"}, {"formname", "b"}, {"buttontype", "1"}, {"formvalue", "Send"}}),
         "<input name=\"b\" type=\"submit\" value=\"Send\" " + kFormStyleLT + ">"},
        {"FormTextField",
         At("t", 14,
            {{"formtype", "3"},
             {"formname", "t"},
             {"formvalue", "v"},
             {"inputtype", "1"},
             {"maxlength", "8"}}),
         "<input name=\"t\" value=\"v\" type=\"password\" maxlength=8 "
         "style=\"position:absolute;width:100px;left:10px;top:20px;z-index:3\">"},
        {"FormTextArea",
         At("ta", 14, {{"formtype", "4"}, {"formname", "ta"}, {"formvalue", "abc"}}),
         "<textarea name=\"ta\" "
         "style=\"position:absolute;width:100px;height:50px;left:10px;top:20px;z-index:3\">abc</"
         "textarea>"},
        {"FormCheckBox",
         At("c", 14, {{"formtype", "5"}, {"formname", "c"}, {"formvalue", "y"}, {"checked", "1"}}),
         "<input type=\"checkbox\" name=\"c\" value=\"y\" checked " + kFormStyleLT + ">"},
        {"FormRadio",
         At("r", 14,
            {{"formtype", "6"}, {"formname", "r"}, {"formvalue", "m"}, {"radiostate", "0"}}),
         "<input type=\"radio\" name=\"r\" value=\"m\" " + kFormStyleLT + ">"},
        {"FormImageButton",
         At("i", 14, {{"formtype", "7"}, {"formname", "i"}, {"exportfilename", "images/go.gif"}}),
         "<input type=\"image\" name=\"i\" " + kFormStyleLT +
             " border=0 src=\"images/go.gif\" alt=\"i\">"},
        {"FormHidden", At("h", 14, {{"formtype", "8"}, {"formname", "h"}, {"formvalue", "42"}}),
         "<input type=\"hidden\" name=\"h\" value=\"42\">"},
        {"FormSelect",
         At("s", 14,
            {{"formtype", "9"},
             {"formname", "s"},
             {"selsize", "3"},
             {"multiple", "1"},
             {"options", "Red=1\r\nGreen=2\r\n"}}),
         "<select name=\"s\" size=\"3\" multiple "
         "style=\"position:absolute;left:10px;top:20px;width:100px;z-index:3\">" +
             CRLF + "<option value=\"1\">Red</option>" + CRLF +
             "<option value=\"2\">Green</option>" + CRLF + "</select>" + CRLF},
        {"FormSelectValueLookedUpByText",
         At("s2", 14,
            {{"formtype", "9"},
             {"formname", "s2"},
             {"selsize", "1"},
             {"options", "Red=1\r\n\r\nred=2"}}),
         "<select name=\"s2\" "
         "style=\"position:absolute;left:10px;top:20px;width:100px;z-index:3\">" +
             CRLF + "<option value=\"1\">Red</option>" + CRLF + "<option value=\"1\">red</option>" +
             CRLF + "</select>" + CRLF},
        {"Table",
         At("table1", 15,
            {{"exporthtml", "<table><tr><td>1</td></tr></table>"}, {"bgcolor", "#cccccc"}}),
         Box("table1") + "; background-color:#cccccc" + "\">" +
             "<table><tr><td>1</td></tr></table>" + "</div>" + CRLF},
        {"Bookmark", At("bookmark1", 16, {{"bookname", "top"}}),
         Anchor("bookmark1", 10, 20, 3) + "\">" + CRLF + "<a name=\"top\">&nbsp;</a>" + CRLF +
             "</div>" + CRLF},
        {"EmbeddedSound",
         At("embed1", 17,
            {{"embedtype", "1"},
             {"exportfilename", "images/s.mid"},
             {"hideembed", "1"},
             {"autostart", "257"},
             {"loop", "256"},
             {"customparams", "volume=50\nbalance=0"},
             {"noembed", "No <b>sound</b>"}}),
         Box("embed1") + "\">" + CRLF +
             "<embed src=\"images/s.mid\" width=100 height=50 hidden=true autostart=true "
             "volume=50 balance=0><noembed>No <b>sound</b></noembed>" +
             CRLF + "</div>" + CRLF},
        {"EmbeddedRealMediaWithControlPanel",
         At("rm1", 17,
            {{"embedtype", "3"},
             {"exportfilename", "images/v.rm"},
             {"pluginaddress", "http://real.example/"},
             {"loop", "1"}}),
         Box("rm1") + "\">" + CRLF +
             "<embed src=\"images/v.rm\" pluginspage=\"http://real.example/\" width=100 height=50 "
             "autostart=false loop=true console=rm1 controls=\"ImageWindow\">" +
             CRLF + "</div>" + CRLF + Anchor("rm1", 10, 70, 3) + "\">" + CRLF +
             "<embed src=\"images/v.rm\" console=rm1 controls=\"All\" width=100 height=70>" + CRLF +
             "</div>" + CRLF},
        {"EmbeddedRealMediaOwnControls",
         At("rm2", 17, {{"embedtype", "3"}, {"exportfilename", "v.rm"}, {"realcontrol", "1"}}),
         Box("rm2") + "\">" + CRLF +
             "<embed src=\"v.rm\" width=100 height=50 autostart=false console=rm2 "
             "controls=\"ImageWindow\">" +
             CRLF + "</div>" + CRLF},
        {"InlineFramePage",
         At("iFrame1", 18,
            {{"frametype", "0"}, {"src", "p17"}, {"scroll", "auto"}, {"frameborder", "0"}}),
         Anchor("iFrame1", 10, 20, 3) + "\">" + CRLF +
             "<iframe title=\"About us\" name=\"iFrame1\" width=100 height=50 src=\"about.html\" "
             "scrolling=\"auto\" "
             "frameborder=\"0\"></iframe>" +
             CRLF + "</div>" + CRLF},
        {"InlineFrameGonePage",
         At("iFrame2", 18,
            {{"frametype", "0"}, {"src", "p99"}, {"scroll", "no"}, {"frameborder", "1"}}),
         Anchor("iFrame2", 10, 20, 3) + "\">" + CRLF +
             "<iframe title=\"iFrame2\" name=\"iFrame2\" width=100 height=50 src=\"#\" "
             "scrolling=\"no\" "
             "frameborder=\"1\"></iframe>" +
             CRLF + "</div>" + CRLF},
        {"InlineFrameFile",
         At("iFrame3", 18,
            {{"frametype", "1"}, {"src", "/x/f.html"}, {"exportfilename", "images/f.html"}}),
         Anchor("iFrame3", 10, 20, 3) + "\">" + CRLF +
             "<iframe title=\"f\" name=\"iFrame3\" width=100 height=50 src=\"images/f.html\" "
             "scrolling=\"\" "
             "frameborder=\"\"></iframe>" +
             CRLF + "</div>" + CRLF},
        {"UnknownType0", At("u0", 0, {}), ""},
        {"BodyType1", At("u1", 1, {}), ""},
        {"OutOfRangeType19", At("u19", 19, {}), ""},
        {"FormKindOutOfRange", At("fx", 14, {{"formtype", "12"}}), ""},
    };
    // In the script cases, a placeholder such as %FontName% is kept when no matching setting is
    // given. jsfontsize 3 becomes size=3, and every occurrence of paramname is replaced by
    // paramdata. With jspaser 3, the seven %s take color1 to color7 in order and %% becomes %. In
    // the select case, the empty option line yields nothing and "red" gets value 1, the same value
    // as "Red". The last four cases, types 0, 1 and 19 and form kind 12, must publish nothing at
    // all.
    return cases;
}

// A parameterised fixture with no state of its own; every case is driven entirely by its
// ExportCase.
class ExportFragment : public ::testing::TestWithParam<ExportCase> {};

// Each case gets its own ComponentFixture, so components from different cases never share a
// fixture. Every case uses publish mode (true) and the two-page site.
TEST_P(ExportFragment, MatchesPieces) {
    ComponentFixture f;
    const ExportCase& c = GetParam();
    const TXMLWebComponent comp = Make(f, c.attrs);
    // Comparing std::string copies lets GoogleTest print both texts in full when they differ.
    EXPECT_EQ(PublishedHtml(comp, true, SiteContext()).toStdString(), c.expected.toStdString());
}

// The name generator turns each case's name into the test name. GoogleTest requires these names to
// be unique and made only of letters, digits and underscores, so the table's names must keep to
// that.
INSTANTIATE_TEST_SUITE_P(AllTypes, ExportFragment, ::testing::ValuesIn(ExportCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- links between pages

TEST(PageLinks, ComponentLinkResolvesPageIdAndBookmark) {
    const THtmlContext ctx = SiteContext();
    EXPECT_EQ(ResolveLink("page://p17#top", ctx.pages), "about.html#top");
    EXPECT_EQ(ResolveLink("page://p17", ctx.pages), "about.html");
    EXPECT_EQ(ResolveLink("page://P17", ctx.pages), "about.html"); // ids compare ignoring case
    // A link to a missing page becomes "#" with the fragment kept after it: "#" plus "#top" gives
    // "##top".
    EXPECT_EQ(ResolveLink("page://p99#top", ctx.pages), "##top");
    EXPECT_EQ(ResolveLink("page://p99", ctx.pages), "#");
    // The scheme test is exact: an upper-case scheme stays as written.
    EXPECT_EQ(ResolveLink("PAGE://p17", ctx.pages), "PAGE://p17");
    // Links without the page scheme are returned exactly as given, fragment included.
    EXPECT_EQ(ResolveLink("http://x/#a", ctx.pages), "http://x/#a");
}

TEST(PageLinks, TextHtmlLinksUseWholeIdsOnly) {
    // A site with the pages p1 and p17: p17's link must not be taken for p1's.
    ComponentFixture f;
    // The exporthtml holds four links. p17 must not be read as p1 followed by "7"; p1#x keeps its
    // fragment; p1x names no page, so it becomes "#" rather than index.html plus "x".
    const TXMLWebComponent c =
        Make(f, At("text1", 2,
                   {{"exporthtml", "<a href=\"page://p17\">A</a><a href=\"page://p1\">B</a>"
                                   "<a href=\"page://p1#x\">C</a><a href=\"page://p1x\">D</a>"}}));
    EXPECT_EQ(PublishedHtml(c, true, SiteContext()),
              Box("text1") + "\">" + CRLF +
                  "<a href=\"about.html\">A</a><a href=\"index.html\">B</a>"
                  "<a href=\"index.html#x\">C</a><a href=\"#\">D</a>" +
                  "</div>" + CRLF);
}

TEST(PageLinks, LinksToGonePagesBecomeHash) {
    const THtmlContext ctx = SiteContext();
    EXPECT_EQ(
        RewritePageLinks("<a href=\"page://p99\">x</a> <a href=\"PAGE://P99\">y</a>", ctx.pages),
        "<a href=\"#\">x</a> <a href=\"#\">y</a>");
    // For a missing page, the fragment is dropped along with the id; the attributes after the link
    // are untouched.
    EXPECT_EQ(RewritePageLinks("<a href=\"page://p99#top\" title=\"t\">x</a>", ctx.pages),
              "<a href=\"#\" title=\"t\">x</a>");
    // The marker test needs the opening quote; unquoted text is left alone.
    EXPECT_EQ(RewritePageLinks("see page://p1 here", ctx.pages), "see page://p1 here");
}

TEST(PageLinks, EachLinkTakesTheFirstPageWhoseWholeIdItNames) {
    // Ids may hold characters that end an id elsewhere, and a later page may
    // repeat an earlier id in another case: the first page in site order whose
    // whole id the link names wins.
    THtmlContext ctx;
    // p1 comes first, so the later "P1" never takes its links.
    ctx.pages.Add("p1", "index.html");
    // "a.b" comes before "a", so a link naming "a.b" wholly resolves to dotted.html. "a" still
    // matches where the "." is followed by something other than "b".
    ctx.pages.Add("a.b", "dotted.html");
    ctx.pages.Add("a", "short.html");
    ctx.pages.Add("P1", "later.html");
    ctx.pages.Add("", "nameless.html");
    // Traces: for "a.c", no page id covers "a.c", but "a" is a whole id ended by ".", so
    // "short.html" is kept followed by ".c". "A.B#k" matches "a.b" ignoring case and keeps "#k".
    // In "a.bc", "a.b" is not whole because "c" follows, so "a" wins and gives "short.html.bc".
    // "p1-" is read as one unknown id, so "-" does not end an id and the link becomes "#".
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"<a href=\"page://a.b\">", "<a href=\"dotted.html\">"},
        {"<a href=\"page://a.c\">", "<a href=\"short.html.c\">"},
        {"<a href=\"page://a\">", "<a href=\"short.html\">"},
        {"<a href=\"page://A.B#k\">", "<a href=\"dotted.html#k\">"},
        {"<a href=\"page://\">", "<a href=\"#\">"},
        {"\"page://p1\" \"page://a.bc\" \"page://p1-\" \"page://p1\"",
         "\"index.html\" \"short.html.bc\" \"#\" \"index.html\""},
    };
    // Each failure message names the input text, since several cases share one loop.
    for (const auto& c : cases)
        EXPECT_EQ(RewritePageLinks(QString::fromUtf8(c.text), ctx.pages).toStdString(), c.expected)
            << c.text;
}

// When a link's closing quote is missing, a missing page's link is left exactly as written instead
// of becoming "#".
TEST(PageLinks, UnclosedQuoteStopsSoundly) {
    const THtmlContext ctx = SiteContext();
    EXPECT_EQ(RewritePageLinks("<a href=\"page://p99>x</a>", ctx.pages),
              "<a href=\"page://p99>x</a>");
    // Without a closing quote, p1 still resolves, because ">" ends the id. The text after it is
    // kept.
    EXPECT_EQ(RewritePageLinks("<a href=\"page://p1>x", ctx.pages), "<a href=\"index.html>x");
    // The properly closed first link is still rewritten; only the trailing unclosed one is left
    // alone.
    EXPECT_EQ(RewritePageLinks("<a href=\"page://p99\">x</a><a href=\"page://p98", ctx.pages),
              "<a href=\"#\">x</a><a href=\"page://p98");
}

// Page links inside marquee text and table markup are rewritten just like text components. p5 is
// not a page of the site, so its link becomes "#".
TEST(PageLinks, MarqueeAndTableLinksAreRewritten) {
    ComponentFixture f;
    const THtmlContext ctx = SiteContext();
    const TXMLWebComponent m =
        Make(f, At("m", 7, {{"exporthtml", "<a href=\"page://p17\">a</a>"}}));
    const TXMLWebComponent t =
        Make(f, At("t", 15, {{"exporthtml", "<td><a href=\"page://p5\">a</a></td>"}}));
    // Only a substring is checked, so the marquee's own wrapper attributes are not compared here.
    EXPECT_TRUE(PublishedHtml(m, true, ctx).contains("<a href=\"about.html\">a</a></marquee>"));
    EXPECT_TRUE(PublishedHtml(t, true, ctx).contains("<td><a href=\"#\">a</a></td>"));
}

// ---- user text is escaped for its place, user HTML is kept

// Every picture that is the whole content of a link, and every frame, has a
// name a reader can announce.
TEST(AccessibleNames, LinkedPicturesButtonsAndFramesAreNamed) {
    // Precedence traced by the cases: a button's caption comes first, then the bar's alt, then the
    // linked page's title. A picture's own alt beats the page title, and the link title also beats
    // it. A page title is found even when the link has a fragment. A link that is not a page link
    // is used as the text itself. A picture with no link gets an empty alt. A frame is titled by
    // its page's title, or by the file's base name.
    ComponentFixture f;
    const THtmlContext ctx = SiteContext();
    const struct {
        const char* what;
        Attrs attrs;
        const char* expected;
    } cases[] = {
        {"button caption",
         {{"id", "nav1"},
          {"type", "5"},
          {"navcount", "3"},
          {"navtext0", "Home"},
          {"alt", "Menu"},
          {"navurl2", "page://p17"}},
         "alt=\"Home\""},
        {"bar alt without caption",
         {{"id", "nav1"}, {"type", "5"}, {"navcount", "2"}, {"navtext0", "Home"}, {"alt", "Menu"}},
         "name=\"nav11\" onLoad=\"MM_preloadImages('images/n1a.gif')\" alt=\"Menu\""},
        {"button named by its page",
         {{"id", "nav1"}, {"type", "5"}, {"navcount", "1"}, {"navurl0", "page://p17"}},
         "alt=\"About us\""},
        {"picture named by the link title",
         {{"id", "i"}, {"type", "3"}, {"linkurl", "page://p17"}, {"linktitle", "More"}},
         "alt=\"More\""},
        {"picture named by the page",
         {{"id", "i"}, {"type", "3"}, {"linkurl", "page://p17#top"}},
         "alt=\"About us\""},
        {"own alt wins",
         {{"id", "i"}, {"type", "3"}, {"linkurl", "page://p17"}, {"alt", "Me"}},
         "alt=\"Me\""},
        {"picture without link is decoration", {{"id", "i"}, {"type", "3"}}, "alt=\"\""},
        {"rollover named by the page",
         {{"id", "r"}, {"type", "13"}, {"linkurl", "page://p1"}},
         "alt=\"Home\""},
        {"shape picture named by the link",
         {{"id", "s"}, {"type", "10"}, {"linkurl", "mailto:a@b.c"}},
         "alt=\"mailto:a@b.c\""},
        {"frame of a page", {{"id", "f"}, {"type", "18"}, {"src", "p1"}}, "title=\"Home\""},
        {"frame of a file",
         {{"id", "f"},
          {"type", "18"},
          {"frametype", "1"},
          {"exportfilename", "images/menu.html"},
          {"src", "/x/menu.html"}},
         "title=\"menu\""},
    };
    for (const auto& c : cases) {
        Attrs attrs = c.attrs;
        // Every case gets an export file name so the pictures have a path to publish. It is
        // inserted at the front, so a case that lists its own exportfilename sets it again later.
        // The "bar alt without caption" case depends on this prefix: it expects images/n1a.gif.
        attrs.insert(attrs.begin(), {"exportfilename", "images/n"});
        const QString html = PublishedHtml(Make(f, attrs), true, ctx);
        // The message shows the case and the whole output, since only a fragment of the output is
        // checked.
        EXPECT_TRUE(html.contains(QString::fromUtf8(c.expected))) << c.what << "\n"
                                                                  << html.toStdString();
    }
}

// Typed values placed inside attributes or element text have &, ", < and > turned into entities,
// so they display as typed and cannot end the attribute or element early.
TEST(Escaping, PlainTextValuesShowAsTyped) {
    ComponentFixture f;
    const THtmlContext ctx = SiteContext();
    const TXMLWebComponent img = Make(f, At("image1", 3,
                                            {{"exportfilename", "images/a&b.gif"},
                                             {"alt", "Tom & \"Jerry\" <3"},
                                             {"linkurl", "http://x/?a=1&b=2"},
                                             {"linktitle", "say \"hi\""}}));
    // The link URL is escaped as well: the & between query parameters becomes &amp; inside href.
    EXPECT_EQ(PublishedHtml(img, true, ctx),
              Box("image1") + "\">" +
                  "<a href=\"http://x/?a=1&amp;b=2\" title=\"say &quot;hi&quot;\">" +
                  "<img src=\"images/a&amp;b.gif\" border=0 width=100 height=50 alt=\"Tom &amp; "
                  "&quot;Jerry&quot; &lt;3\"></a>" +
                  "</div>" + CRLF);

    const TXMLWebComponent area =
        Make(f, At("ta", 14,
                   {{"formtype", "4"}, {"formname", "a\"b"}, {"formvalue", "</textarea><b>"}}));
    // The text area's value is element content, so its own closing tag is written as entities and
    // cannot end the element.
    EXPECT_EQ(PublishedHtml(area, true, ctx),
              "<textarea name=\"a&quot;b\" "
              "style=\"position:absolute;width:100px;height:50px;left:10px;top:20px;z-index:3\">"
              "&lt;/textarea&gt;&lt;b&gt;</textarea>");

    const TXMLWebComponent hidden =
        Make(f, At("h", 14, {{"formtype", "8"}, {"formname", "h"}, {"formvalue", "\"><script>"}}));
    // The hidden value's leading quote is turned into an entity, so the value cannot close the
    // value attribute.
    EXPECT_EQ(PublishedHtml(hidden, true, ctx),
              "<input type=\"hidden\" name=\"h\" value=\"&quot;&gt;&lt;script&gt;\">");

    const TXMLWebComponent select =
        Make(f, At("s", 14, {{"formtype", "9"}, {"formname", "s"}, {"options", "<A & B>=x\"y"}}));
    // Option text before "=" is the label and the text after it is the value. Both are escaped,
    // each for its own place.
    EXPECT_TRUE(PublishedHtml(select, true, ctx)
                    .contains("<option value=\"x&quot;y\">&lt;A &amp; B&gt;</option>\r\n"));

    const TXMLWebComponent mark = Make(f, At("bm", 16, {{"bookname", "a\"b"}}));
    // A bookmark name containing a quote still gives a single name attribute.
    EXPECT_TRUE(PublishedHtml(mark, true, ctx).contains("<a name=\"a&quot;b\">&nbsp;</a>"));
}

// Inside the single-quoted script arguments, an apostrophe is escaped with a backslash. A double
// quote becomes &quot; because the whole call sits inside a double-quoted attribute.
TEST(Escaping, FileNamesInScriptCallsStayInsideTheirStrings) {
    ComponentFixture f;
    const TXMLWebComponent roll = Make(f, At("roll1", 13,
                                             {{"exportfilename", "images/John's.gif"},
                                              {"exportfilename2", "images/Ann's \"best\".gif"}}));
    const QString html = PublishedHtml(roll, true, SiteContext());
    EXPECT_TRUE(html.contains("MM_swapImage('roll1','','images/Ann\\'s &quot;best&quot;.gif',1)"))
        << html.toStdString();
    EXPECT_TRUE(html.contains("MM_preloadImages('images/Ann\\'s &quot;best&quot;.gif')"));
    // The plain src attribute is double-quoted, so the apostrophe in John's is written as is.
    EXPECT_TRUE(html.contains("src=\"images/John's.gif\""));
}

// Markup the user wrote themselves (text HTML, HTML code, table markup and custom embed
// parameters) is copied unchanged. Escaping it would break the user's tags and entities.
TEST(Escaping, UserHtmlStaysVerbatim) {
    ComponentFixture f;
    const THtmlContext ctx = SiteContext();
    const QString code = "<p title=\"a&b\">x < y & \"z\"</p>";
    EXPECT_TRUE(
        PublishedHtml(Make(f, At("t", 2, {{"exporthtml", code}})), true, ctx).contains(code));
    EXPECT_TRUE(PublishedHtml(Make(f, At("h", 12, {{"script", code}})), true, ctx).contains(code));
    EXPECT_TRUE(
        PublishedHtml(Make(f, At("tb", 15, {{"exporthtml", code}})), true, ctx).contains(code));
    EXPECT_TRUE(PublishedHtml(Make(f, At("e", 17, {{"customparams", "a=\"1&2\""}})), true, ctx)
                    .contains(" a=\"1&2\">"));
}

// A value that is normally written bare is quoted when it holds a space or "=", so "onclick=x()"
// stays part of the size value. The plain colour stays unquoted, and since noshade is absent, no
// NOSHADE attribute appears.
TEST(Escaping, BareValuesWithSpecialCharactersAreQuoted) {
    ComponentFixture f;
    const TXMLWebComponent hr =
        Make(f, At("hr1", 9, {{"hrsize", "2 onclick=x()"}, {"hrcolor", "#ff0000"}}));
    EXPECT_TRUE(PublishedHtml(hr, true, SiteContext())
                    .contains("<hr size=\"2 onclick=x()\" width=100 color=#ff0000>"));
}

// ---- preview mode: local files as file URLs

class PreviewFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        pic = dir.path() + "/pic.gif";
        WriteAll(pic, "GIF89a");
        url = "file://" + pic;
    }
    // The temporary folder and its picture are removed when each test's fixture is destroyed.
    QTemporaryDir dir;
    QString pic, url;
    ComponentFixture f;
};

TEST_F(PreviewFiles, ExistingFilesBecomeFileUrlsMissingOnesStay) {
    const THtmlContext ctx = SiteContext();
    // With true, only an existing local path becomes a file URL, and a missing one comes back
    // unchanged. With false, the prefix is added without any check. A web URL is never changed.
    EXPECT_EQ(LocalFileUrl(pic, true), url);
    EXPECT_EQ(LocalFileUrl("/no/such/file.gif", true), "/no/such/file.gif");
    EXPECT_EQ(LocalFileUrl("/no/such/file.gif", false), "file:///no/such/file.gif");
    EXPECT_EQ(LocalFileUrl("http://x/a.gif", false), "http://x/a.gif");

    // In preview mode, the picture comes from src, not from exportfilename.
    const TXMLWebComponent img =
        Make(f, At("image1", 3, {{"src", pic}, {"exportfilename", "images/pic.gif"}}));
    EXPECT_EQ(PublishedHtml(img, false, ctx), Box("image1") + "\">" + "<img src=\"" + url +
                                                  "\" border=0 width=100 height=50 alt=\"\">" +
                                                  "</div>" + CRLF);
    // A src that points at no file is written exactly as stored.
    const TXMLWebComponent gone = Make(f, At("image2", 3, {{"src", "/no/such/file.gif"}}));
    EXPECT_TRUE(PublishedHtml(gone, false, ctx).contains("<img src=\"/no/such/file.gif\""));
}

// Only the picture's own src becomes a file URL. The thumbnail's link and the embed use the raw
// stored path.
TEST_F(PreviewFiles, ThumbnailAndEmbedUseTheStoredPath) {
    const THtmlContext ctx = SiteContext();
    const TXMLWebComponent img = Make(f, At("image1", 3, {{"src", pic}, {"thumbnail", "1"}}));
    EXPECT_EQ(PublishedHtml(img, false, ctx),
              Box("image1") + "\">" + "<a href=\"" + pic + "\" target=\"_blank\"><img src=\"" +
                  url + "\" border=0 width=100 height=50 alt=\"pic\"></a>" + "</div>" + CRLF);
    const TXMLWebComponent snd = Make(f, At("embed1", 17, {{"src", pic}, {"embedtype", "1"}}));
    EXPECT_TRUE(PublishedHtml(snd, false, ctx).contains("<embed src=\"" + pic + "\" width=100"));
}

// Button pictures are named from the "preview" prefix plus index and the i or a ending. None of
// these files exists, yet each still becomes a file URL.
TEST_F(PreviewFiles, NavigationBarButtonsNeedNoExistenceTest) {
    const TXMLWebComponent nav = Make(
        f, {{"id", "nav1"}, {"type", "5"}, {"navcount", "1"}, {"preview", dir.path() + "/nb"}});
    const QString html = PublishedHtml(nav, false, SiteContext());
    EXPECT_TRUE(html.contains("src=\"file://" + dir.path() + "/nb0i.gif\"")) << html.toStdString();
    EXPECT_TRUE(html.contains("MM_swapImage('nav10','','file://" + dir.path() + "/nb0a.gif',1)"));
}

// previewfile, preloadpreviewfile and mouseoversound all point at the same existing file. So the
// swap target, the shown picture and the sound all come out as its file URL.
TEST_F(PreviewFiles, RolloverPicturesAndSound) {
    const TXMLWebComponent roll =
        Make(f, At("roll1", 13,
                   {{"previewfile", pic}, {"preloadpreviewfile", pic}, {"mouseoversound", pic}}));
    const QString html = PublishedHtml(roll, false, SiteContext());
    EXPECT_TRUE(html.contains("MM_swapImage('roll1','','" + url + "',1);jsPlay('roll1sound')"));
    EXPECT_TRUE(html.contains("border=0 src=\"" + url + "\">"));
    EXPECT_TRUE(html.contains("<embed name=\"roll1sound\" src=\"" + url + "\""));
}

// ---- the script picture is re-created from its data, never over a user's file

TEST(ScriptPicture, DecodedIntoScratchFileOnly) {
    // The environment provides a work folder. Setting it on the context is what lets the writer
    // tell its scratch files apart from files the user chose.
    TestEnvironment env;
    ComponentFixture f;
    THtmlContext ctx = SiteContext();
    ctx.workFolder = env.folders().workFolder;
    const QByteArray bytes("GIF89a-picture-bytes");
    // The picture's bytes are stored as encoded text in paramdata, the form the component keeps
    // them in.
    const QString data = EncodeBase64Lines(bytes);

    // A stale scratch file inside the work folder, which the preview is expected to overwrite.
    const QString scratch = env.folders().workFolder + "js1.gif";
    WriteAll(scratch, "old");
    const TXMLWebComponent inWork = Make(f, At("js1", 8,
                                               {{"jspaser", "2"},
                                                {"jspreview", scratch},
                                                {"paramdata", data},
                                                {"script", "<img src=\"P\">"},
                                                {"paramname", "P"}}));
    // The preview both writes the scratch file's URL and rebuilds that file from the decoded data.
    EXPECT_EQ(PublishedHtml(inWork, false, ctx), "<img src=\"file://" + scratch + "\">");
    EXPECT_EQ(ReadAll(scratch), bytes);

    // A file the user chose, outside the work folder, must keep its content even though paramdata
    // could rebuild it. With jspaser 4, the published image uses the export name and the 100x50
    // size.
    const QString users = env.tempPath("mine.gif");
    WriteAll(users, "the user's own picture");
    const TXMLWebComponent own = Make(f, At("js2", 8,
                                            {{"jspaser", "4"},
                                             {"jspreview", users},
                                             {"paramdata", data},
                                             {"script", "<img src=\"P\">"},
                                             {"paramname", "P"},
                                             {"exportfilename", "images/mine.gif"}}));
    EXPECT_EQ(PublishedHtml(own, true, ctx),
              "<img src=\"images/mine.gif\" width=\"100\" height=\"50\">");
    EXPECT_EQ(ReadAll(users), QByteArray("the user's own picture"));

    // A missing picture is recreated from the data, even when it is outside the work folder.
    const QString missing = env.tempPath("gone.gif");
    const TXMLWebComponent restore =
        Make(f, At("js3", 8, {{"jspaser", "2"}, {"jspreview", missing}, {"paramdata", data}}));
    // The returned HTML is ignored; only the file written as a side effect is checked.
    PublishedHtml(restore, true, ctx);
    EXPECT_EQ(ReadAll(missing), bytes);

    // With empty paramdata, the scratch file keeps the bytes written above instead of being
    // truncated.
    const TXMLWebComponent noData =
        Make(f, At("js4", 8, {{"jspaser", "2"}, {"jspreview", scratch}, {"paramdata", ""}}));
    PublishedHtml(noData, true, ctx);
    EXPECT_EQ(ReadAll(scratch), bytes);
}

// ---- helpers

TEST(Helpers, AttrPairAndBoxes) {
    // An empty value yields no attribute at all; otherwise the value is quoted after the given
    // leading name.
    EXPECT_EQ(AttrPair(" width", ""), "");
    EXPECT_EQ(AttrPair(" width", "10"), " width=\"10\"");
    ComponentFixture f;
    const TXMLWebComponent c = Make(f, At("x", 2,
                                          {{"borderstyle", "7"},
                                           {"bordercolor", "#010203"},
                                           {"borderwidth", "3"},
                                           {"bgcolor", "#aabbcc"}}));
    // The first flag adds the border and the second adds the background. Traced from the cases,
    // borderstyle 1 gives "solid" and 7 gives "outset".
    EXPECT_EQ(BoxDiv(c, true, false), Box("x") + "; border:#010203 3px outset");
    EXPECT_EQ(BoxDiv(c, false, true), Box("x") + "; background-color:#aabbcc");
    // A negative coordinate is written as given. The style attribute is left open so the caller
    // can add more before closing it.
    EXPECT_EQ(AnchorDiv("y", -5, 7, 0),
              "<div id=\"y\" style=\"position:absolute; left:-5px; top:7px; z-index:0");
}

// One replace call: the source text, what to find, what to put in its place, whether to replace
// every match, and whether to ignore case.
struct ReplaceCase {
    QString text, oldText, newText;
    bool all, ignoreCase;
};

// FastReplace must agree with QString::replace. The cases cover no match, a case mismatch,
// repeated and adjacent matches, deletion, a search text longer than the text, and empty input.
// The long text has 500 matches, each growing from 1 to 36 characters, so the result is far longer
// than the input.
TEST(Helpers, FastReplaceEqualsReplaceAll) {
    const QString longText = QString("ab").repeated(500);
    const std::vector<ReplaceCase> cases = {
        {"hello world", "o", "0", true, false},
        {"hello world", "O", "0", true, false},
        {"hello world", "O", "[]", true, true},
        {"Hello HELLO hello", "hello", "bye", true, true},
        {"aaaa", "aa", "b", true, false},
        {"aaaa", "a", "", true, false},
        {"abc", "abcd", "x", true, false},
        {"", "a", "b", true, false},
        {"abc", "", "b", true, false},
        {longText, "a", "0123456789abcdefghijklmnopqrstuvwxyz", true, false},
        {"xAx", "a", "bb", true, true},
        {"straße STRASSE", "STRASSE", "road", true, true},
    };
    for (const ReplaceCase& c : cases) {
        QString expected = c.text;
        // For an empty search text the expected value is the untouched text, so FastReplace must
        // return its input unchanged.
        if (!c.oldText.isEmpty())
            expected.replace(c.oldText, c.newText,
                             c.ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
        EXPECT_EQ(FastReplace(c.text, c.oldText, c.newText, c.all, c.ignoreCase), expected)
            << c.text.left(40).toStdString() << " / " << c.oldText.toStdString();
    }
    // Case-insensitive search copies the text's own characters.
    EXPECT_EQ(FastReplace("Page PAGE page", "x", "y", true, true), "Page PAGE page");
    // When not replacing every match, only the first case-insensitive match ("X") is replaced; the
    // later "x" stays.
    EXPECT_EQ(FastReplace("aXbxc", "x", "-", false, true), "a-bxc");
}

// Ids are looked up ignoring case. An unknown or empty id gives "#", the same value used for links
// to missing pages.
TEST(Helpers, PageFileTableIgnoresCase) {
    TPageFileTable t;
    t.Add("P1", "index.html");
    EXPECT_EQ(t.PageFileNameById("p1"), "index.html");
    EXPECT_EQ(t.PageFileNameById("p2"), "#");
    EXPECT_EQ(t.PageFileNameById(""), "#");
}

// ---- damaged navigation bars

TEST(DamagedNavigationBar, PagesReferToTheButtonsTheBarDrawsAndNoMore) {
    // A damaged count must neither make the writers run without end nor make
    // a page refer to button pictures that were never drawn.
    const struct {
        // A navcount value as stored, and the range of buttons the bar may draw from it.
        const char* navcount;
        int fewest, most;
    } cases[] = {{"100000000", 1, 100000},
                 {"2147483647", 1, 100000},
                 {"-3", 0, 0},
                 {"x", 0, 0},
                 {"2", 2, 2}};
    // Very large counts must be capped between 1 and 100000. Negative or non-numeric counts give
    // no buttons, and a sound count is kept exactly.
    for (const auto& k : cases) {
        ComponentFixture f;
        const TXMLWebComponent c = Make(f, {{"id", "nav1"},
                                            {"type", "5"},
                                            {"navcount", k.navcount},
                                            {"navwidth", "80"},
                                            {"exportfilename", "images/nav1"},
                                            {"preview", "/w/Nav1"}});
        // The bar that draws the pictures is loaded from the same component. Its count is the
        // number every writer's output has to match.
        TNavBar bar;
        bar.LoadFromComponent(c);
        const int drawn = bar.Count();
        EXPECT_GE(drawn, k.fewest) << k.navcount;
        EXPECT_LE(drawn, k.most) << k.navcount;
        // Publish mode and preview mode must each reference exactly as many button pictures as the
        // bar draws.
        EXPECT_EQ(PublishedHtml(c, true, SiteContext()).count("<img name=\"nav1"), drawn)
            << k.navcount;
        EXPECT_EQ(PublishedHtml(c, false, SiteContext()).count("<img name=\"nav1"), drawn)
            << k.navcount;
        // The design view's HTML is held to the same count, using its own image tag form.
        EXPECT_EQ(DesignHtml(c, "/data/Component").count("<img border=\"0\""), drawn) << k.navcount;
    }
}

} // namespace
