/*
 * Drives the TfrmComponentProperty dialog through its widgets. LoadComponent fills the controls
 * from a component, the tests click and type through the controls() struct, and OK followed by
 * WriteComponentProperties(dialog.Accepted()) stores the result. Message boxes, file choices and
 * nested modal dialogs are intercepted by MessageRecorder, ChoiceRecorder and OnNextModal, so no
 * test waits for user input. EditComponentProperties covers the full modal path and returns false
 * on Cancel. Several tests load different components into the same dialog in turn.
 */
#include "dialogs/ui/wComponentProperty.h"

#include "app/FileFilter.h"
#include "app/ui/ColorButton.h"
#include "graphics/ui/wShapeFillEffect.h"
#include "model/dwWebPage.h"

#include "DialogShots.h"
#include "ModalSupport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Collects the captions of all tabs in display order, for comparison with an expected list.
QStringList TabTexts(const QTabWidget* tabs) {
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        out << tabs->tabText(i);
    return out;
}

class PropertyDialogTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so env's context exists before page and dialog use
    // it. The work folder is created up front because some paths write preview files there.
    PropertyDialogTest() : page(env.context()), dialog(env.context()) {
        page.CreateIn(doc);
        ForceDirectories(env.context().folders.workFolder);
    }
    // Uses the same geometry as the model tests: 104 x 84 at (10, 20).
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
    // Shorthand for the dialog's widget pointers; some are null when the loaded type lacks that
    // control.
    const TfrmComponentProperty::Controls& c() const { return dialog.controls(); }
    QString picture(const QString& name, int w, int h) {
        const QString path = env.tempPath(name);
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::green);
        image.save(path);
        return path;
    }
    // OK on the dialog, then what the editor writes.
    bool accept(TXMLWebComponent& component) {
        // The click must close the dialog as Accepted before Accepted() is read. The return value
        // tells whether any attribute changed.
        c().ok->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        return WriteComponentProperties(component, dialog.Accepted());
    }

    TestEnvironment env;
    MessageRecorder messages;
    XmlDocument doc;
    TXMLWebPage page;
    TfrmComponentProperty dialog;
};

// Lists the expected tab captions for a type and the caption of the tab shown first after loading.
struct TabCase {
    int type;
    int formType;
    QStringList tabs;
    const char* front;
};

class PropertyTabsShown : public PropertyDialogTest,
                          public ::testing::WithParamInterface<TabCase> {};

TEST_P(PropertyTabsShown, TabsAndTheFrontOne) {
    TXMLWebComponent& comp = add(GetParam().type, GetParam().formType);
    dialog.LoadComponent(comp, &page);
    EXPECT_EQ(dialog.windowTitle(), "Properties");
    EXPECT_EQ(TabTexts(c().tabs), GetParam().tabs);
    EXPECT_EQ(c().tabs->tabText(c().tabs->currentIndex()), GetParam().front);
}

// General always comes first. The front tab is the type's special tab, or Colors and Borders for
// shapes, or General when there is no other. Tables show General alone.
INSTANTIATE_TEST_SUITE_P(
    Types, PropertyTabsShown,
    ::testing::Values(
        TabCase{ctText, 0, {"General", "Colors and Borders"}, "General"},
        TabCase{ctImage, 0, {"General", "Image", "Colors and Borders"}, "Image"},
        TabCase{ctShape, 0, {"General", "Colors and Borders"}, "Colors and Borders"},
        TabCase{ctEllipse, 0, {"General", "Colors and Borders"}, "Colors and Borders"},
        TabCase{ctFlash, 0, {"General", "Flash"}, "Flash"},
        TabCase{ctMarquee, 0, {"General", "Marquee", "Colors and Borders"}, "Marquee"},
        TabCase{ctHr, 0, {"General", "Horizontal Rule"}, "Horizontal Rule"},
        TabCase{ctHtml, 0, {"General", "Html Code"}, "Html Code"},
        TabCase{ctForm, fiForm, {"General", "Form"}, "Form"},
        TabCase{ctBookmark, 0, {"General", "Bookmark"}, "Bookmark"},
        TabCase{ctEmbed, 0, {"General", "Plug-In", "Parameters"}, "Plug-In"},
        TabCase{ctTable, 0, {"General"}, "General"}));

