/*
 * Exercises the non-visual side of the component property editor. ReadComponentProperties turns a
 * page component's string attributes into a ComponentProperties value, the test edits its fields,
 * and WriteComponentProperties stores them back and returns whether any attribute changed. The
 * fixture builds a page in a fresh XML document and adds components at left 10, top 20, size 104 x
 * 84, so the size arithmetic has fixed inputs. Further tests cover the tab list for each type, the
 * name=value list format, per-type storage rules and defaults, and reading a Flash movie's frame
 * size from plain and zlib-packed headers, including ApplyFlashSource.
 */
#include "dialogs/ComponentProperties.h"
#include "graphics/FlashHeader.h"

#include "model/dwWebPage.h"

#include "TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

class ComponentPropertiesTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so env's context exists before page uses it. The
    // page is created inside doc before any component is added.
    ComponentPropertiesTest() : page(env.context()) { page.CreateIn(doc); }
    // Makes a component, sets the form type only when it is non-zero, and gives it fixed geometry.
    // AddComponent returns the index used to look the component up again after ownership has moved
    // to the page, and the reference returned is to that stored copy.
    TXMLWebComponent& add(int type, int formType = 0) {
        auto made = page.NewComponent(type);
        if (formType)
            made->SetFormType(formType);
        made->SetAttr("left", "10");
        made->SetAttr("top", "20");
        made->SetAttr("width", "104");
        made->SetAttr("height", "84");
        return *page.ComponentAt(page.AddComponent(std::move(made)));
    }
    // Writes a solid green RGB32 image of w x h pixels into the temp folder and returns its path,
    // so tests have a real decodable picture with known dimensions.
    QString picture(const QString& name, int w, int h) {
        const QString path = env.tempPath(name);
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::green);
        image.save(path);
        return path;
    }
    // Reads, writes back unchanged, and tells whether anything changed.
    bool roundTrip(TXMLWebComponent& c) {
        // A false result is how tests show that a read followed by a write is lossless for the
        // attributes set so far.
        return WriteComponentProperties(c, ReadComponentProperties(c, &page));
    }

    TestEnvironment env;
    XmlDocument doc;
    TXMLWebPage page;
};

// The type's special tab comes first and the shared Colors and Borders tab after it; types with
// nothing extra get an empty list. General never appears in these lists.
TEST(PropertyTabs, EachTypeShowsItsTabsFirstSpecialFirst) {
    using T = PropertyTab;
    EXPECT_EQ(PropertyTabsOf(ctText), QList<T>{T::ColorsAndBorders});
    EXPECT_EQ(PropertyTabsOf(ctImage).first(), T::Image);
    EXPECT_TRUE(PropertyTabsOf(ctImage).contains(T::ColorsAndBorders));
    EXPECT_EQ(PropertyTabsOf(ctEllipse), QList<T>{T::ColorsAndBorders});
    EXPECT_EQ(PropertyTabsOf(ctMarquee).first(), T::Marquee);
    EXPECT_EQ(PropertyTabsOf(ctEmbed), (QList<T>{T::PlugIn, T::Parameters}));
    for (int type : {ctNav, ctJs, ctRollImg, ctTable, ctIFrame})
        EXPECT_TRUE(PropertyTabsOf(type).isEmpty()) << type;
    EXPECT_EQ(PropertyTabCaption(T::HtmlCode), "Html Code");
}

// One row of the name=value table: the stored text, the entries it parses to, and the text written
// back from those entries. The written text can differ from the stored one because output is
// normalised.
struct NameValueCase {
    const char* stored;
    QList<NameValue> entries;
    const char* written;
};

class NameValueLists : public ::testing::TestWithParam<NameValueCase> {};

TEST_P(NameValueLists, ReadAndWrite) {
    const auto& p = GetParam();
    EXPECT_EQ(ReadNameValues(p.stored), p.entries);
    EXPECT_EQ(WriteNameValues(p.entries), p.written);
}

