// The editor window with the real browser surface: a site opened from a
// file is shown as the surface document says, pages switch from the Site
// Contents panel, presses on components come back resolved, and a
// screenshot of the window is written to the build folder.
#include "editor/EditorCommands.h"
#include "editor/ui/SurfaceView.h"
#include "editor/ui/wEditMain.h"
#include "graphics/cwNavBar.h"
#include "graphics/GridImage.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "SurfaceViewTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QImage>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVariantMap>

#include <algorithm>
#include <cstdio>

namespace {

struct Spec {
    int type;
    int left, top, width, height;
    std::vector<std::pair<const char*, QString>> attrs;
};

TXMLWebComponent* AddTo(TXMLWebPage& page, const Spec& s) {
    auto c = page.NewComponent(s.type);
    c->SetLeft(s.left);
    c->SetTop(s.top);
    c->SetWidth(s.width);
    c->SetHeight(s.height);
    for (const auto& a : s.attrs)
        c->SetAttr(a.first, a.second);
    TXMLWebComponent* raw = c.get();
    page.AddComponent(std::move(c));
    return raw;
}

// A site of two pages with components of many kinds, saved at path (the
// shipped demo site is used instead when there is one).
QString SampleSite(const AppContext& context, const QString& path) {
    const QString demo = ShippedDataDir() + "/demo/demo.wss";
    if (FileExists(demo))
        return demo;
    TXMLWebSite site(context);
    site.NewSite();
    auto index = site.NewPage();
    index->SetName("index");
    index->SetBodyAttr("backgroundcolor", "#fffff0");
    index->SetBodyAttr("textcolor", "#202020");
    const std::vector<Spec> specs = {
        {ctText,
         40,
         30,
         300,
         80,
         {{"html", "<p style=\"font:bold 20px Arial\">Welcome to Quillon</p>"},
          {"bgcolor", "#e0f0ff"},
          {"borderstyle", "1"},
          {"borderwidth", "2"},
          {"bordercolor", "#3060a0"}}},
        {ctShape,
         40,
         140,
         200,
         120,
         {{"fillstyle", "1"}, {"fromcolor", "#ff8000"}, {"tocolor", "#ffff00"}}},
        {ctShape, 260, 140, 120, 120, {{"fillstyle", "0"}, {"bgcolor", "#80c080"}}},
        {ctEllipse,
         400,
         140,
         160,
         120,
         {{"fillstyle", "0"}, {"fromcolor", "#a040c0"}, {"shapetype", "2"}}},
        {ctRoundRect,
         580,
         140,
         160,
         120,
         {{"fillstyle", "0"}, {"fromcolor", "#40a0c0"}, {"shapetype", "1"}, {"radius", "30"}}},
        {ctHr, 40, 290, 700, 10, {{"hrsize", "3"}, {"hrcolor", "#808080"}}},
        {ctHtml, 40, 320, 200, 80, {{"script", "<b>code</b>"}}},
        {ctForm, 260, 320, 160, 24, {{"formtype", "3"}, {"formvalue", "Your name"}}},
        {ctForm, 440, 320, 100, 24, {{"formtype", "2"}, {"formvalue", "Send"}}},
        {ctBookmark, 560, 320, 20, 20, {{"bookname", "top"}}},
        {ctText, 40, 2600, 200, 60, {{"html", "Far down the page"}}},
    };
    for (const Spec& s : specs)
        AddTo(*index, s);
    TXMLWebComponent* nav = AddTo(*index, {ctNav, 600, 20, 1, 1, {}});
    TNavBar bar;
    for (const char* caption : {"Home", "About", "Contact"})
        bar.Add({caption, "", "", 0, 0});
    bar.SetVertical(false);
    bar.SetButtonWidth(80);
    bar.SetButtonHeight(24);
    bar.SetSpacing(4);
    bar.SaveToComponent(*nav);
    nav->SetWidth(bar.BarWidth());
    nav->SetHeight(bar.BarHeight());
    // A lower layer that the welcome text covers partly.
    AddTo(*index, {ctShape, 20, 10, 100, 60, {{"bgcolor", "#c0c0c0"}}});
    index->BringToFront(index->ComponentAt(0));
    site.AddPage(std::move(index));

    auto second = site.NewPage();
    second->SetName("page2");
    second->SetBodyAttr("backgroundcolor", "#f0fff0");
    AddTo(*second, {ctText, 100, 100, 200, 50, {{"html", "Second page"}}});
    site.AddPage(std::move(second));
    site.SaveToFile(path);
    return path;
}

QVariantMap Live(QWebEngineView* view, quint64 key) {
    return RunScript(view, QString(R"JS((function(){
        var e = window.__surfaceElement(%1);
        if (!e) return null;
        var s = document.scrollingElement, r = e.getBoundingClientRect(), c = getComputedStyle(e);
        var imgs = e.getElementsByTagName("img"), broken = 0;
        for (var i = 0; i < imgs.length; ++i)
            if (imgs[i].complete && imgs[i].naturalWidth === 0) ++broken;
        return {left: Math.round(r.left + s.scrollLeft), top: Math.round(r.top + s.scrollTop),
                width: Math.round(r.width), height: Math.round(r.height), zIndex: c.zIndex,
                borderStyle: c.borderTopStyle, borderWidth: parseInt(c.borderTopWidth),
                html: e.innerHTML, children: e.childNodes.length, broken: broken};
    })())JS")
                               .arg(key))
        .toMap();
}