// With a border of 2 and style 1, the fields show 100 x 80 and OK adds 4 back. Setting style 0
// disables the colour and width controls, and the inner size is then stored unchanged.
TEST_F(PropertyDialogTest, ImageBorderIsOutsideTheShownSize) {
    TXMLWebComponent& img = add(ctImage);
    img.SetAttr("borderstyle", "1");
    img.SetAttr("borderwidth", "2");
    dialog.LoadComponent(img, &page);
    EXPECT_EQ(c().width->text(), "100");
    EXPECT_EQ(c().height->text(), "80");
    EXPECT_TRUE(c().borderColor->isEnabled());
    accept(img);
    EXPECT_EQ(img.GetAttr("width"), "104");
    EXPECT_EQ(img.GetAttr("height"), "84");

    dialog.LoadComponent(img, &page);
    c().borderStyle->setCurrentIndex(0);
    EXPECT_FALSE(c().borderColor->isEnabled());
    EXPECT_FALSE(c().borderWidth->isEnabled());
    accept(img);
    EXPECT_EQ(img.GetAttr("width"), "100");
    EXPECT_EQ(img.GetAttr("borderstyle"), "0");
}

// Cancel after editing the width leaves the component's XML text identical and makes
// EditComponentProperties return false.
TEST_F(PropertyDialogTest, CancelWritesNothing) {
    TXMLWebComponent& img = add(ctImage);
    img.SetAttr("borderstyle", "1");
    img.SetAttr("borderwidth", "2");
    const QString before = img.Node().xml();
    OnNextModal<TfrmComponentProperty>([](TfrmComponentProperty& d) {
        d.controls().width->setText("999");
        d.controls().cancel->click();
    });
    EXPECT_FALSE(EditComponentProperties(nullptr, img, page, env.context()));
    EXPECT_EQ(img.Node().xml(), before);
}

// The size label shows the stored origin size. Browsing opens in the current src and rejects a
// file that is not a decodable image with one message, leaving the source unchanged. A real
// picture replaces both the source and the label.
TEST_F(PropertyDialogTest, ImageBrowseTakesOnlyPictures) {
    TXMLWebComponent& img = add(ctImage);
    img.SetAttr("src", "/old.gif");
    img.SetAttr("originwidth", "40");
    img.SetAttr("originheight", "30");
    dialog.LoadComponent(img, &page);
    EXPECT_EQ(c().picture.size->text(), "40 x 30 pixels");
    EXPECT_FALSE(c().picture.exportName->isEnabled());

    const QString junk = env.tempPath("junk.png");
    WriteAll(junk, "no picture");
    ChoiceRecorder choices;
    choices.prepareOpenFile(junk);
    c().picture.browse->click();
    EXPECT_EQ(choices.last().file.caption, "Open");
    EXPECT_EQ(choices.last().file.folder, "/old.gif");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages().front().text, "Invalid image file type or with wrong extension.");
    EXPECT_EQ(c().picture.source->text(), "/old.gif");

    const QString chosen = picture("new.png", 33, 22);
    choices.prepareOpenFile(chosen);
    c().picture.browse->click();
    EXPECT_EQ(c().picture.source->text(), chosen);
    EXPECT_EQ(c().picture.size->text(), "33 x 22 pixels");

    // Restore puts back 40 x 30, the origin size read at load, not the 33 x 22 of the new picture.
    // OK then stores the new origin size while the restored width stays.
    c().picture.restore->click();
    EXPECT_EQ(c().width->text(), "40");
    EXPECT_EQ(c().height->text(), "30");
    // The export name is editable only while change-file-name is checked.
    c().picture.changeFileName->setChecked(true);
    EXPECT_TRUE(c().picture.exportName->isEnabled());
    c().picture.exportName->setText("logo");
    c().alt->setText("Logo");
    accept(img);
    EXPECT_EQ(img.GetAttr("src"), chosen);
    EXPECT_EQ(img.GetAttr("originwidth"), "33");
    EXPECT_EQ(img.GetAttr("width"), "40");
    EXPECT_EQ(img.GetAttr("filename"), "logo");
    EXPECT_EQ(img.GetAttr("alt"), "Logo");
}

// The Flash browse filter lists *.swf, and an invalid movie gives one error while the source stays
// empty. Window mode is stored as its index and loop as "1".
TEST_F(PropertyDialogTest, FlashBrowseRejectsAnInvalidMovie) {
    TXMLWebComponent& movie = add(ctFlash);
    dialog.LoadComponent(movie, &page);
    const QString bad = env.tempPath("bad.swf");
    WriteAll(bad, "garbage garbage");
    ChoiceRecorder choices;
    choices.prepareOpenFile(bad);
    c().picture.browse->click();
    EXPECT_TRUE(choices.last().file.filter.contains("*.swf")) << choices.last().file.filter;
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages().front().text, "Invalid Flash File!");
    EXPECT_EQ(c().picture.source->text(), "");
    c().windowMode->setCurrentIndex(2);
    c().loopMovie->setChecked(true);
    accept(movie);
    EXPECT_EQ(movie.GetAttr("wmode"), "2");
    EXPECT_EQ(movie.GetAttr("loop"), "1");
}