// Empty text gives no entries. Bare \n separators and a missing final break are accepted, but
// output in these cases puts \r\n after every entry. Duplicate names are kept in order.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameValueLists,
    ::testing::Values(NameValueCase{"", {}, ""},
                      NameValueCase{"Red=1\r\nGreen=2\r\n",
                                    {{"Red", "1"}, {"Green", "2"}},
                                    "Red=1\r\nGreen=2\r\n"},
                      // Split at the first "="; blank lines skipped; no "=" is an empty value.
                      NameValueCase{"a=b=c\r\n\r\n   \r\nflag\r\n",
                                    {{"a", "b=c"}, {"flag", ""}},
                                    "a=b=c\r\nflag=\r\n"},
                      NameValueCase{"x=1\ny=2", {{"x", "1"}, {"y", "2"}}, "x=1\r\ny=2\r\n"},
                      NameValueCase{"k=1\r\nk=2\r\n", {{"k", "1"}, {"k", "2"}}, "k=1\r\nk=2\r\n"}));

// A fresh text box defaults to border width 3, a mid-grey border, no fill and border style 0. Left
// is a string, so non-numeric text is stored verbatim. Colours are written as lower-case #rrggbb,
// and the unchanged grey border is still written out.
TEST_F(ComponentPropertiesTest, CommonValuesAndDefaults) {
    TXMLWebComponent& c = add(ctText);
    ComponentProperties v = ReadComponentProperties(c, &page);
    EXPECT_EQ(v.left, "10");
    EXPECT_EQ(v.width, "104");
    EXPECT_EQ(v.borderWidth, 3);
    EXPECT_EQ(v.borderColor, RGBColor(128, 128, 128));
    EXPECT_EQ(v.fillColor, clNone);
    EXPECT_EQ(v.borderStyle, 0);

    v.left = "abc"; // stored as typed
    v.fillColor = RGBColor(0xAB, 0xCD, 0xEF);
    v.borderStyle = 2;
    v.borderWidth = 7;
    EXPECT_TRUE(WriteComponentProperties(c, v));
    EXPECT_EQ(c.GetAttr("left"), "abc");
    EXPECT_EQ(c.GetAttr("bgcolor"), "#abcdef");
    EXPECT_EQ(c.GetAttr("bordercolor"), "#808080");
    EXPECT_EQ(c.GetAttr("borderstyle"), "2");
    EXPECT_EQ(c.GetAttr("borderwidth"), "7");
    // After one write, a second read and write must report no change.
    EXPECT_FALSE(roundTrip(c));
}

// With border style 1 and width 2, the shown size excludes the border on both sides: 104 - 2*2 =
// 100 wide and 84 - 2*2 = 80 high. Writing adds the 4 back.
TEST_F(ComponentPropertiesTest, ImageSizeLeavesOutTheBorder) {
    TXMLWebComponent& c = add(ctImage);
    c.SetAttr("borderstyle", "1");
    c.SetAttr("borderwidth", "2");
    ComponentProperties v = ReadComponentProperties(c, &page);
    EXPECT_EQ(v.width, "100");
    EXPECT_EQ(v.height, "80");
    WriteComponentProperties(c, v);
    EXPECT_EQ(c.GetAttr("width"), "104");
    EXPECT_EQ(c.GetAttr("height"), "84");
    EXPECT_FALSE(roundTrip(c));

    // No border any more: the typed inner size is stored as it is.
    v.borderStyle = 0;
    WriteComponentProperties(c, v);
    EXPECT_EQ(c.GetAttr("width"), "100");
    EXPECT_EQ(c.GetAttr("height"), "80");
}