// A page point inside the component that no component above it covers (a
// component lies above another when its z-order is higher, or equal and it
// comes later on the page), or (-1, -1) when it is hidden entirely.
QPoint UncoveredPoint(const TXMLWebPage& page, const TSurfaceDocument& doc,
                      const TXMLWebComponent& c) {
    std::vector<QRect> above;
    bool later = false;
    for (int i = 0; i < page.ComponentCount(); ++i) {
        const TXMLWebComponent* o = page.ComponentAt(i);
        if (o == &c) {
            later = true;
            continue;
        }
        if (o->ZOrder() < c.ZOrder() || (o->ZOrder() == c.ZOrder() && !later))
            continue;
        const TSurfaceElement box = doc.item(o->Id());
        above.push_back(
            QRect(box.offsetLeft(), box.offsetTop(), box.offsetWidth(), box.offsetHeight()));
    }
    for (int y = c.Top() + 1; y < c.Top() + c.Height() - 1; y += 3)
        for (int x = c.Left() + 1; x < c.Left() + c.Width() - 1; x += 3)
            if (std::none_of(above.begin(), above.end(),
                             [&](const QRect& r) { return r.contains(x, y); }))
                return QPoint(x, y);
    return QPoint(-1, -1);
}

// A page point of the visible part of the view where the body shows: no
// element of the editor's own lies there.
QPoint EmptyBodyPoint(const TSurfaceDocument& doc) {
    std::vector<QRect> boxes;
    for (const TSurfaceElement& e : doc.body().children())
        if (e.id() != "GRIDDIV")
            boxes.push_back(QRect(e.offsetLeft() - 2, e.offsetTop() - 2, e.offsetWidth() + 4,
                                  e.offsetHeight() + 4));
    for (int y = doc.clientHeight() - 20; y > 0; y -= 17)
        for (int x = 5; x < doc.clientWidth() - 5; x += 23)
            if (std::none_of(boxes.begin(), boxes.end(),
                             [&](const QRect& r) { return r.contains(x, y); }))
                return QPoint(x, y);
    return QPoint(-1, -1);
}

class EditorWindowTest : public ::testing::Test {
protected:
    EditorWindowTest() : window(env.context()) {
        window.resize(1280, 860);
        window.SiteContents()->setFloating(false);
        window.show();
    }

    // Clicks at one point closer together than the double-click interval
    // reach the page as a double click, which opens a component editor: a
    // test that clicks again waits this long first.
    static void WaitOutDoubleClick() { PumpEvents(QApplication::doubleClickInterval() + 100); }

    // Waits until the page has applied everything and its pictures are in.
    void Settle() {
        ASSERT_TRUE(window.SurfaceView()->waitUntilApplied());
        PumpUntil(
            [&] {
                return RunScript(window.SurfaceView(),
                                 "Array.prototype.every.call(document.images, function(i)"
                                 "{return i.complete;})")
                    .toBool();
            },
            10000);
    }

    TestEnvironment env;
    MessageRecorder messages;
    TfrmEditMain window;
};

} // namespace

TEST_F(EditorWindowTest, StartsWithANewSite) {
    window.Start(QString());
    ASSERT_NE(window.CurrentSite(), nullptr);
    ASSERT_NE(window.CurrentPage(), nullptr);
    EXPECT_EQ(window.CurrentPage()->Name(), "index");
    EXPECT_EQ(window.windowTitle(), "Untitled - index");
    EXPECT_FALSE(window.Changed());
    QTreeWidgetItem* root = window.PagesList()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "New Site");
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(window.PagesList()->currentItem(), root->child(0));
    EXPECT_EQ(window.ComponentsList()->topLevelItem(0)->text(0), "index");
    Settle();
    EXPECT_EQ(RunScript(window.SurfaceView(), "document.scrollingElement.scrollHeight").toInt(),
              3001);

    // The frame around the surface: three status panels, the docked panel.
    EXPECT_EQ(window.StatusPanelWidth(0), 400);
    EXPECT_EQ(window.StatusPanelWidth(1), 100);
    EXPECT_EQ(window.StatusPanelWidth(2), 50);
    EXPECT_EQ(window.SiteContents()->windowTitle(), "Site Contents");
    EXPECT_EQ(window.dockWidgetArea(window.SiteContents()), Qt::RightDockWidgetArea);
    EXPECT_FALSE(window.SiteContents()->features() & QDockWidget::DockWidgetClosable);
    ASSERT_EQ(window.ContentTabs()->count(), 2);
    EXPECT_EQ(window.ContentTabs()->tabText(0), " Pages");
    EXPECT_EQ(window.ContentTabs()->tabText(1), " Elements");
    EXPECT_EQ(window.ContentTabs()->currentIndex(), 0);
    EXPECT_EQ(window.CurrentPage()->History().Count(), 1);
    EXPECT_EQ(window.CurrentPage()->History().Entry(0).Caption, "New Page");

    // A changed site asks first: Cancel keeps everything, No starts over.
    TXMLWebPage* before = window.CurrentPage();
    window.Session().RecordEdit("Move");
    EXPECT_TRUE(window.Changed());
    messages.prepareAnswer(MsgAnswer::Cancel);
    EXPECT_FALSE(CloseSiteCommand(window.Session()));
    EXPECT_EQ(window.CurrentPage(), before);
    EXPECT_EQ(messages.texts().back(), "Save changes to untitled? ");
    messages.prepareAnswer(MsgAnswer::No);
    ASSERT_TRUE(CloseSiteCommand(window.Session()));
    window.Session().StartNewSite();
    EXPECT_EQ(window.windowTitle(), "Untitled - index");
    EXPECT_FALSE(window.Changed());
}