// A stored "up" checks the third arrow, and loop 0 shows as -1, the spin box minimum. Choosing
// Left with the other defaults makes OK store every marquee attribute as absent.
TEST_F(PropertyDialogTest, MarqueeArrowsAndDefaults) {
    TXMLWebComponent& m = add(ctMarquee);
    m.SetAttr("direction", "up");
    m.SetAttr("loop", "0");
    dialog.LoadComponent(m, &page);
    EXPECT_EQ(c().direction->currentText(), "Up");
    EXPECT_TRUE(c().arrows[2]->isChecked());
    EXPECT_EQ(c().scrollDelay->value(), 85);
    EXPECT_EQ(c().scrollAmount->value(), 6);
    EXPECT_EQ(c().loop->value(), -1);
    EXPECT_EQ(c().scrollDelay->minimum(), 60);
    EXPECT_EQ(c().loop->minimum(), -1);
    c().arrows[0]->click();
    EXPECT_EQ(c().direction->currentText(), "Left");
    accept(m);
    for (const char* name : {"behavior", "direction", "scrolldelay", "scrollamount", "loop"})
        EXPECT_EQ(m.GetAttr(name), "") << name;

    // The combo and the arrows stay in step both ways: index 1 checks the Right arrow. The
    // behavior text is stored as shown, in lower case.
    dialog.LoadComponent(m, &page);
    c().direction->setCurrentIndex(1);
    EXPECT_TRUE(c().arrows[1]->isChecked());
    c().behavior->setCurrentText("slide");
    accept(m);
    EXPECT_EQ(m.GetAttr("direction"), "Right");
    EXPECT_EQ(m.GetAttr("behavior"), "slide");
}

// The image path and browse button stay disabled until Use image is checked, and the colour menu's
// first entry is captioned "Defalut". Browsing starts in the resource folder's bar subfolder, and
// the rule's height is stored as 20.
TEST_F(PropertyDialogTest, HorizontalRule) {
    TXMLWebComponent& hr = add(ctHr);
    dialog.LoadComponent(hr, &page);
    EXPECT_FALSE(c().ruleImage->isEnabled());
    EXPECT_FALSE(c().ruleBrowse->isEnabled());
    EXPECT_TRUE(c().shading->isChecked());
    EXPECT_EQ(c().ruleColor->menu()->actions().first()->text(), "Defalut");
    c().useImage->setChecked(true);
    EXPECT_TRUE(c().ruleBrowse->isEnabled());
    ChoiceRecorder choices;
    choices.prepareOpenFile("/pics/bar1.gif");
    c().ruleBrowse->click();
    EXPECT_EQ(choices.last().file.folder,
              IncludeTrailingSlash(env.context().folders.resourceFolder) + "bar");
    c().ruleSize->setValue(5);
    accept(hr);
    EXPECT_EQ(hr.GetAttr("height"), "20");
    EXPECT_EQ(hr.GetAttr("usimage"), "1");
    EXPECT_EQ(hr.GetAttr("src"), "/pics/bar1.gif");
}

// A stored id that names no form leaves the combo without a selection, and OK keeps "gone".
// Picking index 1 stores the second form's id, and the Password input type is stored as "1".
TEST_F(PropertyDialogTest, FormFieldBelongsToAForm) {
    TXMLWebComponent& f1 = add(ctForm, fiForm);
    f1.SetAttr("formname", "order");
    TXMLWebComponent& f2 = add(ctForm, fiForm);
    f2.SetAttr("formname", "search");
    TXMLWebComponent& field = add(ctForm, fiText);
    field.SetAttr("parentform", "gone");
    dialog.LoadComponent(field, &page);
    ASSERT_EQ(c().belongsTo->count(), 2);
    EXPECT_EQ(c().belongsTo->itemText(1), "search");
    EXPECT_EQ(c().belongsTo->currentIndex(), -1);
    EXPECT_EQ(c().maxLength->value(), 0);
    accept(field);
    EXPECT_EQ(field.GetAttr("parentform"), "gone");
    EXPECT_EQ(field.GetAttr("maxlength"), "0");

    dialog.LoadComponent(field, &page);
    c().belongsTo->setCurrentIndex(1);
    c().inputType->setCurrentText("Password");
    accept(field);
    EXPECT_EQ(field.GetAttr("parentform"), f2.Id());
    EXPECT_EQ(field.GetAttr("inputtype"), "1");
}

