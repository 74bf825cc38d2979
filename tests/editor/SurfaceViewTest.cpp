// The real browser view against a hand-made surface document: the page must
// show exactly what the document says, and report events the way the
// editing logic expects them.
#include "editor/ui/SurfaceView.h"
#include "SurfaceViewTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QVariantMap>

#include <csignal>
#include <sys/types.h>

namespace {

// The two elements of one component: the box holds the content, and the partner is the overlay
// that presses resolve to.
struct Boxes {
    TSurfaceElement box;
    TSurfaceElement partner;
};

// Adds a component as the editor lays it out. Box and partner share geometry, z-index, cursor and
// overflow, and the partner is inserted after the box, so at equal z-index it lies on top and
// takes presses. Its solid border starts at width 0, so a test shows it by setting a width, and
// its leader attribute names the box id.
Boxes AddComponent(TSurfaceDocument& doc, const QString& id, int l, int t, int w, int h, int z,
                   const QString& html) {
    Boxes b;
    b.box = doc.createElement("DIV");
    b.partner = doc.createElement("DIV");
    for (TSurfaceElement e : {b.box, b.partner}) {
        e.setPosition("absolute");
        e.setPosLeft(l);
        e.setPosTop(t);
        e.setPosWidth(w);
        e.setPosHeight(h);
        e.setZIndex(z);
        e.setCursor("default");
        e.setOverflow("hidden");
    }
    b.box.setId(id);
    b.box.setClassName("SBCOMPONENT");
    b.box.setInnerHTML(html);
    b.partner.setId("CMP-" + id);
    b.partner.setClassName("COMPARTNER");
    b.partner.setBorderStyle("solid");
    b.partner.setBorderWidth(0);
    b.partner.setBorderColor("#DDA0DD");
    b.partner.setAttribute("leader", id);
    doc.body().insertAdjacentElement(InsertWhere::BeforeEnd, b.box);
    doc.body().insertAdjacentElement(InsertWhere::BeforeEnd, b.partner);
    return b;
}

// The live state of one element of the page, by its number.
QVariantMap LiveElement(QWebEngineView* view, quint64 key) {
    // Reads the page through its own element index by key, not by id. left and top add the scroll
    // offsets so they compare with the document's page offsets, and parentKey reads the key stored
    // on the parent. A missing element gives null, which converts to an empty map.
    return RunScript(view, QString(R"JS((function(){
        var e = window.__surfaceElement(%1);
        if (!e) return null;
        var s = document.scrollingElement, r = e.getBoundingClientRect(), c = getComputedStyle(e);
        return {left: Math.round(r.left + s.scrollLeft), top: Math.round(r.top + s.scrollTop),
                width: Math.round(r.width), height: Math.round(r.height),
                zIndex: c.zIndex, borderStyle: c.borderTopStyle, borderWidth: c.borderTopWidth,
                background: c.backgroundColor, id: e.id, className: e.className,
                html: e.innerHTML, leader: e.getAttribute("leader"), boxSizing: c.boxSizing,
                parentKey: e.parentNode && e.parentNode.__qk};
    })())JS")
                               .arg(key))
        .toMap();
}

// A single document and view serve every test of the suite. SetUp clears only the body markup and
// the event list, so a test that changes body properties or style sheets resets them itself, as
// the snapshot and lost-page tests do.
class SurfaceViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        doc = new TSurfaceDocument;
        view = new TSurfaceView(doc, TSurfaceView::HostPagePath(ShippedDataDir()));
        view->resize(800, 600);
        view->show();
        // Every page event of the suite lands in this one list; each test reads only past the
        // index it noted before acting.
        QObject::connect(doc, &TSurfaceDocument::surfaceEvent,
                         [](const TSurfaceEvent& e) { events.push_back(e); });
        view->loadBlank();
        // Failing here aborts the suite set-up, since no test can run without a complete page.
        ASSERT_TRUE(view->waitUntilComplete());
    }
    static void TearDownTestSuite() {
        delete view;
        delete doc;
        view = nullptr;
        doc = nullptr;
    }
    void SetUp() override {
        // Waits first in case the previous test left the page reloading, as the lost-page test
        // does, before the body is cleared.
        ASSERT_TRUE(view->waitUntilComplete());
        doc->body().setInnerHTML("");
        events.clear();
    }

    // The last event of a type that has arrived, waiting for it.
    static TSurfaceEvent WaitForEvent(SurfaceEventType type, size_t from) {
        // Scans from the caller's index on each poll and keeps the last match, so repeated events
        // of one type yield the newest; if none arrives within the limit the expectation fails and
        // a default event is returned.
        TSurfaceEvent found;
        bool seen = false;
        PumpUntil(
            [&] {
                for (size_t i = from; i < events.size(); ++i)
                    if (events[i].type == type) {
                        found = events[i];
                        seen = true;
                    }
                return seen;
            },
            10000);
        EXPECT_TRUE(seen) << SurfaceEventTypeName(type).toStdString();
        return found;
    }

    static inline TSurfaceDocument* doc = nullptr;
    static inline TSurfaceView* view = nullptr;
    static inline std::vector<TSurfaceEvent> events;
};

} // namespace