// A source path to no file leaves src alone, although other fields such as alt are still written.
// An existing picture is stored as both src and previewfile, and its picked size becomes
// originwidth and originheight.
TEST_F(ComponentPropertiesTest, ImageTakesANewPictureOnlyWhenItExists) {
    TXMLWebComponent& c = add(ctImage);
    c.SetAttr("src", "/old.gif");
    c.SetAttr("originwidth", "5");
    ComponentProperties v = ReadComponentProperties(c, &page);
    v.source = env.tempPath("missing.png");
    v.alt = "A cat";
    WriteComponentProperties(c, v);
    EXPECT_EQ(c.GetAttr("src"), "/old.gif");
    EXPECT_EQ(c.GetAttr("alt"), "A cat");

    v.source = picture("cat.png", 30, 20);
    v.pickedSize = QSize(30, 20);
    v.changeFileName = true;
    v.exportName = "kitty";
    WriteComponentProperties(c, v);
    EXPECT_EQ(c.GetAttr("src"), v.source);
    EXPECT_EQ(c.GetAttr("previewfile"), v.source);
    EXPECT_EQ(c.GetAttr("originwidth"), "30");
    EXPECT_EQ(c.GetAttr("originheight"), "20");
    EXPECT_EQ(c.GetAttr("changefilename"), "1");
    EXPECT_EQ(c.GetAttr("filename"), "kitty");

    // Unchecked: the name stays as it was.
    v.changeFileName = false;
    v.exportName = "other";
    WriteComponentProperties(c, v);
    EXPECT_EQ(c.GetAttr("changefilename"), "0");
    EXPECT_EQ(c.GetAttr("filename"), "kitty");
}

// Without pickedSize, the origin size comes from decoding the file itself: 12 x 9.
TEST_F(ComponentPropertiesTest, ATypedImagePathGetsTheFilesOwnSize) {
    TXMLWebComponent& c = add(ctImage);
    ComponentProperties v = ReadComponentProperties(c, &page);
    v.source = picture("typed.png", 12, 9);
    WriteComponentProperties(c, v);
    EXPECT_EQ(c.GetAttr("originwidth"), "12");
    EXPECT_EQ(c.GetAttr("originheight"), "9");
}

// Marquee defaults are delay 85, amount 6 and loop -1. Each value equal to its default, and loop 0
// as well, is stored as an absent attribute instead of being written.
TEST_F(ComponentPropertiesTest, MarqueeDefaultsAreStoredAsAbsent) {
    TXMLWebComponent& c = add(ctMarquee);
    ComponentProperties v = ReadComponentProperties(c, &page);
    EXPECT_EQ(v.scrollDelay, 85);
    EXPECT_EQ(v.scrollAmount, 6);
    EXPECT_EQ(v.loop, -1);
    WriteComponentProperties(c, v);
    for (const char* name : {"behavior", "direction", "scrolldelay", "scrollamount", "loop"})
        EXPECT_EQ(c.GetAttr(name), "") << name;

    v.loop = 0;
    WriteComponentProperties(c, v);
    EXPECT_EQ(c.GetAttr("loop"), "");

    v.behavior = 1;
    v.direction = 3;
    v.scrollDelay = 100;
    v.scrollAmount = 2;
    v.loop = 4;
    WriteComponentProperties(c, v);
    // Behavior index 1 is written as "alternate" and direction index 3 as "Down".
    EXPECT_EQ(c.GetAttr("behavior"), "alternate");
    EXPECT_EQ(c.GetAttr("direction"), "Down");
    EXPECT_EQ(c.GetAttr("scrolldelay"), "100");
    EXPECT_EQ(c.GetAttr("scrollamount"), "2");
    EXPECT_EQ(c.GetAttr("loop"), "4");

    // Reading matches names ignoring case: "up" gives direction 2 and "SLIDE" gives behavior 2.
    c.SetAttr("direction", "up");
    c.SetAttr("behavior", "SLIDE");
    v = ReadComponentProperties(c, &page);
    EXPECT_EQ(v.direction, 2);
    EXPECT_EQ(v.behavior, 2);
}