TEST_F(EditorWindowTest, ShowsTheOpenedSiteAsTheSurfaceDocumentSays) {
    const QString path = SampleSite(env.context(), env.tempPath("sample.wss"));
    window.Start(path);
    ASSERT_NE(window.CurrentPage(), nullptr);
    ASSERT_EQ(messages.count(), 0) << messages.texts().join("|").toStdString();
    TXMLWebSite* site = window.CurrentSite();
    TXMLWebPage* first = site->PageAt(0);
    EXPECT_EQ(window.CurrentPage(), first);
    const QString siteName = QFileInfo(path).completeBaseName();
    EXPECT_EQ(window.windowTitle(), siteName + " - " + first->Name());
    EXPECT_EQ(window.PagesList()->topLevelItem(0)->text(0), siteName);
    EXPECT_EQ(window.PagesList()->topLevelItem(0)->childCount(), site->PageCount());
    // The first showing of a page of an opened site is its first undo step.
    ASSERT_EQ(first->History().Count(), 1);
    EXPECT_EQ(first->History().Entry(0).Caption, "Load Page");
    Settle();

    // Every box stands where the surface document says.
    TSurfaceDocument& doc = window.Surface();
    ASSERT_GT(first->ComponentCount(), 0);
    for (int i = 0; i < first->ComponentCount(); ++i) {
        const TXMLWebComponent* c = first->ComponentAt(i);
        SCOPED_TRACE(c->Id().toStdString());
        const TSurfaceElement box = doc.item(c->Id());
        const TSurfaceElement partner = doc.item("CMP-" + c->Id());
        ASSERT_TRUE(box);
        ASSERT_TRUE(partner);
        for (const TSurfaceElement& e : {box, partner}) {
            const QVariantMap live = Live(window.SurfaceView(), e.key());
            ASSERT_FALSE(live.isEmpty());
            EXPECT_EQ(live["left"].toInt(), e.offsetLeft());
            EXPECT_EQ(live["top"].toInt(), e.offsetTop());
            EXPECT_EQ(live["width"].toInt(), e.offsetWidth());
            EXPECT_EQ(live["height"].toInt(), e.offsetHeight());
            EXPECT_EQ(live["zIndex"].toInt(), c->ZOrder());
        }
        EXPECT_EQ(box.posLeft(), c->Left());
        EXPECT_EQ(box.posWidth(), c->Width());
        const QVariantMap live = Live(window.SurfaceView(), box.key());
        const int style = c->GetIntAttr("borderstyle");
        EXPECT_EQ(live["borderStyle"].toString(), style == 0 ? "none" : box.borderStyle());
        if (style != 0) {
            EXPECT_EQ(live["borderWidth"].toInt(), c->GetIntAttr("borderwidth"));
        }
        // The design HTML is there, and every picture in it was found.
        EXPECT_EQ(live["children"].toInt() > 0, !box.innerHTML().isEmpty());
        EXPECT_EQ(live["broken"].toInt(), 0) << box.innerHTML();
    }

    // The components list: one line per component, top of the stack first.
    QTreeWidgetItem* root = window.ComponentsList()->topLevelItem(0);
    ASSERT_EQ(root->childCount(), first->ComponentCount());
    for (int i = 1; i < root->childCount(); ++i)
        EXPECT_GE(first->FindComponent(root->child(i - 1)->text(0))->ZOrder(),
                  first->FindComponent(root->child(i)->text(0))->ZOrder());

    // A press on a component comes back on its partner, in page coordinates,
    // also after scrolling.
    std::vector<TSurfaceEvent> events;
    QObject::connect(&window, &TfrmEditMain::surfaceEvent,
                     [&](const TSurfaceEvent& e) { events.push_back(e); });
    // The top of the stack, and the lowest component on the page that shows
    // somewhere.
    const TXMLWebComponent* top = first->FindComponent(root->child(0)->text(0));
    const TXMLWebComponent* lowest = nullptr;
    for (int i = 0; i < first->ComponentCount(); ++i) {
        const TXMLWebComponent* c = first->ComponentAt(i);
        if ((!lowest || c->Top() > lowest->Top()) && UncoveredPoint(*first, doc, *c).x() >= 0)
            lowest = c;
    }
    ASSERT_NE(lowest, nullptr);
    struct Target {
        const TXMLWebComponent* c;
        bool scroll;
    } targets[] = {{top, false}, {lowest, true}};
    for (const Target& t : targets) {
        SCOPED_TRACE(t.c->Id().toStdString());
        const QPoint page = UncoveredPoint(*first, doc, *t.c);
        ASSERT_GE(page.x(), 0);
        if (t.scroll) {
            doc.item("CMP-" + t.c->Id()).scrollIntoView();
            Settle();
            EXPECT_EQ(
                doc.scrollTop(),
                RunScript(window.SurfaceView(), "document.scrollingElement.scrollTop").toInt());
            // A page that fits in the view is scrolled by hand, so that the
            // press still comes from a scrolled page.
            if (doc.scrollTop() == 0) {
                RunScript(window.SurfaceView(),
                          QString("window.scrollTo(0, %1); 1").arg(std::max(1, page.y() - 20)));
                PumpUntil([&] { return doc.scrollTop() > 0; }, 10000);
            }
        }
        const int scrollTop =
            RunScript(window.SurfaceView(), "document.scrollingElement.scrollTop").toInt();
        const int scrollLeft =
            RunScript(window.SurfaceView(), "document.scrollingElement.scrollLeft").toInt();
        const QPoint client = page - QPoint(scrollLeft, scrollTop);
        events.clear();
        PressMouse(window.SurfaceView(), client, Qt::LeftButton);
        ReleaseMouse(window.SurfaceView(), client, Qt::LeftButton);
        PumpUntil([&] {
            return std::any_of(events.begin(), events.end(), [](const TSurfaceEvent& e) {
                return e.type == SurfaceEventType::MouseUp;
            });
        });
        auto down = std::find_if(events.begin(), events.end(), [](const TSurfaceEvent& e) {
            return e.type == SurfaceEventType::MouseDown;
        });
        ASSERT_NE(down, events.end());
        EXPECT_EQ(down->target.id(), "CMP-" + t.c->Id());
        EXPECT_EQ(down->pageX, page.x());
        EXPECT_EQ(down->pageY, page.y());
        if (t.scroll) {
            EXPECT_GT(scrollTop, 0);
        }
    }

    // A second batch: one box moved shows up in the page.
    TSurfaceElement box = doc.item(top->Id());
    box.setPosLeft(box.posLeft() + 33);
    Settle();
    EXPECT_EQ(Live(window.SurfaceView(), box.key())["left"].toInt(), top->Left() + 33);
}