TEST_F(SurfaceViewTest, PageShowsWhatTheDocumentSays) {
    EXPECT_EQ(doc->body().style("margin"), "0");
    // A 1 by 1 span at top 3000 makes the page scrollable, so the scroll height check below
    // compares a value other than the client height.
    TSurfaceElement extender = doc->createElement("SPAN");
    extender.setPosition("absolute");
    extender.setPosLeft(1);
    extender.setPosTop(3000);
    extender.setPosWidth(1);
    extender.setPosHeight(1);
    doc->body().insertAdjacentElement(InsertWhere::BeforeEnd, extender);
    Boxes text = AddComponent(*doc, "text1", 50, 60, 150, 90, 2, "<p>Hello <b>there</b></p>");
    text.box.setBorderWidth(2);
    text.box.setBorderStyle("double");
    text.box.setBorderColor("#ff0000");
    text.box.setBackgroundColor("#00ff00");
    // shape1 sits at top 2500, below the first 600 pixels, so its live box is checked in page
    // coordinates.
    Boxes shape = AddComponent(*doc, "shape1", 100, 2500, 200, 100, 1, "");
    shape.partner.setAttribute("locked", "true");
    shape.partner.setBorderWidth(2); // selected
    doc->setBodyProperty(BodyProperty::BgColor, "#ffffe0");
    // Waits until the page has applied every queued batch, so the reads below see the document's
    // state.
    ASSERT_TRUE(view->waitUntilApplied());

    // Each element's live box must equal the document's own computed offsets; parentKey 1 is the
    // body's key.
    for (TSurfaceElement e : {extender, text.box, text.partner, shape.box, shape.partner}) {
        const QVariantMap live = LiveElement(view, e.key());
        ASSERT_FALSE(live.isEmpty()) << e.id().toStdString();
        SCOPED_TRACE(e.id().toStdString());
        EXPECT_EQ(live["left"].toInt(), e.offsetLeft());
        EXPECT_EQ(live["top"].toInt(), e.offsetTop());
        EXPECT_EQ(live["width"].toInt(), e.offsetWidth());
        EXPECT_EQ(live["height"].toInt(), e.offsetHeight());
        EXPECT_EQ(live["id"].toString(), e.id());
        EXPECT_EQ(live["className"].toString(), e.className());
        EXPECT_EQ(live["html"].toString(), e.innerHTML());
        EXPECT_EQ(live["parentKey"].toULongLong(), 1u);
        // The extender sets no z-index and only partners carry a leader, so those checks apply
        // only where the document has a value.
        if (!e.style("z-index").isEmpty()) {
            EXPECT_EQ(live["zIndex"].toString(), e.style("z-index"));
        }
        if (!e.getAttribute("leader").isNull()) {
            EXPECT_EQ(live["leader"].toString(), e.getAttribute("leader"));
        }
    }
    const QVariantMap box = LiveElement(view, text.box.key());
    EXPECT_EQ(box["borderStyle"].toString(), "double");
    EXPECT_EQ(box["borderWidth"].toString(), "2px");
    EXPECT_EQ(box["background"].toString(), "rgb(0, 255, 0)");
    // The page draws both box and partner as border-box, so borders stay inside their boxes.
    EXPECT_EQ(LiveElement(view, text.partner.key())["boxSizing"].toString(), "border-box");
    EXPECT_EQ(LiveElement(view, text.box.key())["boxSizing"].toString(), "border-box");
    EXPECT_EQ(RunScript(view, "document.body.getAttribute('bgcolor')").toString(), "#ffffe0");
    EXPECT_EQ(RunScript(view, "document.scrollingElement.scrollHeight").toInt(),
              doc->scrollHeight());
    EXPECT_EQ(RunScript(view, "document.scrollingElement.clientWidth").toInt(), doc->clientWidth());

    // A second batch moves one box.
    text.box.setPosLeft(300);
    text.box.setPosTop(40);
    text.partner.removeNode();
    ASSERT_TRUE(view->waitUntilApplied());
    const QVariantMap moved = LiveElement(view, text.box.key());
    EXPECT_EQ(moved["left"].toInt(), 300);
    EXPECT_EQ(moved["top"].toInt(), 40);
    EXPECT_TRUE(RunScript(view, "document.getElementById('CMP-text1') === null").toBool());
}