// setEntryEditor replaces the name/value entry dialog. The callback receives whether the list
// holds options, whether it edits an existing entry, and the entry to fill. Add appends Blue=3
// after Red, then editing the first item turns it into Red!=9.
TEST_F(PropertyDialogTest, MenuOptionsAreAddedEditedAndRemoved) {
    TXMLWebComponent& menu = add(ctForm, fiSelect);
    menu.SetAttr("options", "Red=1\r\n");
    dialog.LoadComponent(menu, &page);
    std::vector<std::pair<bool, bool>> calls;
    dialog.setEntryEditor([&calls](bool options, bool editing, NameValue& entry) {
        calls.emplace_back(options, editing);
        entry = editing ? NameValue{entry.name + "!", "9"} : NameValue{"Blue", "3"};
        return true;
    });
    c().options.add->click();
    c().options.list->setCurrentItem(c().options.list->topLevelItem(0));
    c().options.edit->click();
    EXPECT_EQ(calls, (std::vector<std::pair<bool, bool>>{{true, false}, {true, true}}));
    accept(menu);
    EXPECT_EQ(menu.GetAttr("options"), "Red!=9\r\nBlue=3\r\n");

    // Removing the selected first item leaves only Blue.
    dialog.LoadComponent(menu, &page);
    c().options.list->setCurrentItem(c().options.list->topLevelItem(0));
    c().options.remove->click();
    accept(menu);
    EXPECT_EQ(menu.GetAttr("options"), "Blue=3\r\n");
}

// Option mode retitles the dialog and relabels the name field. SetValue and Value pass spaces and
// "=" through without trimming.
TEST_F(PropertyDialogTest, AddParamDialogForOptions) {
    TfrmAddParam add;
    EXPECT_EQ(add.windowTitle(), "Add Param");
    EXPECT_EQ(add.nameLabel()->text(), "Name: ");
    add.SetOptionMode(true);
    EXPECT_EQ(add.windowTitle(), "Edit Option");
    EXPECT_EQ(add.nameLabel()->text(), "Text:");
    add.SetValue({" a = b ", ""});
    EXPECT_EQ(add.Value(), (NameValue{" a = b ", ""}));
}

// The show-controls check box exists for embed type 3. Browsing uses that type's filter, and the
// parameters loaded from customparams are written back unchanged.
TEST_F(PropertyDialogTest, PlugInParametersAndControls) {
    TXMLWebComponent& e = add(ctEmbed);
    e.SetAttr("embedtype", "3");
    e.SetAttr("customparams", "volume=50\r\n");
    dialog.LoadComponent(e, &page);
    ASSERT_NE(c().showControls, nullptr);
    EXPECT_TRUE(c().showControls->isChecked());
    EXPECT_EQ(c().params.list->topLevelItemCount(), 1);
    ChoiceRecorder choices;
    choices.prepareOpenFile("/v/clip.rm");
    c().picture.browse->click();
    EXPECT_EQ(choices.last().file.filter, QtFileFilter(PlugInFilter(3)));
    c().showControls->setChecked(false);
    c().autoStart->setChecked(true);
    accept(e);
    EXPECT_EQ(e.GetAttr("src"), "/v/clip.rm");
    EXPECT_EQ(e.GetAttr("realcontrol"), "1");
    EXPECT_EQ(e.GetAttr("autostart"), "1");
    EXPECT_EQ(e.GetAttr("customparams"), "volume=50\r\n");

    // Embed type 1 gets no show-controls box, so the pointer is null.
    TXMLWebComponent& sound = add(ctEmbed);
    sound.SetAttr("embedtype", "1");
    dialog.LoadComponent(sound, &page);
    EXPECT_EQ(c().showControls, nullptr);
}