TEST_F(EditorWindowTest, PagesSwitchFromTheSiteContentsPanel) {
    const QString path = SampleSite(env.context(), env.tempPath("sample.wss"));
    window.Start(path);
    TXMLWebSite* site = window.CurrentSite();
    ASSERT_GE(site->PageCount(), 2);
    TXMLWebPage* second = site->PageAt(1);
    ASSERT_TRUE(window.SelectPageLine(1));
    EXPECT_EQ(window.CurrentPage(), second);
    EXPECT_EQ(site->CurrentPageIndex, 1);
    EXPECT_TRUE(window.windowTitle().endsWith(" - " + second->Name()));
    EXPECT_EQ(window.ComponentsList()->topLevelItem(0)->text(0), second->Name());
    EXPECT_EQ(window.ComponentsList()->topLevelItem(0)->childCount(), second->ComponentCount());
    if (second->ComponentCount() > 0) {
        EXPECT_TRUE(window.Surface().item(second->ComponentAt(0)->Id()));
    }
    Settle();
    EXPECT_EQ(
        RunScript(window.SurfaceView(), "document.body.getAttribute('bgcolor') || ''").toString(),
        second->GetBodyAttr("backgroundcolor"));

    // While the surface loads its document no page is shown.
    window.SurfaceView()->loadBlank();
    EXPECT_FALSE(window.SelectPageLine(0));
    EXPECT_EQ(window.CurrentPage(), second);
    EXPECT_EQ(window.PagesList()->currentItem(), window.PagesList()->topLevelItem(0)->child(1));
    ASSERT_TRUE(window.SurfaceView()->waitUntilComplete());
    ASSERT_TRUE(window.SelectPageLine(0));
    ASSERT_TRUE(window.SelectPageLine(1));
    EXPECT_EQ(window.CurrentPage(), second);

    // The root line is refused: the page stays.
    window.PagesList()->setCurrentItem(window.PagesList()->topLevelItem(0));
    EXPECT_EQ(window.PagesList()->currentItem(), window.PagesList()->topLevelItem(0)->child(1));
    EXPECT_EQ(window.CurrentPage(), second);

    // The page already shown is not loaded again.
    window.SurfaceView()->waitUntilApplied();
    const quint64 settled = window.Surface().batchesSent();
    window.PagesList()->setCurrentItem(nullptr);
    window.PagesList()->setCurrentItem(window.PagesList()->topLevelItem(0)->child(1));
    PumpEvents(50);
    EXPECT_EQ(window.Surface().batchesSent(), settled);

    // Renaming: trimmed; a name in use is refused with the message.
    QTreeWidgetItem* line = window.PagesList()->topLevelItem(0)->child(1);
    line->setText(0, " About ");
    EXPECT_EQ(second->Name(), "About");
    EXPECT_TRUE(window.windowTitle().endsWith(" - About"));
    line->setText(0, site->PageAt(0)->Name().toUpper());
    EXPECT_EQ(second->Name(), "About");
    EXPECT_EQ(line->text(0), "About");
    EXPECT_EQ(messages.texts().back(),
              "The new page name you selected is already in use.\r\nPlease try a different name.");
    line->setText(0, "ABOUT");
    EXPECT_EQ(second->Name(), "ABOUT");

    // Every page shows its background picture.
    for (int i = 0; i < site->PageCount(); ++i) {
        if (site->PageAt(i)->GetBodyAttr("bgpreview").isEmpty())
            continue;
        SCOPED_TRACE(site->PageAt(i)->Name().toStdString());
        ASSERT_TRUE(window.SelectPageLine(i));
        Settle();
        RunScript(window.SurfaceView(), R"JS((function(){
            window.__bg = -1;
            var i = new Image();
            i.onload = function() { window.__bg = i.naturalWidth; };
            i.onerror = function() { window.__bg = 0; };
            i.src = document.body.getAttribute("background");
            return 1; })())JS");
        int width = -1;
        PumpUntil(
            [&] { return (width = RunScript(window.SurfaceView(), "window.__bg").toInt()) >= 0; },
            10000);
        EXPECT_GT(width, 0) << window.Surface().bodyProperty(BodyProperty::Background);
    }

    // Back to the first page, then undo and redo repaint it. "Load Page" was
    // recorded at the first showing only.
    ASSERT_TRUE(window.SelectPageLine(0));
    TXMLWebPage* first = window.CurrentPage();
    EXPECT_EQ(first->History().Count(), 1);
    ASSERT_GT(first->ComponentCount(), 0);
    TXMLWebComponent* c = first->ComponentAt(0);
    const QString id = c->Id();
    const int left = c->Left();
    c->SetLeft(left + 50);
    window.Session().RecordEdit("Move");
    window.Session().Design().UpdateComponentBoxes(nullptr, *c);
    EXPECT_EQ(window.Surface().item(id).posLeft(), left + 50);
    window.Session().Undo();
    EXPECT_EQ(window.Surface().item(id).posLeft(), left);
    EXPECT_EQ(first->FindComponent(id)->Left(), left);
    window.Session().Redo();
    EXPECT_EQ(window.Surface().item(id).posLeft(), left + 50);
    Settle();
    EXPECT_EQ(Live(window.SurfaceView(), window.Surface().item(id).key())["left"].toInt(),
              left + 50);
}