TEST_F(SurfaceViewTest, MousePressesArriveOnThePartnerWithPageCoordinates) {
    TSurfaceElement extender = doc->createElement("SPAN");
    extender.setPosition("absolute");
    extender.setPosTop(3000);
    extender.setPosWidth(1);
    extender.setPosHeight(1);
    doc->body().insertAdjacentElement(InsertWhere::BeforeEnd, extender);
    // The component box's border lies inside its box, as in the published
    // page: a press on it is a press on the partner, one just past it on the
    // page.
    Boxes text = AddComponent(*doc, "text1", 50, 60, 150, 90, 0, "<a href='page2.html'>go</a>");
    text.box.setBorderStyle("solid");
    text.box.setBorderWidth(6);
    Boxes low = AddComponent(*doc, "shape1", 100, 2500, 200, 100, 1, "");
    ASSERT_TRUE(view->waitUntilApplied());

    struct Case {
        QPoint client;
        TSurfaceElement target;
    } cases[] = {
        {{60, 70}, text.partner},   // on the partner
        {{197, 100}, text.partner}, // on the component box's right border
        {{203, 100}, doc->body()},  // just past it
        {{400, 400}, doc->body()},  // empty page
    };
    // Each press is released and both events are awaited before the next case, so the events of
    // two cases never mix. With the page unscrolled, page and client coordinates match.
    for (const Case& c : cases) {
        const size_t from = events.size();
        PressMouse(view, c.client, Qt::LeftButton);
        const TSurfaceEvent e = WaitForEvent(SurfaceEventType::MouseDown, from);
        ReleaseMouse(view, c.client, Qt::LeftButton);
        WaitForEvent(SurfaceEventType::MouseUp, from);
        EXPECT_EQ(e.target, c.target) << c.client.x() << "," << c.client.y();
        EXPECT_EQ(e.pageX, c.client.x());
        EXPECT_EQ(e.pageY, c.client.y());
        // Button 1 is the left press; the right press below reports 2.
        EXPECT_EQ(e.button, 1);
    }

    // After scrolling the lower box into view, client points are offset.
    low.partner.scrollIntoView();
    ASSERT_TRUE(view->waitUntilApplied());
    const int scrollTop = RunScript(view, "document.scrollingElement.scrollTop").toInt();
    EXPECT_GT(scrollTop, 1900);
    EXPECT_EQ(doc->scrollTop(), scrollTop);
    // Client y of 2500 - scrollTop + 10 lies 10 pixels into the partner, so the page y must come
    // back as 2510.
    const QPoint client(150, 2500 - scrollTop + 10);
    const size_t from = events.size();
    PressMouse(view, client, Qt::RightButton, Qt::ShiftModifier);
    const TSurfaceEvent e = WaitForEvent(SurfaceEventType::MouseDown, from);
    ReleaseMouse(view, client, Qt::RightButton);
    EXPECT_EQ(e.target, low.partner);
    EXPECT_EQ(e.pageX, 150);
    EXPECT_EQ(e.pageY, 2510);
    EXPECT_EQ(e.button, 2);
    EXPECT_TRUE(e.shiftKey);
    // A press leaves the scroll offset the document holds unchanged.
    EXPECT_EQ(doc->scrollTop(), scrollTop);
    // The right press also raises a context menu event.
    WaitForEvent(SurfaceEventType::ContextMenu, from);
    low.partner.removeNode();
    ASSERT_TRUE(view->waitUntilApplied());
}

