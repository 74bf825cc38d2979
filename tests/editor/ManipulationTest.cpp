// Selecting, moving, resizing and drawing on the design surface, driven by
// surface events against the surface document, without a browser.
#include "editor/cwManipulation.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

// Records every host callback as plain fields so tests can check what the manipulation asked of
// its window; status holds three panels, indexed 0 to 2, and each counter starts at zero.
class HostLog : public TManipulationHost {
public:
    void SetStatusText(int panel, const QString& text) override { status[panel] = text; }
    void RecordEdit(const QString& caption) override { records << caption; }
    void SelectComponentLine(const QString& id) override { lines << id; }
    void ToolStates(bool linkEnabled, const QString& color) override {
        link = linkEnabled;
        currentColor = color;
    }
    void DrawToolsChecked(int type) override { drawTool = type; }
    void ShortcutCommand(QChar letter) override { shortcuts += letter; }
    void EditComponent(const TSelectObject& entry) override { edited << entry.id; }
    void DeleteSelection() override { ++deletes; }
    void PageProperties() override { ++pageProps; }
    // Returns the paste field, which a test sets before opening a context menu so it can see
    // pasteEnabled follow it.
    bool PasteAvailable() const override { return paste; }
    void ShowContextMenu(const TContextMenuState& s, int x, int y) override {
        menu = s;
        menuAt = QPoint(x, y);
        ++menus;
    }

    QString status[3];
    QStringList records;
    QStringList lines;
    QStringList edited;
    QString shortcuts;
    bool link = false;
    QString currentColor;
    int drawTool = -1;
    int deletes = 0;
    int pageProps = 0;
    int menus = 0;
    bool paste = false;
    TContextMenuState menu;
    QPoint menuAt;
};

// A component of the page by id: drawing the page makes new wrappers.
struct Ref {
    TXMLWebPage* page;
    QString id;
    // Both accessors search the page on every call, so a Ref taken before Show() still reaches the
    // component the page holds now.
    TXMLWebComponent* operator->() const { return page->FindComponent(id); }
    TXMLWebComponent* get() const { return page->FindComponent(id); }
};

class ManipulationTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so env exists before site, surface and manip take
    // its context, and doc exists before surface; the site owns the page while the fixture keeps a
    // raw pointer to it.
    ManipulationTest()
        : site(env.context()), surface(doc, env.context()), manip(surface, env.context()) {
        site.NewSite();
        auto p = site.NewPage();
        p->SetName("index");
        page = p.get();
        site.AddPage(std::move(p));
        doc.setMetrics({800, 600, 0, 0, 817, 617});
        doc.setComplete(true);
        manip.SetHost(&host);
    }

    // Builds a component with the given box and attributes and hands it to the page; since the
    // unique pointer is moved away, the caller gets a Ref by id instead.
    Ref Add(int type, int l, int t, int w, int h,
            std::initializer_list<std::pair<const char*, QString>> attrs = {}) {
        auto c = page->NewComponent(type);
        c->SetLeft(l);
        c->SetTop(t);
        c->SetWidth(w);
        c->SetHeight(h);
        for (const auto& a : attrs)
            c->SetAttr(a.first, a.second);
        const QString id = c->Id();
        page->AddComponent(std::move(c));
        return Ref{page, id};
    }

    // Draws the page and hands it to the manipulation.
    void Show() {
        // The tests call this again after adding components, so that the new ones get surface
        // elements and partners.
        surface.LoadPageIntoSurface(*page);
        manip.SetPage(page);
    }

    AppSettings& settings() { return env.context().settings; }
    TSurfaceElement Partner(const Ref& c) { return manip.PartnerOf(c.id); }

    // A null target falls back to the body, which the tests use for presses on empty page. Client
    // and page coordinates are equal, and screen coordinates are offset by 1000 and 2000, so a
    // test can tell which one the host received.
    void Send(SurfaceEventType type, const TSurfaceElement& target, int x, int y, int button = 1,
              bool shift = false, bool ctrl = false) {
        TSurfaceEvent e;
        e.type = type;
        e.target = target ? target : doc.body();
        e.source = e.target;
        e.clientX = e.pageX = x;
        e.clientY = e.pageY = y;
        e.screenX = x + 1000;
        e.screenY = y + 2000;
        e.button = button;
        e.shiftKey = shift;
        e.ctrlKey = ctrl;
        manip.HandleEvent(e);
    }
    void Down(const TSurfaceElement& t, int x, int y, bool shift = false, int button = 1) {
        Send(SurfaceEventType::MouseDown, t, x, y, button, shift);
    }
    void MoveTo(int x, int y) { Send(SurfaceEventType::MouseMove, doc.body(), x, y, 1); }
    void Up(int x, int y) { Send(SurfaceEventType::MouseUp, doc.body(), x, y, 1); }
    void Drag(const TSurfaceElement& t, int x0, int y0, int x1, int y1) {
        Down(t, x0, y0);
        MoveTo(x1, y1);
        Up(x1, y1);
    }
    void Key(SurfaceEventType type, int code, bool ctrl, bool shift) {
        TSurfaceEvent e;
        e.type = type;
        e.target = doc.body();
        e.keyCode = code;
        e.ctrlKey = ctrl;
        e.shiftKey = shift;
        manip.HandleEvent(e);
    }
    // Sends repeats key downs, as autorepeat would, then one key up; the tests expect one undo
    // record per call, not per key down.
    void Press(int code, bool ctrl, bool shift, int repeats = 1) {
        for (int i = 0; i < repeats; ++i)
            Key(SurfaceEventType::KeyDown, code, ctrl, shift);
        Key(SurfaceEventType::KeyUp, code, ctrl, shift);
    }
    QStringList SelectedIds() const {
        QStringList ids;
        for (const TSelectObject& e : manip.Selection())
            ids << e.id;
        return ids;
    }

    TestEnvironment env;
    MessageRecorder messages;
    TXMLWebSite site;
    TXMLWebPage* page = nullptr;
    TSurfaceDocument doc;
    TDesignSurface surface;
    TManipulation manip;
    HostLog host;
};

} // namespace