// A rule defaults to size 2, shading on and no colour. Writing forces height to 20 whatever it was
// (84 here), stores shading off as noshade="true", stores an unset colour as an empty hrcolor, and
// stores the image path as previewfile.
TEST_F(ComponentPropertiesTest, HorizontalRule) {
    TXMLWebComponent& c = add(ctHr);
    ComponentProperties v = ReadComponentProperties(c, &page);
    EXPECT_EQ(v.ruleSize, 2);
    EXPECT_TRUE(v.shading);
    EXPECT_EQ(v.ruleColor, clNone);
    v.ruleSize = 5;
    v.shading = false;
    v.useImage = true;
    v.ruleImage = "/bar/line.gif";
    WriteComponentProperties(c, v);
    EXPECT_EQ(c.GetAttr("hrsize"), "5");
    EXPECT_EQ(c.GetAttr("height"), "20");
    EXPECT_EQ(c.GetAttr("noshade"), "true");
    EXPECT_EQ(c.GetAttr("hrcolor"), "");
    EXPECT_EQ(c.GetAttr("usimage"), "1");
    EXPECT_EQ(c.GetAttr("previewfile"), "/bar/line.gif");

    // Turning the image off clears src and previewfile, turning shading on clears noshade, and a
    // chosen colour is written as #ff0000.
    v.useImage = false;
    v.shading = true;
    v.ruleColor = RGBColor(255, 0, 0);
    WriteComponentProperties(c, v);
    EXPECT_EQ(c.GetAttr("usimage"), "0");
    EXPECT_EQ(c.GetAttr("src"), "");
    EXPECT_EQ(c.GetAttr("previewfile"), "");
    EXPECT_EQ(c.GetAttr("noshade"), "");
    EXPECT_EQ(c.GetAttr("hrcolor"), "#ff0000");
}

// For a rounded rectangle the plain fill colour is read from fromcolor, not bgcolor, and bgcolor
// is emptied on write. The default radius is 20 and the border width 1. The outline flag goes to
// spborder while borderstyle stays 0.
TEST_F(ComponentPropertiesTest, RoundRectanglePlainFillLivesInFromColor) {
    TXMLWebComponent& c = add(ctRoundRect);
    c.SetAttr("fromcolor", "#00ff00");
    c.SetAttr("bgcolor", "#123456");
    ComponentProperties v = ReadComponentProperties(c, &page);
    EXPECT_EQ(v.fillColor, RGBColor(0, 255, 0));
    EXPECT_EQ(v.radius, 20);
    EXPECT_EQ(v.borderWidth, 1);
    v.outline = true;
    v.radius = 8;
    WriteComponentProperties(c, v);
    EXPECT_EQ(c.GetAttr("fromcolor"), "#00ff00");
    EXPECT_EQ(c.GetAttr("bgcolor"), "");
    EXPECT_EQ(c.GetAttr("spborder"), "1");
    EXPECT_EQ(c.GetAttr("borderstyle"), "0");
    EXPECT_EQ(c.GetAttr("radius"), "8");
    EXPECT_EQ(c.GetAttr("fillstyle"), "0");
}

// FillEffect returns the current fill as a ShapeFill. ApplyFillEffect stores it back and clears
// the plain fillColor. Style 14 with a red start writes fromcolor red and the default grey
// tocolor.
TEST_F(ComponentPropertiesTest, RectangleWithAnEffectAndAPicture) {
    TXMLWebComponent& c = add(ctShape);
    ComponentProperties v = ReadComponentProperties(c, &page);
    ShapeFill fill = v.FillEffect();
    fill.SetFillStyle(14);
    fill.fromColor = RGBColor(255, 0, 0);
    v.fillColor = RGBColor(1, 2, 3);
    v.ApplyFillEffect(fill);
    EXPECT_EQ(v.fillColor, clNone);
    v.outline = true;
    WriteComponentProperties(c, v);
    EXPECT_EQ(c.GetAttr("fillstyle"), "14");
    EXPECT_EQ(c.GetAttr("spborder"), "1");
    EXPECT_EQ(c.GetAttr("borderstyle"), "0"); // an effect has no box border
    EXPECT_EQ(c.GetAttr("fromcolor"), "#ff0000");
    EXPECT_EQ(c.GetAttr("tocolor"), "#808080");
    EXPECT_EQ(c.GetAttr("bgcolor"), "");

    // A picture fill writes fillstyle -1 and, when stretched, fillmode 1, and the picture path
    // doubles as previewfile. Unlike the gradient case, borderstyle now carries the outline flag.
    fill.picture = true;
    fill.picturePath = picture("tile.png", 4, 4);
    fill.stretched = true;
    v.ApplyFillEffect(fill);
    WriteComponentProperties(c, v);
    EXPECT_EQ(c.GetAttr("fillstyle"), "-1");
    EXPECT_EQ(c.GetAttr("fillmode"), "1");
    EXPECT_EQ(c.GetAttr("fillimage"), fill.picturePath);
    EXPECT_EQ(c.GetAttr("previewfile"), fill.picturePath);
    EXPECT_EQ(c.GetAttr("borderstyle"), "1"); // the outline flag

    // Reading back recovers style -1, the picture path and the stretched flag from the stored
    // attributes.
    const ComponentProperties again = ReadComponentProperties(c, &page);
    EXPECT_EQ(again.fillStyle, -1);
    EXPECT_EQ(again.FillEffect().picturePath, fill.picturePath);
    EXPECT_TRUE(again.FillEffect().stretched);

    // A plain colour again.
    v.ChooseFillColor(RGBColor(9, 9, 9));
    EXPECT_EQ(v.fillStyle, 0);
}