TEST_F(EditorWindowTest, AnOldPageFileOnTheCommandLineIsImportedIntoANewSite) {
    struct Case {
        const char* file;
        MsgAnswer answer;
        QStringList pages;
        const char* shown;
    } cases[] = {
        {"home.qlv", MsgAnswer::Ok, {"index", "home"}, "home"},
        {"index.qlv", MsgAnswer::Ok, {"index"}, "index"}, // the new site's empty page
        {"home.qlv", MsgAnswer::Cancel, {"index"}, "index"},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.answer == MsgAnswer::Ok ? " ok" : " cancel"));
        const QString path = env.tempPath(c.file);
        WriteAll(path, "<document><body bgcolor=\"#ffe0e0\"></body></document>");
        if (!first) {
            messages.prepareAnswer(MsgAnswer::No); // the changed site is not saved
            ASSERT_TRUE(CloseSiteCommand(window.Session()));
        }
        messages.clear();
        messages.prepareAnswer(c.answer);
        if (first)
            window.Start(path);
        else
            window.Session().OpenFile(path);
        first = false;
        ASSERT_EQ(messages.count(), 1) << messages.texts().join("|").toStdString();
        EXPECT_EQ(messages.texts().front(),
                  "This is an old version Quillon file, \r\nimport it to current site now? ");
        TXMLWebSite* site = window.CurrentSite();
        ASSERT_NE(site, nullptr);
        QStringList names;
        for (int i = 0; i < site->PageCount(); ++i)
            names << site->PageAt(i)->Name();
        EXPECT_EQ(names, c.pages);
        QTreeWidgetItem* root = window.PagesList()->topLevelItem(0);
        ASSERT_EQ(root->childCount(), site->PageCount());
        EXPECT_EQ(root->child(site->PageCount() - 1)->text(0), c.pages.back());
        ASSERT_NE(window.CurrentPage(), nullptr);
        EXPECT_EQ(window.CurrentPage()->Name(), c.shown);
        EXPECT_EQ(window.PagesList()->currentItem()->text(0), c.shown);
        EXPECT_EQ(window.windowTitle(), QString("Untitled - ") + c.shown);
        EXPECT_EQ(window.Session().SiteFileName(), "");
        EXPECT_EQ(window.Changed(), c.answer == MsgAnswer::Ok);
        if (c.answer == MsgAnswer::Ok) {
            // The imported page is on the surface, and its first showing is
            // on record.
            EXPECT_EQ(window.Surface().bodyProperty(BodyProperty::BgColor),
                      window.CurrentPage()->GetBodyAttr("backgroundcolor"));
            EXPECT_EQ(window.CurrentPage()
                          ->History()
                          .Entry(window.CurrentPage()->History().Count() - 1)
                          .Caption,
                      "Load Page");
        }
    }
}