TEST_F(SurfaceViewTest, LinksAndNewWindowsGoNowhere) {
    Boxes text = AddComponent(*doc, "text1", 0, 0, 300, 100, 0,
                              "<a id='lnk' href='page2.html' target='_blank'>go</a>");
    ASSERT_TRUE(view->waitUntilApplied());
    const QUrl before = view->url();
    const int refused = view->surfacePage()->refusedNavigations();
    // Three navigation attempts: a link click with a new-window target, window.open and a location
    // change; the final 1 gives the script a plain result.
    RunScript(view, "document.getElementById('lnk').click(); window.open('page3.html'); "
                    "location.href = 'page4.html'; 1");
    // Each refusal bumps the page's counter, so reaching three means all three attempts were seen.
    PumpUntil([&] { return view->surfacePage()->refusedNavigations() >= refused + 3; }, 10000);
    EXPECT_GE(view->surfacePage()->refusedNavigations(), refused + 3);
    // A further pause gives any late navigation time to show before the URL is compared.
    PumpEvents(200);
    EXPECT_EQ(view->url(), before);
    EXPECT_TRUE(view->isComplete());
    // The page was not replaced, because the component is still found by key.
    EXPECT_FALSE(LiveElement(view, text.box.key()).isEmpty());
}

// Component markup comes from site files, which may come from anyone: its
// handlers, script addresses and frames never run in the editor's page.
TEST_F(SurfaceViewTest, MarkupOfASiteRunsNoScriptOnTheSurface) {
    // The probe list lives on the surface page; any handler from the markup that runs pushes its
    // name into it.
    RunScript(view, "window.__ran = []; 1");
    const QString html =
        "<img id='probe' src='no-such-picture.png' onerror='window.__ran.push(\"onerror\")'>"
        "<a id='jslink' href='javascript:window.__ran.push(\"link\")'>go</a>"
        "<svg onload='window.__ran.push(\"svg\")'></svg>"
        "<iframe srcdoc='<script>parent.__ran.push(\"frame\")</script>'></iframe>"
        "<object data='data:text/html,<script>parent.__ran.push(\"object\")</script>'></object>";
    Boxes text = AddComponent(*doc, "text1", 0, 0, 300, 200, 0, html);
    ASSERT_TRUE(view->waitUntilApplied());
    // The broken picture is complete once its error has been raised.
    ASSERT_TRUE(PumpUntil(
        [] { return RunScript(view, "document.getElementById('probe').complete").toBool(); },
        10000));
    // The javascript: link is clicked directly, because a click is what would run it.
    RunScript(view, "document.getElementById('jslink').click(); 1");
    PumpEvents(300);
    // An empty list means none of the five sources ran.
    EXPECT_EQ(RunScript(view, "window.__ran.join(',')").toString(), "");

    // The surface's own script still answers: a press comes back as before.
    const size_t from = events.size();
    PressMouse(view, QPoint(150, 150), Qt::LeftButton);
    ReleaseMouse(view, QPoint(150, 150), Qt::LeftButton);
    const TSurfaceEvent down = WaitForEvent(SurfaceEventType::MouseDown, from);
    // 150,150 lies inside the 300 by 200 component, so the press resolves to its partner.
    EXPECT_EQ(down.target.id(), "CMP-text1");
    EXPECT_FALSE(LiveElement(view, text.box.key()).isEmpty());
}