// Forms are listed in page order, and parentForm is the index of the form whose id the field
// stores, so form2 is index 1. Writing maps index 0 back to form1's id. A maxlength of 0 is
// written, not omitted.
TEST_F(ComponentPropertiesTest, FormFieldsBelongToAFormOfThePage) {
    TXMLWebComponent& form1 = add(ctForm, fiForm);
    form1.SetAttr("formname", "order");
    TXMLWebComponent& form2 = add(ctForm, fiForm);
    form2.SetAttr("formname", "search");
    TXMLWebComponent& field = add(ctForm, fiText);
    field.SetAttr("parentform", form2.Id());
    ComponentProperties v = ReadComponentProperties(field, &page);
    ASSERT_EQ(v.forms.size(), 2);
    EXPECT_EQ(v.forms[0].name, "order");
    EXPECT_EQ(v.parentForm, 1);
    EXPECT_EQ(v.maxLength, 0);
    v.parentForm = 0;
    WriteComponentProperties(field, v);
    EXPECT_EQ(field.GetAttr("parentform"), form1.Id());
    EXPECT_EQ(field.GetAttr("maxlength"), "0");

    // A removed form: none chosen, and the stored one is kept.
    field.SetAttr("parentform", "form99");
    // An id that names no form reads as -1, and writing -1 keeps the stored id.
    v = ReadComponentProperties(field, &page);
    EXPECT_EQ(v.parentForm, -1);
    WriteComponentProperties(field, v);
    EXPECT_EQ(field.GetAttr("parentform"), "form99");
}

// Method is a list index, and a stored value that is not in the list reads as -1. Index 1 writes
// "POST".
TEST_F(ComponentPropertiesTest, FormItselfAndItsMethod) {
    TXMLWebComponent& form = add(ctForm, fiForm);
    form.SetAttr("method", "PUT");
    ComponentProperties v = ReadComponentProperties(form, &page);
    EXPECT_EQ(v.method, -1);
    v.formTarget = "_top";
    v.action = "/cgi-bin/x";
    WriteComponentProperties(form, v);
    // An unlisted method is kept, not emptied.
    EXPECT_EQ(form.GetAttr("method"), "PUT");
    EXPECT_EQ(form.GetAttr("formtarget"), "_top");
    EXPECT_EQ(form.GetAttr("action"), "/cgi-bin/x");
    v.method = 1;
    WriteComponentProperties(form, v);
    EXPECT_EQ(form.GetAttr("method"), "POST");
}