TEST_F(EditorWindowTest, TheGridAndTheGuideShowOnTheSurface) {
    AppSettings& s = env.context().settings;
    s.ShowGrid = true;
    s.GridSize = 20;
    s.GridColor = RGBColor(0, 0, 255);
    s.ShowGuide = true;
    s.GuideWidth = 300;
    s.GuideHeight = 5;
    window.Start(QString());
    Settle();
    PumpEvents(200);
    const QImage shot = window.SurfaceView()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Lines along the left and top edge of every 20-pixel cell, white between.
    const QColor blue(0, 0, 255);
    for (const QPoint p : {QPoint(400, 405), QPoint(405, 400), QPoint(620, 333)}) {
        EXPECT_EQ(shot.pixelColor(p), blue) << p.x() << "," << p.y();
    }
    for (const QPoint p : {QPoint(410, 410), QPoint(633, 350)}) {
        EXPECT_EQ(shot.pixelColor(p), QColor(Qt::white)) << p.x() << "," << p.y();
    }
    // The guide: at least 10 pixels tall, with its border outside.
    const TSurfaceElement guide = window.Surface().item("Guide");
    ASSERT_TRUE(guide);
    const QVariantMap live = Live(window.SurfaceView(), guide.key());
    EXPECT_EQ(live["left"].toInt(), 1);
    EXPECT_EQ(live["width"].toInt(), 302);
    EXPECT_EQ(live["height"].toInt(), 12);
    EXPECT_EQ(live["borderStyle"].toString(), "dashed");
    const TSurfaceElement grid = window.Surface().item("GRIDDIV");
    ASSERT_TRUE(grid);
    EXPECT_EQ(Live(window.SurfaceView(), grid.key())["height"].toInt(), 3001);

    // New grid settings draw the picture again; the surface shows the new one.
    s.GridColor = RGBColor(255, 0, 0);
    ASSERT_TRUE(WriteGridImage(env.folders().gridImagePath, s.GridSize, s.GridColor));
    window.Session().Design().HideGridLayer(window.CurrentPage());
    window.Session().Design().ShowGridLayer(window.CurrentPage());
    Settle();
    PumpEvents(200);
    const QImage again = window.SurfaceView()->grab().toImage();
    EXPECT_EQ(again.pixelColor(400, 405), QColor(255, 0, 0));
}

TEST_F(EditorWindowTest, ScreenshotOfTheWindowOnTheSampleSite) {
    const QString path = SampleSite(env.context(), env.tempPath("sample.wss"));
    window.Start(path);
    Settle();
    PumpEvents(300);
    const QImage shot = window.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString out = QString(QUILLON_BINARY_DIR) + "/editor-window.png";
    ASSERT_TRUE(shot.save(out));
    std::printf("screenshot of the editor window: %s\n", qPrintable(out));
    // The surface shows the page's background where no component stands, and
    // is not blank where one does.
    const TXMLWebPage* page = window.CurrentPage();
    const QString bg = page->GetBodyAttr("backgroundcolor");
    const QColor background(bg.isEmpty() ? QString("#ffffff") : bg);
    const QPoint empty = EmptyBodyPoint(window.Surface());
    ASSERT_GE(empty.x(), 0);
    const QPoint probe = window.SurfaceView()->mapTo(&window, empty);
    EXPECT_EQ(shot.pixelColor(probe).name(), background.name());
    const QRect surfaceArea(window.SurfaceView()->mapTo(&window, QPoint(0, 0)),
                            window.SurfaceView()->size());
    int other = 0;
    for (int y = surfaceArea.top(); y < surfaceArea.bottom(); y += 4)
        for (int x = surfaceArea.left(); x < surfaceArea.right() - 20; x += 4)
            if (shot.pixelColor(x, y) != background)
                ++other;
    EXPECT_GT(other, 100) << "the surface shows nothing but its background";
}