// For an ellipse, the fill colour button shows fromcolor and there is no border style control.
// Picking the fifth effect group sets fill style 17 and clears the plain colour. On OK,
// EditComponentProperties writes the gradient attributes and renders a preview of the component's
// 104 x 84 size into the work folder.
TEST_F(PropertyDialogTest, ShapeFillEffectsThenOkDrawsThePicture) {
    TXMLWebComponent& shape = add(ctEllipse);
    shape.SetAttr("shapetype", "2");
    shape.SetAttr("fromcolor", "#ff0000");
    OnNextModal<TfrmComponentProperty>([](TfrmComponentProperty& d) {
        EXPECT_EQ(d.controls().fillColor->color(), RGBColor(255, 0, 0));
        EXPECT_EQ(d.controls().borderStyle, nullptr);
        d.controls().outline->setChecked(true);
        OnNextModal<TfrmShapeFillEffect>([](TfrmShapeFillEffect& f) {
            f.controls().groups[4]->click();
            f.controls().ok->click();
        });
        d.openFillEffects();
        EXPECT_EQ(d.controls().fillColor->color(), clNone);
        EXPECT_EQ(d.Values().fillStyle, 17);
        d.controls().ok->click();
    });
    EXPECT_TRUE(EditComponentProperties(nullptr, shape, page, env.context()));
    EXPECT_EQ(shape.GetAttr("fillstyle"), "17");
    EXPECT_EQ(shape.GetAttr("spborder"), "1");
    EXPECT_EQ(shape.GetAttr("fromcolor"), "#ff0000");
    EXPECT_EQ(shape.GetAttr("tocolor"), "#808080");
    EXPECT_EQ(shape.GetAttr("bgcolor"), "");
    const QString preview = shape.GetAttr("previewfile");
    EXPECT_TRUE(preview.startsWith(IncludeTrailingSlash(env.context().folders.workFolder)));
    EXPECT_EQ(QImage(preview).size(), QSize(104, 84));
}

// Choosing Transparent leaves effect style 3 in place. Any real colour ends the effect, resetting
// the style to 0 and storing the colour as bgcolor.
TEST_F(PropertyDialogTest, PlainColourEndsAnEffectAndTransparentKeepsIt) {
    TXMLWebComponent& rect = add(ctShape);
    rect.SetAttr("fillstyle", "3");
    dialog.LoadComponent(rect, &page);
    EXPECT_TRUE(c().fillColor->menu()->actions().first()->text() == "Transparent");
    c().fillColor->setColor(clNone);
    EXPECT_EQ(dialog.Values().fillStyle, 3);
    c().fillColor->setColor(RGBColor(0, 0, 255));
    EXPECT_EQ(dialog.Values().fillStyle, 0);
    accept(rect);
    EXPECT_EQ(rect.GetAttr("fillstyle"), "0");
    EXPECT_EQ(rect.GetAttr("bgcolor"), "#0000ff");
}

// The trailing true opens the dialog on Colors and Borders, and Cancel makes the call return
// false.
TEST_F(PropertyDialogTest, ColorsCommandShowsColorsFirst) {
    TXMLWebComponent& m = add(ctMarquee);
    OnNextModal<TfrmComponentProperty>([](TfrmComponentProperty& d) {
        EXPECT_EQ(d.controls().tabs->tabText(d.controls().tabs->currentIndex()),
                  "Colors and Borders");
        d.controls().cancel->click();
    });
    EXPECT_FALSE(EditComponentProperties(nullptr, m, page, env.context(), true));
}

// Grabs screenshots of several loaded types. The distinct-colour counts check that real content
// was drawn, with a higher bar for the yellow-to-blue gradient.
TEST_F(PropertyDialogTest, Pictures) {
    TXMLWebComponent& rr = add(ctRoundRect);
    rr.SetAttr("fillstyle", "9");
    rr.SetAttr("fromcolor", "#ffff00");
    rr.SetAttr("tocolor", "#0000ff");
    dialog.LoadComponent(rr, &page);
    dialog.show();
    EXPECT_GT(DistinctColors(GrabDialog(dialog, "properties_roundrect")), 20);
    TXMLWebComponent& img = add(ctImage);
    dialog.LoadComponent(img, &page);
    EXPECT_GT(DistinctColors(GrabDialog(dialog, "properties_image")), 5);
    TXMLWebComponent& m = add(ctMarquee);
    dialog.LoadComponent(m, &page);
    EXPECT_GT(DistinctColors(GrabDialog(dialog, "properties_marquee")), 5);
    TXMLWebComponent& menu = add(ctForm, fiSelect);
    menu.SetAttr("options", "Red=1\r\nGreen=2\r\n");
    dialog.LoadComponent(menu, &page);
    EXPECT_GT(DistinctColors(GrabDialog(dialog, "properties_menu")), 5);
}

} // namespace