// OK unchanged once turned method="post" into method="": the list was
// matched with letter case.
TEST_F(ComponentPropertiesTest, FormMethodMatchesIgnoringCase) {
    struct Case {
        const char* stored;
        int shown;         // list index the dialog shows
        int chosen;        // -1: left as shown
        const char* after; // stored after OK
    };
    // Matched methods read as 0 for GET and 1 for POST regardless of case. A value left as shown
    // keeps its stored spelling, while a new choice is written in upper case. Empty and unknown
    // values read as -1 and are kept.
    const Case cases[] = {
        {"post", 1, -1, "post"}, {"Get", 0, -1, "Get"}, {"post", 1, 0, "GET"},
        {"", -1, -1, ""},        {"", -1, 1, "POST"},   {"dialog", -1, -1, "dialog"},
    };
    // Each case adds its own form, so the cases share no attributes.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stored);
        TXMLWebComponent& form = add(ctForm, fiForm);
        form.SetAttr("method", k.stored);
        ComponentProperties v = ReadComponentProperties(form, &page);
        EXPECT_EQ(v.method, k.shown);
        if (k.chosen >= 0)
            v.method = k.chosen;
        WriteComponentProperties(form, v);
        EXPECT_EQ(form.GetAttr("method"), k.after);
    }
}

// A form type paired with the attribute that holds its checked state.
struct FieldCase {
    int formType;
    const char* attr;
};

class FormFieldValues : public ComponentPropertiesTest,
                        public ::testing::WithParamInterface<FieldCase> {};

// Checkboxes keep their state in "checked" and radios in "radiostate". Both read "1" as checked
// and write "1" or "0".
TEST_P(FormFieldValues, StateAttributeRoundTrips) {
    TXMLWebComponent& field = add(ctForm, GetParam().formType);
    field.SetAttr(GetParam().attr, "1");
    field.SetAttr("formvalue", "v");
    ComponentProperties v = ReadComponentProperties(field, &page);
    EXPECT_TRUE(v.checked);
    WriteComponentProperties(field, v);
    EXPECT_EQ(field.GetAttr(GetParam().attr), "1");
    EXPECT_EQ(field.GetAttr("formvalue"), "v");
    EXPECT_FALSE(roundTrip(field));
    v.checked = false;
    WriteComponentProperties(field, v);
    EXPECT_EQ(field.GetAttr(GetParam().attr), "0");
}

INSTANTIATE_TEST_SUITE_P(States, FormFieldValues,
                         ::testing::Values(FieldCase{fiCheckBox, "checked"},
                                           FieldCase{fiRadio, "radiostate"}));

// Text area values are shown with \n and stored with \r\n after every line, so "one\ntwo" becomes
// "one\r\ntwo\r\n" and reads back without the trailing break. Menu options use the name=value
// format; removing the first entry leaves only Green.
TEST_F(ComponentPropertiesTest, TextAreaLinesAndMenuOptions) {
    TXMLWebComponent& area = add(ctForm, fiTextArea);
    ComponentProperties v = ReadComponentProperties(area, &page);
    v.formValue = "one\ntwo";
    WriteComponentProperties(area, v);
    EXPECT_EQ(area.GetAttr("formvalue"), "one\r\ntwo\r\n");
    EXPECT_EQ(ReadComponentProperties(area, &page).formValue, "one\ntwo");

    TXMLWebComponent& menu = add(ctForm, fiSelect);
    menu.SetAttr("options", "Red=1\r\nGreen=2\r\n");
    v = ReadComponentProperties(menu, &page);
    ASSERT_EQ(v.options.size(), 2);
    v.options.removeFirst();
    WriteComponentProperties(menu, v);
    EXPECT_EQ(menu.GetAttr("options"), "Green=2\r\n");
}

// For embed type 1, showControls is not stored, while autostart and the parameter list are. For
// type 3, an absent realcontrol reads as controls shown, and clearing showControls writes
// realcontrol "1". PlugInFilter gives a filter for type 3 and an empty one for 4.
TEST_F(ComponentPropertiesTest, PlugInControlsOnlyForRealMedia) {
    TXMLWebComponent& c = add(ctEmbed);
    c.SetAttr("embedtype", "1");
    ComponentProperties v = ReadComponentProperties(c, &page);
    v.showControls = false;
    v.autoStart = true;
    v.customParams = {{"volume", "50"}};
    WriteComponentProperties(c, v);
    EXPECT_EQ(c.GetAttr("realcontrol"), "");
    EXPECT_EQ(c.GetAttr("autostart"), "1");
    EXPECT_EQ(c.GetAttr("customparams"), "volume=50\r\n");

    c.SetAttr("embedtype", "3");
    v = ReadComponentProperties(c, &page);
    EXPECT_TRUE(v.showControls);
    v.showControls = false;
    WriteComponentProperties(c, v);
    EXPECT_EQ(c.GetAttr("realcontrol"), "1");
    EXPECT_TRUE(PlugInFilter(3).startsWith("Real Media Files(*.ra;*.rm;*.ram)"));
    EXPECT_EQ(PlugInFilter(4), "");
}