TEST_F(SurfaceViewTest, KeysDropsAndStyleSheetsReachTheEditor) {
    Boxes text = AddComponent(*doc, "text1", 0, 0, 300, 100, 0, "<a href='x'>link</a>");
    const int sheet = doc->createStyleSheet();
    doc->setStyleSheetText(sheet, "a:link { color: #ff0000 }");
    ASSERT_TRUE(view->waitUntilApplied());
    // The page's sheet count matches the document's, with the host sheet included.
    EXPECT_EQ(RunScript(view, "document.styleSheets.length").toInt(), doc->styleSheetCount());
    EXPECT_EQ(RunScript(view, "getComputedStyle(document.querySelector('a')).color").toString(),
              "rgb(255, 0, 0)");
    doc->setStyleSheetText(sheet, "");
    ASSERT_TRUE(view->waitUntilApplied());
    // Empty text leaves sheet 1 in place with no rules; the sheet is not removed.
    EXPECT_EQ(RunScript(view, "document.styleSheets[1].cssRules.length").toInt(), 0);

    view->setFocus();
    // Key and drop events go to the focus proxy, the widget that takes input for the web view.
    QWidget* target = view->focusProxy();
    ASSERT_NE(target, nullptr);
    const size_t from = events.size();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::sendEvent(target, &release);
    const TSurfaceEvent down = WaitForEvent(SurfaceEventType::KeyDown, from);
    // 46 is the DOM key code of Delete, and the Control modifier arrives as ctrlKey.
    EXPECT_EQ(down.keyCode, 46);
    EXPECT_TRUE(down.ctrlKey);
    EXPECT_EQ(WaitForEvent(SurfaceEventType::KeyUp, from).keyCode, 46);

    QStringList dropped;
    QPoint droppedAt;
    auto connection = QObject::connect(view, &TSurfaceView::filesDropped,
                                       [&](const QStringList& paths, const QPoint& pos) {
                                           dropped = paths;
                                           droppedAt = pos;
                                       });
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/a picture.png")});
    // The drag must be accepted on enter for the drop to follow.
    QDragEnterEvent enter(QPoint(30, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(30, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Disconnects before the locals captured by reference go out of scope.
    QObject::disconnect(connection);
    EXPECT_EQ(dropped, QStringList{"/tmp/a picture.png"});
    EXPECT_EQ(droppedAt, QPoint(30, 40));
    // The dropped file is only reported, not opened: the view stays on the host page.
    EXPECT_EQ(view->url().toLocalFile(), TSurfaceView::HostPagePath(ShippedDataDir()));
    EXPECT_FALSE(LiveElement(view, text.box.key()).isEmpty());
}

// Text written with the published pages' classes looks on the surface as it
// does in the pages: the base style sheet is part of the host page's sheet 0,
// which link styles never replace.
TEST_F(SurfaceViewTest, TextUsesThePagesBaseStyleSheet) {
    // No sheet of its own is given, so the fonts checked below come from the base rules in sheet
    // 0.
    AddComponent(*doc, "text1", 0, 0, 300, 100, 0,
                 "<div id='plain' class='qlvd'>plain <span id='big' class='ws14'>big</span></div>");
    ASSERT_TRUE(view->waitUntilApplied());
    EXPECT_TRUE(RunScript(view, "getComputedStyle(document.getElementById('plain')).fontFamily")
                    .toString()
                    .startsWith("Arial"));
    EXPECT_EQ(
        RunScript(view, "getComputedStyle(document.getElementById('plain')).fontSize").toString(),
        "13px");
    EXPECT_EQ(
        RunScript(view, "getComputedStyle(document.getElementById('big')).fontSize").toString(),
        "19px");
}

TEST_F(SurfaceViewTest, SnapshotViewDrawsACopyOfTheBody) {
    Boxes green = AddComponent(*doc, "shape1", 20, 30, 100, 50, 0, "");
    green.box.setBackgroundColor("#00ff00");
    doc->setBodyProperty(BodyProperty::BgColor, "#0000ff");
    // A separate view draws the document into an image of the requested size; the shared view is
    // not used for this.
    TSurfaceSnapshotView snapshots(TSurfaceView::HostPagePath(ShippedDataDir()));
    const QImage image = snapshots.draw(*doc, 300, 200);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(300, 200));
    // 60,50 lies inside the green box (x 20 to 120, y 30 to 80); 250,150 and 19,29, one pixel up
    // and left of the box's corner, show the blue body.
    EXPECT_EQ(image.pixelColor(60, 50), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(250, 150), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(19, 29), QColor(0, 0, 255));
    // The shared document keeps body properties across tests, so the colour is cleared here.
    doc->setBodyProperty(BodyProperty::BgColor, "");
}

TEST_F(SurfaceViewTest, APageTheEngineLostIsShownAgainFromTheDocument) {
    TSurfaceElement extender = doc->createElement("SPAN");
    extender.setPosition("absolute");
    extender.setPosTop(3000);
    extender.setPosWidth(1);
    extender.setPosHeight(1);
    doc->body().insertAdjacentElement(InsertWhere::BeforeEnd, extender);
    Boxes text = AddComponent(*doc, "text1", 40, 50, 150, 90, 3, "<a href=\"x\">Hello</a>");
    text.box.setBackgroundColor("#00ff00");
    // An attribute and a visible border on the partner are set so the rebuild can be checked to
    // carry them.
    text.partner.setAttribute("selstate", "true");
    text.partner.setBorderWidth(2);
    doc->setBodyProperty(BodyProperty::BgColor, "#ffffe0");
    const int sheet = doc->createStyleSheet();
    doc->setStyleSheetText(sheet, "a:link { color: #ff0000 }");
    ASSERT_TRUE(view->waitUntilApplied());

    bool restored = false;
    auto connection =
        QObject::connect(view, &TSurfaceView::surfaceRestored, [&] { restored = true; });
    // Killing the renderer process makes the engine lose the page; the view must notice this and
    // rebuild the page from the document.
    const qint64 pid = view->page()->renderProcessPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
    // Waiting for incomplete ensures the loss has been seen before the edits below are made.
    ASSERT_TRUE(PumpUntil([&] { return !view->isComplete(); }, 10000));
    // A change made while the page is gone is not lost with it.
    text.box.setPosLeft(70);
    text.partner.setPosLeft(70);
    // surfaceRestored fires once the new page holds the document again; the long limit leaves time
    // to start a renderer.
    ASSERT_TRUE(PumpUntil([&] { return restored; }, 60000));
    QObject::disconnect(connection);
    ASSERT_TRUE(view->waitUntilApplied());

    // Each element's live box again equals the document's, now including the left of 70 written
    // while the page was gone.
    for (TSurfaceElement e : {extender, text.box, text.partner}) {
        SCOPED_TRACE(e.id().toStdString());
        const QVariantMap live = LiveElement(view, e.key());
        ASSERT_FALSE(live.isEmpty());
        EXPECT_EQ(live["left"].toInt(), e.offsetLeft());
        EXPECT_EQ(live["top"].toInt(), e.offsetTop());
        EXPECT_EQ(live["width"].toInt(), e.offsetWidth());
        EXPECT_EQ(live["height"].toInt(), e.offsetHeight());
        EXPECT_EQ(live["html"].toString(), e.innerHTML());
        EXPECT_EQ(live["parentKey"].toULongLong(), 1u);
    }
    EXPECT_EQ(LiveElement(view, text.box.key())["left"].toInt(), 70);
    EXPECT_EQ(LiveElement(view, text.box.key())["background"].toString(), "rgb(0, 255, 0)");
    EXPECT_EQ(LiveElement(view, text.partner.key())["zIndex"].toString(), "3");
    EXPECT_EQ(
        RunScript(view, "document.getElementById('CMP-text1').getAttribute('selstate')").toString(),
        "true");
    EXPECT_EQ(RunScript(view, "document.body.getAttribute('bgcolor')").toString(), "#ffffe0");
    // The margin set as 0 reads back from the live body style as 0px.
    EXPECT_EQ(RunScript(view, "document.body.style.margin").toString(), "0px");
    EXPECT_EQ(RunScript(view, "document.styleSheets.length").toInt(), doc->styleSheetCount());
    EXPECT_EQ(RunScript(view, "getComputedStyle(document.querySelector('a')).color").toString(),
              "rgb(255, 0, 0)");

    // The new page reports its events as the old one did.
    const size_t from = events.size();
    PressMouse(view, QPoint(100, 80), Qt::LeftButton);
    const TSurfaceEvent down = WaitForEvent(SurfaceEventType::MouseDown, from);
    ReleaseMouse(view, QPoint(100, 80), Qt::LeftButton);
    // 100,80 falls inside the partner after its move, which spans x 70 to 220 and y 50 to 140.
    EXPECT_EQ(down.target, text.partner);
    EXPECT_EQ(down.pageX, 100);
    // The sheet and the body colour are reset for the tests that follow on the shared document.
    doc->setStyleSheetText(sheet, "");
    doc->setBodyProperty(BodyProperty::BgColor, "");
}