// The box spans x 100 to 299 and y 50 to 149, and edge zones lie within five pixels inside it: x
// 102 is west but x 105 is not, and x 298 is east but 295 is not. Corners combine both bands.
TEST(ManipulationGeometry, HitZoneFindsEdgesFivePixelsInside) {
    TSurfaceDocument doc;
    TSurfaceElement box = doc.createElement("DIV");
    box.setPosLeft(100);
    box.setPosTop(50);
    box.setPosWidth(200);
    box.setPosHeight(100);
    struct Case {
        int x, y;
        const char* zone;
    } cases[] = {{150, 100, ""},   {150, 52, "N"},  {150, 148, "S"}, {102, 100, "W"},
                 {298, 100, "E"},  {101, 51, "NW"}, {299, 51, "NE"}, {101, 149, "SW"},
                 {299, 149, "SE"}, {105, 55, ""},   {295, 145, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(HitZone(c.x, c.y, box), QString(c.zone)) << c.x << "," << c.y;
}

// Each case is value, grid, expected: 37 becomes 20 and -25 becomes -20, so negatives move up
// toward zero rather than down.
TEST(ManipulationGeometry, SnapTruncatesTowardZero) {
    const int cases[][3] = {{37, 20, 20}, {-5, 20, 0},    {40, 20, 40}, {47, 20, 40},
                            {14, 10, 10}, {-25, 20, -20}, {0, 20, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SnapValue(c[0], c[1]), c[2]) << c[0] << " grid " << c[1];
}

// Each case resizes the box at 100,50, 200 by 100, by dx and dy. An edge uses only its own axis,
// and size and position both clamp at 0. West by -150 would put the left at -50, so the left stops
// at 0 and the width becomes 300, with the east edge kept at 300.
TEST(ManipulationGeometry, ResizeByEdgesAndCorners) {
    struct Case {
        const char* zone;
        int dx, dy;
        QRect want;
    } cases[] = {
        {"E", 30, 99, QRect(100, 50, 230, 100)},
        {"E", -500, 0, QRect(100, 50, 0, 100)},
        {"S", 0, -40, QRect(100, 50, 200, 60)},
        // The west edge never passes the east edge, nor the page's left.
        {"W", 500, 0, QRect(300, 50, 0, 100)},
        {"W", -150, 0, QRect(0, 50, 300, 100)},
        {"N", 0, -80, QRect(100, 0, 200, 150)},
        {"N", 0, 300, QRect(100, 150, 200, 0)},
        // 260 x 200 asked, the proportion 2:1 kept: 260 x 130.
        {"SE", 60, 100, QRect(100, 50, 260, 130)},
        {"NW", -60, -100, QRect(40, 20, 260, 130)},
        {"SW", 100, 0, QRect(200, 50, 100, 50)},
        {"NE", 0, 500, QRect(100, 150, 0, 0)},
    };
    // In each corner case the smaller of the two scales wins. SW asks for width 100 (scale 0.5)
    // and height 100 (scale 1), so the result is 100 by 50. NE asks for height 0, so the width
    // also falls to 0.
    for (const Case& c : cases)
        EXPECT_EQ(ResizeBox(c.zone, 100, 50, 200, 100, c.dx, c.dy), c.want) << c.zone;
    // A box without height has no proportion: sizes follow the drag, never below 0.
    EXPECT_EQ(ResizeBox("SE", 0, 0, 50, 0, 10, 20), QRect(0, 0, 60, 20));
    EXPECT_EQ(ResizeBox("SE", 0, 0, 0, 0, -10, -20), QRect(0, 0, 0, 0));
}

TEST_F(ManipulationTest, ClickSelectsAndMarksThePartnerWithoutRecording) {
    Ref c = Add(ctText, 40, 40, 100, 50, {{"bgcolor", "#123456"}});
    Show();
    Down(Partner(c), 60, 60);
    Up(60, 60);
    // A press and release without movement is a click. The selection entry copies the tag and the
    // box from the component at that moment.
    ASSERT_EQ(SelectedIds(), QStringList{c->Id()});
    const TSelectObject& e = manip.Selection()[0];
    EXPECT_EQ(e.component, c.get());
    EXPECT_EQ(e.tagName, "DIV");
    EXPECT_EQ(QRect(e.left, e.top, e.width, e.height), QRect(40, 40, 100, 50));
    // The partner is a second surface element, apart from the component's own element that
    // doc.item finds. Selection marks the partner and gives both elements the move cursor.
    TSurfaceElement p = Partner(c);
    EXPECT_EQ(p.getAttribute("selstate"), "true");
    EXPECT_EQ(p.borderWidth(), 2);
    EXPECT_EQ(p.borderStyle(), "solid");
    EXPECT_EQ(p.cursor(), "move");
    EXPECT_EQ(doc.item(c->Id()).cursor(), "move");
    EXPECT_EQ(host.status[0], "Use Ctrl + Arrow key to move or Shift + Arrow key to resize");
    EXPECT_EQ(host.lines, QStringList{c->Id()});
    // Link is enabled because exactly one component is selected, and the colour comes from its
    // bgcolor attribute.
    EXPECT_TRUE(host.link);
    EXPECT_EQ(host.currentColor, "#123456");
    // Selecting changes no data, so it adds no undo step, and the press leaves no capture behind.
    EXPECT_TRUE(host.records.isEmpty());
    EXPECT_EQ(manip.DragState(), TDragState::Idle);
    EXPECT_FALSE(doc.hasCapture());

    // A click on the empty page clears it all.
    Down(TSurfaceElement(), 700, 500);
    Up(700, 500);
    EXPECT_TRUE(manip.Selection().isEmpty());
    EXPECT_EQ(p.getAttribute("selstate"), "false");
    EXPECT_EQ(p.borderWidth(), 0);
    EXPECT_EQ(p.cursor(), "default");
    EXPECT_EQ(host.status[0], "");
}

TEST_F(ManipulationTest, DragMovesBothBoxesAndTheXmlAndRecordsOneStep) {
    Ref c = Add(ctText, 40, 40, 100, 50);
    Show();
    // Dragging from 60,60 to 75,65 moves both elements by 15,5 at once, so 40 becomes 55 and 40
    // becomes 45, while the XML waits. Status panel 1 shows the pointer and panel 2 shows the
    // size.
    Down(Partner(c), 60, 60);
    MoveTo(75, 65);
    EXPECT_EQ(Partner(c).posLeft(), 55);
    EXPECT_EQ(doc.item(c->Id()).posTop(), 45);
    EXPECT_EQ(c->Left(), 40) << "the XML changes on mouse up";
    EXPECT_EQ(host.status[1], "75 : 65");
    EXPECT_EQ(host.status[2], "100 x 50");
    // The final offset is 30,20, so 40,40 becomes 70,60 on release, with one Move record.
    MoveTo(90, 80);
    Up(90, 80);
    EXPECT_EQ(c->Left(), 70);
    EXPECT_EQ(c->Top(), 60);
    EXPECT_EQ(c->Width(), 100);
    EXPECT_EQ(doc.item(c->Id()).posLeft(), 70);
    EXPECT_EQ(host.records, QStringList{"Move"});
    EXPECT_EQ(manip.Selection()[0].left, 70) << "the next move starts from the committed box";
}

TEST_F(ManipulationTest, SnappedMovesFollowTheGridFromTheAnchor) {
    settings().SnapToGrid = true;
    settings().GridSize = 20;
    Ref c = Add(ctText, 40, 40, 100, 50);
    Show();
    // With grid 20 and the press at 60, a 7 or 19 pixel drag keeps the left at 40, and only the
    // full 20 pixel step reaches 60.
    Down(Partner(c), 60, 60);
    MoveTo(67, 60);
    EXPECT_EQ(Partner(c).posLeft(), 40);
    MoveTo(79, 60);
    EXPECT_EQ(Partner(c).posLeft(), 40);
    MoveTo(80, 60);
    EXPECT_EQ(Partner(c).posLeft(), 60);
    Up(80, 60);
    EXPECT_EQ(c->Left(), 60);

    // Two components at 13 and 50, one pixel right with grid 10.
    settings().GridSize = 10;
    Ref a = Add(ctShape, 13, 200, 20, 20);
    Ref b = Add(ctShape, 50, 200, 20, 20);
    Show();
    Down(Partner(a), 20, 205);
    Up(20, 205);
    // Shift adds b to a. The next plain press on a selected member keeps both selected and starts
    // MoveMany instead of selecting one alone.
    Down(Partner(b), 55, 205, true);
    Up(55, 205);
    ASSERT_EQ(manip.Selection().size(), 2);
    Down(Partner(b), 55, 205);
    EXPECT_EQ(manip.DragState(), TDragState::MoveMany);
    MoveTo(56, 205);
    Up(56, 205);
    EXPECT_EQ(a->Left(), 10);
    EXPECT_EQ(b->Left(), 40);
}

TEST_F(ManipulationTest, DragPastThePageEdgeStopsTheLeftmostAtZero) {
    Ref a = Add(ctShape, 30, 100, 20, 20);
    Ref b = Add(ctShape, 80, 120, 20, 20);
    Show();
    manip.SelectAll();
    ASSERT_EQ(manip.Selection().size(), 2);
    // The drag asks for -135 pixels, which would put a at -105. The shift is cut to -30, so a
    // stops at 0, b keeps its 50 pixel offset and lands at 50, and its top stays unchanged.
    Drag(Partner(a), 35, 105, -100, 105);
    EXPECT_EQ(a->Left(), 0);
    EXPECT_EQ(b->Left(), 50);
    EXPECT_EQ(b->Top(), 120);
}

TEST_F(ManipulationTest, LockedComponentsStayAndADragOfOnlyLockedOnesRecordsNothing) {
    // The lock attribute marks the selection entry as locked, sets the status text and gives the
    // partner an image cursor. Dragging it leaves the partner, the XML and the undo list
    // unchanged.
    Ref locked = Add(ctText, 40, 40, 100, 50, {{"lock", "1"}});
    Ref free = Add(ctText, 300, 40, 100, 50);
    Show();
    Down(Partner(locked), 60, 60);
    EXPECT_TRUE(manip.Selection()[0].locked);
    EXPECT_EQ(host.status[0], "Component Locked");
    EXPECT_TRUE(Partner(locked).cursor().startsWith("url("));
    MoveTo(90, 90);
    Up(90, 90);
    EXPECT_EQ(Partner(locked).posLeft(), 40);
    EXPECT_EQ(locked->Left(), 40);
    EXPECT_TRUE(host.records.isEmpty());

    // With an unlocked one in the selection the move is recorded; the locked one stays.
    Down(Partner(free), 310, 60, true);
    Up(310, 60);
    // After Shift adds free to the selection, a 10 pixel drag moves free from 300 to 310 and
    // records Move once, while locked stays at 40.
    Drag(Partner(free), 310, 60, 320, 60);
    EXPECT_EQ(free->Left(), 310);
    EXPECT_EQ(locked->Left(), 40);
    EXPECT_EQ(host.records, QStringList{"Move"});
}

TEST_F(ManipulationTest, ResizeNeedsTheOnlySelectedComponentAndRecords) {
    Ref c = Add(ctText, 100, 100, 200, 100);
    Show();
    // The first click on an edge of an unselected component moves it.
    Down(Partner(c), 299, 150);
    EXPECT_EQ(manip.DragState(), TDragState::Move);
    Up(299, 150);
    Down(Partner(c), 301, 150); // partner now has a 2 pixel border
    EXPECT_EQ(manip.DragState(), TDragState::Resize);
    EXPECT_EQ(manip.ResizeZone(), "E");
    // An east resize uses only dx 30, so width 200 becomes 230 and the 20 pixel dy is dropped.
    MoveTo(331, 170);
    Up(331, 170);
    EXPECT_EQ(c->Width(), 230);
    EXPECT_EQ(c->Height(), 100);
    EXPECT_EQ(c->Left(), 100);
    EXPECT_EQ(host.records, QStringList{"Resize"});

    // The south-east corner keeps the proportions.
    Down(Partner(c), 333, 203);
    EXPECT_EQ(manip.ResizeZone(), "SE");
    MoveTo(333 + 46, 203 + 500);
    Up(333 + 46, 203 + 500);
    EXPECT_EQ(c->Width(), 276);
    EXPECT_EQ(c->Height(), 120);
    EXPECT_EQ(host.records, (QStringList{"Resize", "Resize"}));
}

TEST_F(ManipulationTest, ShiftClickAddsAndRemovesOneByOne) {
    Ref a = Add(ctText, 10, 10, 50, 50);
    Ref b = Add(ctImage, 100, 10, 50, 50);
    Show();
    Down(Partner(a), 20, 20);
    Up(20, 20);
    Down(Partner(b), 120, 20, true);
    Up(120, 20);
    EXPECT_EQ(SelectedIds(), (QStringList{a->Id(), b->Id()}));
    EXPECT_FALSE(host.link) << "Link to... needs exactly one";
    // A shift press on a component that is already selected removes it and clears its marks, again
    // without an undo record.
    Down(Partner(a), 20, 20, true);
    Up(20, 20);
    EXPECT_EQ(SelectedIds(), QStringList{b->Id()});
    EXPECT_EQ(Partner(a).borderWidth(), 0);
    EXPECT_EQ(Partner(a).getAttribute("selstate"), "false");
    EXPECT_TRUE(host.records.isEmpty());
}

TEST_F(ManipulationTest, RubberBandSelectsOverlappingComponentsInPageOrder) {
    Ref a = Add(ctText, 10, 10, 50, 50);
    Ref b = Add(ctText, 100, 100, 50, 50);
    Add(ctText, 400, 400, 50, 50);
    Show();
    const int elements = doc.elementCount();
    // The band is drawn backwards from 120,120 to 30,30 and still covers 30 to 120. a (10 to 60)
    // and b (100 to 150) overlap it, the third at 400 does not, and the ids come in the order the
    // components were added.
    Down(TSurfaceElement(), 120, 120);
    EXPECT_EQ(manip.DragState(), TDragState::BandSelect);
    EXPECT_EQ(doc.elementCount(), elements + 1) << "the band is on the surface";
    MoveTo(30, 30);
    Up(30, 30);
    EXPECT_EQ(SelectedIds(), (QStringList{a->Id(), b->Id()}));
    EXPECT_EQ(doc.elementCount(), elements);

    // Empty page area, and a band without area, select nothing.
    Drag(TSurfaceElement(), 200, 200, 300, 300);
    EXPECT_TRUE(manip.Selection().isEmpty());
    // This band is zero pixels wide, so although it crosses a it selects nothing. Each band's
    // element is gone after release.
    Drag(TSurfaceElement(), 20, 5, 20, 300);
    EXPECT_TRUE(manip.Selection().isEmpty());
    EXPECT_EQ(doc.elementCount(), elements);
}

TEST_F(ManipulationTest, LostMouseUpIsRepairedByTheNextMouseDown) {
    Ref a = Add(ctText, 10, 10, 50, 50);
    Show();
    // The band started at 5,5 is still on the surface when the next press arrives.
    Down(TSurfaceElement(), 5, 5);
    MoveTo(30, 30);
    const int elements = doc.elementCount();
    // The band's mouse up never came: the next mouse down takes the band
    // away, ending it at its own point, where it has no area.
    Down(TSurfaceElement(), 700, 500);
    EXPECT_TRUE(manip.Selection().isEmpty());
    Up(700, 500);
    // A drag with no movement acts as a click and selects a. The element count is one lower than
    // while the stale band existed.
    Drag(Partner(a), 20, 20, 20, 20);
    EXPECT_EQ(SelectedIds(), QStringList{a->Id()});
    EXPECT_EQ(doc.elementCount(), elements - 1);
    EXPECT_EQ(manip.DragState(), TDragState::Idle);
}

TEST_F(ManipulationTest, ScrollBarClicksAndEventsWithoutPageAreIgnored) {
    Ref a = Add(ctText, 10, 10, 50, 50);
    Show();
    // A press at x 801 neither selects nor leaves the button down. After SetPage(nullptr), even a
    // press on a partner is ignored.
    Down(Partner(a), 801, 20);
    EXPECT_TRUE(manip.Selection().isEmpty());
    EXPECT_FALSE(manip.ButtonDown());
    manip.SetPage(nullptr);
    Down(Partner(a), 20, 20);
    EXPECT_TRUE(manip.Selection().isEmpty());
}

TEST_F(ManipulationTest, GroupPartnersFollowTheSelection) {
    // groupname must match exactly: g1 and G1 differ, so only b becomes a's group partner.
    // Partners get a dotted border but no selstate attribute.
    Ref a = Add(ctText, 10, 10, 50, 50, {{"group", "1"}, {"groupname", "g1"}});
    Ref b = Add(ctText, 100, 10, 50, 50, {{"group", "1"}, {"groupname", "g1"}});
    Ref other = Add(ctText, 200, 10, 50, 50, {{"group", "1"}, {"groupname", "G1"}});
    Show();
    Down(Partner(a), 20, 20);
    ASSERT_EQ(manip.GroupPartners().size(), 1);
    EXPECT_EQ(manip.GroupPartners()[0].id, b->Id());
    EXPECT_EQ(Partner(b).borderStyle(), "dotted");
    EXPECT_EQ(Partner(b).borderWidth(), 2);
    EXPECT_EQ(Partner(b).getAttribute("selstate"), QString());
    // The 20,5 drag also shifts the partner, so b goes from 100,10 to 120,15 while other stays
    // where it was.
    MoveTo(40, 25);
    Up(40, 25);
    EXPECT_EQ(a->Left(), 30);
    EXPECT_EQ(b->Left(), 120);
    EXPECT_EQ(b->Top(), 15);
    EXPECT_EQ(other->Left(), 200);

    // Ctrl+arrows move the group partners too; one undo step per key press.
    Press(39, true, false, 3);
    EXPECT_EQ(b->Left(), 123);
    EXPECT_EQ(a->Left(), 33);
    EXPECT_EQ(host.records, (QStringList{"Move", "Key Resize or Move"}));

    // Clearing the selection also clears the partners and their dotted borders.
    Down(TSurfaceElement(), 700, 500);
    Up(700, 500);
    EXPECT_TRUE(manip.GroupPartners().isEmpty());
    EXPECT_EQ(Partner(b).borderWidth(), 0);
}

TEST_F(ManipulationTest, KeyboardNudgeAndResize) {
    Ref locked = Add(ctText, 40, 40, 1, 50, {{"lock", "1"}});
    Show();
    // Keyboard moves ignore the lock: Ctrl+Left and two Ctrl+Up take 40,40 to 39,38, and the
    // partner follows.
    Down(Partner(locked), 40, 60);
    Up(40, 60);
    Press(37, true, false); // Ctrl+Left moves even a locked one, past nothing
    Press(38, true, false, 2);
    EXPECT_EQ(locked->Left(), 39);
    EXPECT_EQ(locked->Top(), 38);
    EXPECT_EQ(Partner(locked).posTop(), 38);
    // Four Shift+Right then give a width of 5, and Shift+Down gives a height of 51, on the surface
    // element as well.
    Press(37, false, true); // 1 pixel wide stays 1 pixel wide
    EXPECT_EQ(locked->Width(), 1);
    Press(39, false, true, 4);
    Press(40, false, true);
    EXPECT_EQ(locked->Width(), 5);
    EXPECT_EQ(locked->Height(), 51);
    EXPECT_EQ(doc.item(locked->Id()).posWidth(), 5);
    // Five records, one per arrow Press, which includes the Shift+Left that left the width at 1.
    EXPECT_EQ(host.records.size(), 5);
    EXPECT_EQ(host.records.front(), "Key Resize or Move");
    // A key that changes nothing records nothing.
    Press(65, false, false);
    EXPECT_EQ(host.records.size(), 5);
}

TEST_F(ManipulationTest, KeysThatBelongToTheWindowsCommands) {
    Ref a = Add(ctText, 10, 10, 50, 50);
    Ref b = Add(ctImage, 100, 10, 50, 50);
    Show();
    // Enter and Delete do nothing while the selection is empty. After Ctrl+A, Enter edits only the
    // first selected component and Delete asks the host once.
    Press(13, false, false);
    Press(46, false, false);
    EXPECT_TRUE(host.edited.isEmpty()) << "nothing selected";
    EXPECT_EQ(host.deletes, 0);
    Press('A', true, false);
    EXPECT_EQ(SelectedIds(), (QStringList{a->Id(), b->Id()}));
    Press(13, false, false);
    Press(46, false, false);
    EXPECT_EQ(host.edited, QStringList{a->Id()});
    EXPECT_EQ(host.deletes, 1);
    // Of these Ctrl letters only F is not passed to the host, and key 116 is not passed either;
    // none of them adds a record.
    for (char k : {'C', 'O', 'S', 'V', 'X', 'Y', 'Z', 'F'})
        Press(k, true, false);
    Press(116, false, false);
    EXPECT_EQ(host.shortcuts, "COSVXYZ");
    EXPECT_TRUE(host.records.isEmpty());
}

TEST_F(ManipulationTest, DrawingANewTextOrRectangle) {
    Show();
    // A plain click gives text 150 by 90 and a shape 130 by 90. A text drag of 1 by 30 keeps its
    // drawn size, while a shape drag under 2 pixels both ways falls back to the default.
    struct Case {
        int type;
        int x1, y1;
        QRect want;
    } cases[] = {
        {ctText, 50, 60, QRect(50, 60, 150, 90)},  // a plain click: the default size
        {ctText, 51, 90, QRect(50, 60, 1, 30)},    // 1 right and 30 down
        {ctShape, 51, 61, QRect(50, 60, 130, 90)}, // under 2 pixels both ways
        {ctShape, 250, 160, QRect(50, 60, 200, 100)},
    };
    int n = 0;
    for (const Case& c : cases) {
        // StartDrawing checks the tool on the host and waits in DrawNew. The release adds the
        // component, renders it, selects it alone, resets the tool to 0 and returns to Idle.
        manip.StartDrawing(c.type);
        EXPECT_EQ(host.drawTool, c.type);
        EXPECT_EQ(manip.DragState(), TDragState::DrawNew);
        Down(TSurfaceElement(), 50, 60);
        if (c.x1 != 50 || c.y1 != 60)
            MoveTo(c.x1, c.y1);
        Up(c.x1, c.y1);
        ++n;
        ASSERT_EQ(page->ComponentCount(), n);
        const TXMLWebComponent* made = page->ComponentAt(n - 1);
        EXPECT_EQ(made->Type(), c.type);
        EXPECT_EQ(QRect(made->Left(), made->Top(), made->Width(), made->Height()), c.want);
        if (c.type == ctText)
            EXPECT_EQ(made->GetAttr("html"), "Double click to edit text");
        else
            EXPECT_EQ(made->GetAttr("bgcolor"), "#c0c0c0");
        EXPECT_EQ(SelectedIds(), QStringList{made->Id()});
        EXPECT_TRUE(doc.item(made->Id())) << "rendered on the surface";
        EXPECT_EQ(host.drawTool, 0);
        EXPECT_EQ(manip.DragState(), TDragState::Idle);
    }
    // Each drawn component adds one Insert Component record.
    EXPECT_EQ(host.records.size(), 4);
    EXPECT_EQ(host.records.front(), "Insert Component");
}

TEST_F(ManipulationTest, ContextMenuFollowsTheSelection) {
    Ref img = Add(ctImage, 10, 10, 50, 50, {{"lock", "1"}});
    Ref nav = Add(ctNav, 100, 10, 50, 50);
    Ref table = Add(ctTable, 200, 10, 50, 50);
    Show();
    // A right click on an unselected component selects it alone first.
    Down(Partner(img), 20, 20, false, 2);
    // The menu opens at the screen point, which is 20,20 plus the 1000,2000 offset from Send. The
    // locked image gives Unlock, shows the link and thumbnail entries, and its paste entry follows
    // host.paste.
    Send(SurfaceEventType::ContextMenu, Partner(img), 20, 20, 2);
    EXPECT_EQ(SelectedIds(), QStringList{img->Id()});
    EXPECT_EQ(host.menuAt, QPoint(1020, 2020));
    EXPECT_TRUE(host.menu.lockEnabled);
    EXPECT_EQ(host.menu.lockCaption, "Unlock");
    EXPECT_TRUE(host.menu.linkVisible);
    EXPECT_TRUE(host.menu.thumbnailVisible);
    EXPECT_EQ(host.menu.editCaption, "Change &Image");
    EXPECT_FALSE(host.menu.pasteEnabled);

    // A shift press adds nav. With the image and nav selected, the caption reads Lock, and the
    // edit, link and thumbnail entries are hidden.
    Down(Partner(nav), 120, 20, true);
    host.paste = true;
    Send(SurfaceEventType::ContextMenu, Partner(nav), 120, 20, 2);
    EXPECT_EQ(host.menu.lockCaption, "Lock");
    EXPECT_FALSE(host.menu.editVisible);
    EXPECT_FALSE(host.menu.linkVisible);
    EXPECT_FALSE(host.menu.thumbnailVisible);
    EXPECT_TRUE(host.menu.pasteEnabled);

    // A right click on a selected one keeps the selection.
    Down(Partner(nav), 120, 20, false, 2);
    EXPECT_EQ(manip.Selection().size(), 2);

    // A right press on the unselected table gives its own edit caption and shows the edit entry.
    Down(Partner(table), 220, 20, false, 2);
    Send(SurfaceEventType::ContextMenu, Partner(table), 220, 20, 2);
    EXPECT_EQ(host.menu.editCaption, "&Edit Table");
    EXPECT_TRUE(host.menu.editVisible);
    EXPECT_FALSE(host.menu.linkVisible);

    Down(TSurfaceElement(), 700, 500);
    Up(700, 500);
    // With nothing selected, lock and edit are off, and no menu in this test adds a record.
    Send(SurfaceEventType::ContextMenu, TSurfaceElement(), 700, 500, 2);
    EXPECT_FALSE(host.menu.lockEnabled);
    EXPECT_FALSE(host.menu.editVisible);
    EXPECT_EQ(host.records, QStringList{});
}

TEST_F(ManipulationTest, DoubleClickEditsTheFirstOrOpensPageProperties) {
    Ref a = Add(ctText, 10, 10, 50, 50);
    Show();
    // A double click on empty page opens the page properties; on a selected component it edits
    // that component.
    Send(SurfaceEventType::DoubleClick, TSurfaceElement(), 700, 500);
    EXPECT_EQ(host.pageProps, 1);
    Down(Partner(a), 20, 20);
    Up(20, 20);
    Send(SurfaceEventType::DoubleClick, Partner(a), 20, 20);
    EXPECT_EQ(host.edited, QStringList{a->Id()});
}

TEST_F(ManipulationTest, CursorFeedbackOverTheOnlySelectedComponent) {
    Ref a = Add(ctText, 100, 100, 200, 100);
    Show();
    Down(Partner(a), 150, 150);
    Up(150, 150);
    // Button 0 moves only hover. Over the only selected component they set the zone cursor on the
    // partner and on the body, and 100,100 is the NW corner of the 200 by 100 box at 100,100.
    Send(SurfaceEventType::MouseMove, Partner(a), 100, 100, 0);
    EXPECT_EQ(Partner(a).cursor(), "NW-resize");
    EXPECT_EQ(doc.body().cursor(), "NW-resize");
    Send(SurfaceEventType::MouseMove, Partner(a), 150, 150, 0);
    EXPECT_EQ(Partner(a).cursor(), "move");
    EXPECT_EQ(doc.item(a->Id()).cursor(), "move");
    // Moving off the component resets the body cursor.
    Send(SurfaceEventType::MouseMove, TSurfaceElement(), 500, 500, 0);
    EXPECT_EQ(doc.body().cursor(), "default");
}

TEST_F(ManipulationTest, ShapeResizeDrawsANewPreview) {
    // For this round rectangle the current colour is taken from fromcolor. An east resize from the
    // border at 202 by 50 gives width 150 and writes a new previewfile attribute, whose file name
    // the rendered element then contains.
    Ref r = Add(ctRoundRect, 100, 100, 100, 50, {{"fromcolor", "#ff0000"}, {"tocolor", "#0000ff"}});
    Show();
    const QString before = r->GetAttr("previewfile");
    Down(Partner(r), 150, 125);
    Up(150, 125);
    EXPECT_EQ(host.currentColor, "#ff0000");
    Down(Partner(r), 202, 125);
    ASSERT_EQ(manip.ResizeZone(), "E");
    MoveTo(252, 125);
    Up(252, 125);
    EXPECT_EQ(r->Width(), 150);
    const QString after = r->GetAttr("previewfile");
    EXPECT_FALSE(after.isEmpty());
    EXPECT_NE(after, before);
    EXPECT_TRUE(doc.item(r->Id()).innerHTML().contains(QFileInfo(after).fileName()));
    // The recorder must stay empty; if it is not, the joined texts explain the failure.
    EXPECT_EQ(messages.count(), 0) << messages.texts().join("\n").toStdString();
}