// For a bookmark the fill colour is not written, so clNone leaves the stored bgcolor in place.
TEST_F(ComponentPropertiesTest, OtherTypesKeepTheirColours) {
    TXMLWebComponent& c = add(ctBookmark);
    c.SetAttr("bgcolor", "#ff0000");
    ComponentProperties v = ReadComponentProperties(c, &page);
    v.bookName = "top";
    v.fillColor = clNone;
    WriteComponentProperties(c, v);
    EXPECT_EQ(c.GetAttr("bookname"), "top");
    EXPECT_EQ(c.GetAttr("bgcolor"), "#ff0000");
}

// An uncompressed Flash header with a frame of 550 x 400 pixels.
QByteArray FlashHeader() {
    // RECT with 15-bit fields: 0, 11000, 0, 8000 twips.
    const int n = 15;
    // One twip is 1/20 pixel, so 11000 x 8000 twips gives the 550 x 400 frame. The values are in
    // the order Xmin, Xmax, Ymin, Ymax.
    const qint64 values[4] = {0, 11000, 0, 8000};
    QByteArray bits;
    // The rectangle starts with a 5-bit count of bits per field (15), then each value in 15 bits
    // with the most significant bit first. It is built here as a string of '0' and '1' characters.
    QString stream = QString::number(n, 2).rightJustified(5, '0');
    for (qint64 v : values)
        stream += QString::number(v, 2).rightJustified(n, '0');
    // Pads with zero bits to a whole byte: 5 + 4*15 = 65 bits becomes 72, which is 9 bytes.
    while (stream.size() % 8)
        stream += '0';
    // Each 8-character slice is parsed as a base-2 byte.
    for (int i = 0; i < stream.size(); i += 8)
        bits.append(char(stream.mid(i, 8).toInt(nullptr, 2)));
    // The signature for an uncompressed movie plus one version byte, followed by the 32-bit file
    // length in little-endian order.
    QByteArray out("FWS\x06", 4);
    // The total counts the 8 header bytes, the 9 rectangle bytes and the 4 trailing bytes: 21.
    const quint32 total = quint32(8 + bits.size() + 4);
    for (int i = 0; i < 4; ++i)
        out.append(char((total >> (8 * i)) & 0xFF));
    // The 4 zero bytes fill the frame rate and frame count fields that follow the rectangle.
    return out + bits + QByteArray(4, '\0');
}

// ReadFlashFrameSize accepts both an uncompressed FWS file and a CWS file whose body after the
// first 8 bytes is zlib-compressed. Arbitrary text fails.
TEST_F(ComponentPropertiesTest, FlashSizeFromTheHeader) {
    const QString movie = env.tempPath("m.swf");
    WriteAll(movie, FlashHeader());
    QSize size;
    ASSERT_TRUE(ReadFlashFrameSize(movie, size));
    EXPECT_EQ(size, QSize(550, 400));

    const QString packed = env.tempPath("c.swf");
    // The compressed body is everything after the 8-byte header. The packed file reuses the plain
    // file's length field from bytes 4 to 7.
    QByteArray body = FlashHeader().mid(8);
    QByteArray z = qCompress(body).mid(4); // zlib stream without Qt's length
    WriteAll(packed, QByteArray("CWS\x06", 4) + FlashHeader().mid(4, 4) + z);
    size = QSize();
    ASSERT_TRUE(ReadFlashFrameSize(packed, size));
    EXPECT_EQ(size, QSize(550, 400));

    const QString bad = env.tempPath("bad.swf");
    WriteAll(bad, "not a movie at all");
    EXPECT_FALSE(ReadFlashFrameSize(bad, size));
}