TEST_F(EditorWindowTest, DraggingAComponentMovesItInTheSiteAndUndoTakesItBack) {
    const QString path = SampleSite(env.context(), env.tempPath("sample.wss"));
    window.Start(path);
    Settle();
    TXMLWebPage* page = window.CurrentPage();
    TSurfaceDocument& doc = window.Surface();
    // An unlocked component with a free point well inside the view.
    QString id;
    QPoint grip;
    for (int i = 0; i < page->ComponentCount() && id.isEmpty(); ++i) {
        const TXMLWebComponent* c = page->ComponentAt(i);
        if (c->Locked() || c->Width() < 20 || c->Height() < 20)
            continue;
        const QPoint p = UncoveredPoint(*page, doc, *c);
        // A first click moves even from the edge of a component.
        if (p.x() >= 0 && p.x() < doc.clientWidth() - 80 && p.y() < doc.clientHeight() - 80) {
            id = c->Id();
            grip = p;
        }
    }
    ASSERT_FALSE(id.isEmpty()) << "no component of the sample site can be gripped: "
                               << page->ComponentCount() << " in " << doc.clientWidth() << "x"
                               << doc.clientHeight();
    const int left = page->FindComponent(id)->Left();
    const int top = page->FindComponent(id)->Top();
    const int steps = page->History().Count();
    const QPoint client = grip - QPoint(doc.scrollLeft(), doc.scrollTop());

    PressMouse(window.SurfaceView(), client, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i) {
        MoveMouse(window.SurfaceView(), client + QPoint(37, 21) * i / 4, Qt::LeftButton);
        PumpEvents(20);
    }
    ReleaseMouse(window.SurfaceView(), client + QPoint(37, 21), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return page->History().Count() == steps + 1; }, 10000));

    const TXMLWebComponent* moved = page->FindComponent(id);
    EXPECT_EQ(moved->Left(), left + 37);
    EXPECT_EQ(moved->Top(), top + 21);
    EXPECT_EQ(page->History().Entry(steps).Caption, "Move");
    EXPECT_TRUE(window.Changed());
    ASSERT_EQ(window.Session().Manipulation().Selection().size(), 1);
    EXPECT_EQ(window.Session().Manipulation().Selection()[0].id, id);
    EXPECT_EQ(window.StatusText(0), "Use Ctrl + Arrow key to move or Shift + Arrow key to resize");
    Settle();
    const QVariantMap live = Live(window.SurfaceView(), doc.item(id).key());
    EXPECT_EQ(live["left"].toInt(), left + 37);
    EXPECT_EQ(live["top"].toInt(), top + 21);
    const QVariantMap mark = Live(window.SurfaceView(), doc.item("CMP-" + id).key());
    EXPECT_EQ(mark["borderWidth"].toInt(), 2);

    // One undo step takes the move back, and the selection with it.
    window.Session().Undo();
    EXPECT_EQ(page->FindComponent(id)->Left(), left);
    EXPECT_EQ(page->FindComponent(id)->Top(), top);
    EXPECT_TRUE(window.Session().Manipulation().Selection().isEmpty());
    Settle();
    EXPECT_EQ(Live(window.SurfaceView(), doc.item(id).key())["left"].toInt(), left);

    // A locked component shows the lock cursor, a picture the engine takes.
    TSurfaceElement partner = doc.item("CMP-" + id);
    partner.setAttribute("locked", "true");
    Settle();
    WaitOutDoubleClick();
    PressMouse(window.SurfaceView(), client, Qt::LeftButton);
    ReleaseMouse(window.SurfaceView(), client, Qt::LeftButton);
    ASSERT_TRUE(
        PumpUntil([&] { return !window.Session().Manipulation().Selection().isEmpty(); }, 10000));
    EXPECT_TRUE(window.Session().Manipulation().Selection()[0].locked);
    EXPECT_EQ(window.StatusText(0), "Component Locked");
    Settle();
    const QString cursor =
        RunScript(
            window.SurfaceView(),
            QString("getComputedStyle(window.__surfaceElement(%1)).cursor").arg(partner.key()))
            .toString();
    EXPECT_TRUE(cursor.contains("Editor/lock.cur")) << cursor.toStdString();
}