// A packed movie is read from its first bytes only: one cut off after the
// header, one whose stored length is absurd and whose body would unpack to
// many megabytes still give the frame; a damaged stream gives nothing.
TEST_F(ComponentPropertiesTest, FlashSizeFromAPackedMovieReadsOnlyTheStart) {
    const QByteArray rect = FlashHeader().mid(8);
    QSize size;

    // 64 MiB of zeros after the rectangle compresses to a small stream. Paired with a stored
    // length of 0xffffffff, this only succeeds if the reader stops after the start instead of
    // trusting that length.
    const QByteArray big = rect + QByteArray(64 * 1024 * 1024, '\0');
    const QByteArray z = qCompress(big, 9).mid(4);
    const QString huge = env.tempPath("huge.swf");
    WriteAll(huge, QByteArray("CWS\x06\xff\xff\xff\xff", 8) + z);
    ASSERT_TRUE(ReadFlashFrameSize(huge, size));
    EXPECT_EQ(size, QSize(550, 400));

    const QString cut = env.tempPath("cut.swf");
    // Only the first 64 compressed bytes are kept: enough to inflate the rectangle, but not the
    // rest.
    WriteAll(cut, QByteArray("CWS\x06\xff\xff\xff\xff", 8) + z.left(64));
    size = QSize();
    ASSERT_TRUE(ReadFlashFrameSize(cut, size));
    EXPECT_EQ(size, QSize(550, 400));

    const QString damaged = env.tempPath("damaged.swf");
    // Forty 0x7f bytes do not form a valid zlib stream. A header with no body at all fails as
    // well.
    WriteAll(damaged, QByteArray("CWS\x06\x20\x00\x00\x00", 8) + QByteArray(40, '\x7f'));
    EXPECT_FALSE(ReadFlashFrameSize(damaged, size));
    const QString header = env.tempPath("header.swf");
    WriteAll(header, QByteArray("CWS\x06\x20\x00\x00\x00", 8));
    EXPECT_FALSE(ReadFlashFrameSize(header, size));
}

// ApplyFlashSource returns true when it changes the component. A zero size means the header's
// frame is used, so the component becomes 550 x 400. It also writes a preview file named with an
// "swf" prefix and fills previewdata.
TEST_F(ComponentPropertiesTest, FlashSourceAfterOk) {
    TXMLWebComponent& c = add(ctFlash);
    const QString movie = env.tempPath("m.swf");
    WriteAll(movie, FlashHeader());
    // The work folder is created first so the preview file has somewhere to go.
    ForceDirectories(env.context().folders.workFolder);
    EXPECT_TRUE(ApplyFlashSource(c, movie, QSize(0, 0), env.context().folders.workFolder));
    EXPECT_EQ(c.GetAttr("src"), movie);
    EXPECT_EQ(c.Width(), 550);
    EXPECT_EQ(c.Height(), 400);
    EXPECT_TRUE(FileExists(c.GetAttr("previewfile")));
    EXPECT_TRUE(ExtractFileName(c.GetAttr("previewfile")).startsWith("swf"));
    EXPECT_FALSE(c.GetAttr("previewdata").isEmpty());

    // The same movie again changes nothing; a picked size wins for a new one.
    EXPECT_FALSE(ApplyFlashSource(c, movie, QSize(), env.context().folders.workFolder));
    const QString other = env.tempPath("n.swf");
    WriteAll(other, FlashHeader());
    ApplyFlashSource(c, other, QSize(320, 200), env.context().folders.workFolder);
    EXPECT_EQ(c.Width(), 320);
    EXPECT_EQ(c.Height(), 200);
    // A path to no file is still stored as src, but the preview is cleared.
    const QString typed = env.tempPath("nothere.swf");
    ApplyFlashSource(c, typed, QSize(), env.context().folders.workFolder);
    EXPECT_EQ(c.GetAttr("src"), typed);
    EXPECT_EQ(c.GetAttr("previewfile"), "");
}

} // namespace