namespace {

// Clicks a free point of an unlocked component of the current page well
// inside the view and waits until it is the selection; its id, or empty.
QString SelectOneByClick(TfrmEditMain& window) {
    TXMLWebPage* page = window.CurrentPage();
    TSurfaceDocument& doc = window.Surface();
    for (int i = 0; i < page->ComponentCount(); ++i) {
        const TXMLWebComponent* c = page->ComponentAt(i);
        if (c->Locked() || c->Width() < 20 || c->Height() < 20)
            continue;
        const QPoint p = UncoveredPoint(*page, doc, *c);
        if (p.x() < 0 || p.x() >= doc.clientWidth() - 80 || p.y() >= doc.clientHeight() - 80)
            continue;
        const QString id = c->Id();
        const QPoint client = p - QPoint(doc.scrollLeft(), doc.scrollTop());
        PressMouse(window.SurfaceView(), client, Qt::LeftButton);
        ReleaseMouse(window.SurfaceView(), client, Qt::LeftButton);
        if (!PumpUntil([&] { return !window.Session().Manipulation().Selection().isEmpty(); },
                       10000))
            return QString();
        return window.Session().Manipulation().Selection().front().id == id ? id : QString();
    }
    return QString();
}

// A key as the user types it into the surface.
void TypeKey(TfrmEditMain& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    window.SurfaceView()->setFocus();
    QWidget* target = window.SurfaceView()->focusProxy() ? window.SurfaceView()->focusProxy()
                                                         : window.SurfaceView();
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

QStringList ComponentLines(const TfrmEditMain& window) {
    QStringList lines;
    if (QTreeWidgetItem* root = window.ComponentsList()->topLevelItem(0))
        for (int i = 0; i < root->childCount(); ++i)
            lines << root->child(i)->text(0);
    return lines;
}

} // namespace

TEST_F(EditorWindowTest, TheDeleteKeyRemovesTheSelectionFromThePageAndTheSurface) {
    window.Start(SampleSite(env.context(), env.tempPath("sample.wss")));
    Settle();
    TXMLWebPage* page = window.CurrentPage();
    TSurfaceDocument& doc = window.Surface();
    const QString id = SelectOneByClick(window);
    ASSERT_FALSE(id.isEmpty()) << "no component of the sample site can be clicked";
    // A grouped component takes its group with it.
    QStringList gone;
    for (const auto* entries : {&window.Session().Manipulation().Selection(),
                                &window.Session().Manipulation().GroupPartners()})
        for (const TSelectObject& e : *entries)
            gone << e.id;
    const int count = page->ComponentCount();
    const int steps = page->History().Count();
    ASSERT_TRUE(ComponentLines(window).contains(id));

    TypeKey(window, Qt::Key_Delete);
    ASSERT_TRUE(PumpUntil([&] { return page->History().Count() == steps + 1; }, 10000));

    EXPECT_EQ(page->History().Entry(steps).Caption, "Delete");
    EXPECT_TRUE(window.Changed());
    EXPECT_EQ(page->ComponentCount(), count - gone.size());
    std::vector<int> zorders;
    for (int i = 0; i < page->ComponentCount(); ++i)
        zorders.push_back(page->ComponentAt(i)->ZOrder());
    std::sort(zorders.begin(), zorders.end());
    for (int i = 0; i < int(zorders.size()); ++i)
        EXPECT_EQ(zorders[i], i) << "the z-orders left have a gap";
    for (const QString& g : gone) {
        EXPECT_EQ(page->FindComponent(g), nullptr) << g.toStdString();
        bool inXml = false;
        for (const XmlElement& e : page->BodyNode().childNodes())
            inXml = inXml || (e.isElement() && GetAttr(e, "id") == g);
        EXPECT_FALSE(inXml) << g.toStdString();
        EXPECT_FALSE(doc.item(g)) << g.toStdString();
        EXPECT_FALSE(doc.item("CMP-" + g)) << g.toStdString();
        EXPECT_FALSE(ComponentLines(window).contains(g)) << g.toStdString();
    }
    EXPECT_TRUE(window.Session().Manipulation().Selection().isEmpty());
    Settle();
    EXPECT_TRUE(
        RunScript(window.SurfaceView(), QString("document.getElementById('%1') === null").arg(id))
            .toBool());

    // Nothing selected: the key changes nothing more.
    TypeKey(window, Qt::Key_Delete);
    PumpEvents(300);
    EXPECT_EQ(page->History().Count(), steps + 1);

    // One undo step brings it back.
    window.Session().Undo();
    ASSERT_NE(window.CurrentPage()->FindComponent(id), nullptr);
    EXPECT_EQ(window.CurrentPage()->ComponentCount(), count);
    EXPECT_TRUE(window.Surface().item(id));
}

TEST_F(EditorWindowTest, CopyAndPasteAddANewComponentShiftedByTen) {
    window.Start(SampleSite(env.context(), env.tempPath("sample.wss")));
    Settle();
    TXMLWebPage* page = window.CurrentPage();
    TSurfaceDocument& doc = window.Surface();
    const QString id = SelectOneByClick(window);
    ASSERT_FALSE(id.isEmpty()) << "no component of the sample site can be clicked";
    ASSERT_TRUE(window.Session().Manipulation().GroupPartners().isEmpty());
    const TXMLWebComponent* source = page->FindComponent(id);
    const int type = source->Type();
    const int left = source->Left();
    const int top = source->Top();
    const int count = page->ComponentCount();
    const int steps = page->History().Count();
    QStringList before;
    for (int i = 0; i < count; ++i)
        before << page->ComponentAt(i)->Id();

    TypeKey(window, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntil([&] { return window.Session().ClipboardFilled(); }, 10000));
    // Copying changes nothing on the page.
    EXPECT_EQ(page->History().Count(), steps);
    TypeKey(window, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntil([&] { return page->History().Count() == steps + 1; }, 10000));

    EXPECT_EQ(page->History().Entry(steps).Caption, "Paste");
    EXPECT_TRUE(window.Changed());
    ASSERT_EQ(page->ComponentCount(), count + 1);
    const TXMLWebComponent* pasted = nullptr;
    for (int i = 0; i < page->ComponentCount(); ++i)
        if (!before.contains(page->ComponentAt(i)->Id()))
            pasted = page->ComponentAt(i);
    ASSERT_NE(pasted, nullptr);
    const QString newId = pasted->Id();
    EXPECT_NE(newId.toLower(), id.toLower());
    EXPECT_EQ(pasted->Type(), type);
    EXPECT_EQ(pasted->Left(), left + 10);
    EXPECT_EQ(pasted->Top(), top + 10);
    EXPECT_EQ(pasted->ZOrder(), count);
    // The original stays where it was.
    EXPECT_EQ(page->FindComponent(id)->Left(), left);

    // On the surface, in the list, and selected alone.
    ASSERT_TRUE(doc.item(newId));
    ASSERT_TRUE(doc.item("CMP-" + newId));
    EXPECT_TRUE(ComponentLines(window).contains(newId));
    ASSERT_EQ(window.Session().Manipulation().Selection().size(), 1);
    EXPECT_EQ(window.Session().Manipulation().Selection()[0].id, newId);
    Settle();
    const QVariantMap live = Live(window.SurfaceView(), doc.item(newId).key());
    EXPECT_EQ(live["left"].toInt(), left + 10);
    EXPECT_EQ(live["top"].toInt(), top + 10);

    // One undo step takes the paste back.
    window.Session().Undo();
    EXPECT_EQ(window.CurrentPage()->ComponentCount(), count);
    EXPECT_EQ(window.CurrentPage()->FindComponent(newId), nullptr);
}
