// The surface document without a browser: reads, the batches it sends and
// the page messages it takes in.
#include "editor/cwSurfaceDocument.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QJsonDocument>
#include <QTimer>

namespace {

// Runs one turn of the event loop (the queued flush goes out in it).
void Turn() {
    // Quitting is queued behind work the document has already posted, so one pending flush runs in
    // this turn and nothing later does.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

// Collects every batch and page event the document emits, in emission order, so a test can count
// batches per turn and inspect their ops; the second batch argument is ignored.
struct Recorder {
    explicit Recorder(TSurfaceDocument& doc) {
        QObject::connect(&doc, &TSurfaceDocument::batchReady,
                         [this](const QJsonArray& ops, quint64) { batches.push_back(ops); });
        QObject::connect(&doc, &TSurfaceDocument::surfaceEvent,
                         [this](const TSurfaceEvent& e) { events.push_back(e); });
    }
    std::vector<QJsonArray> batches;
    std::vector<TSurfaceEvent> events;
};

// Compact JSON makes each op comparable as one string; QJsonObject writes keys in sorted order,
// which is why the expected texts list a, c, i, k, s, t, x alphabetically.
QString OpText(const QJsonArray& op) {
    return QString::fromUtf8(QJsonDocument(op).toJson(QJsonDocument::Compact));
}

// Builds a detached, absolutely positioned DIV with the given id and box; it is not yet in the
// tree, so none of these setters queue an op.
TSurfaceElement Box(TSurfaceDocument& doc, const QString& id, int l, int t, int w, int h) {
    TSurfaceElement e = doc.createElement("DIV");
    e.setId(id);
    e.setPosition("absolute");
    e.setPosLeft(l);
    e.setPosTop(t);
    e.setPosWidth(w);
    e.setPosHeight(h);
    return e;
}

// Shapes a page event message the way the document parses it: cx and cy are client coordinates, sl
// and st the body's scroll offsets, cw and ch its client size. Target and source go in as doubles
// because JSON numbers are doubles. Button 1 and shift are fixed so a test can check that they
// come through.
QJsonObject EventMessage(const QString& type, quint64 target, int cx, int cy, int scrollLeft,
                         int scrollTop) {
    QJsonObject m{{"cw", 800},       {"ch", 600}, {"sl", scrollLeft},
                  {"st", scrollTop}, {"ow", 817}, {"oh", 617}};
    return QJsonObject{{"kind", "event"},
                       {"type", type},
                       {"target", double(target)},
                       {"source", double(target)},
                       {"cx", cx},
                       {"cy", cy},
                       {"button", 1},
                       {"shift", true},
                       {"m", m}};
}

} // namespace

TEST(SurfaceDocument, ChangesOfOneTurnGoOutAsOneBatchAndDetachedElementsSendNothing) {
    TSurfaceDocument doc;
    doc.setComplete(true);
    Recorder rec(doc);

    // Everything set before the element is inserted travels in its insertion.
    TSurfaceElement box = Box(doc, "text1", 10, 20, 150, 90);
    box.setClassName("SBCOMPONENT");
    box.setInnerHTML("<b>Hi</b>");
    box.setAttribute("leader", "text1");
    // Zero, because setting properties on a detached element queues nothing; they are carried
    // inside the insertion op instead.
    EXPECT_EQ(doc.pendingOperations(), 0);
    doc.body().insertAdjacentElement(InsertWhere::BeforeEnd, box);
    box.setPosLeft(11);
    box.setPosLeft(12);
    box.setZIndex(3);
    // Four ops: the insertion, both left writes (11 and 12 are queued separately, not merged), and
    // the z-index.
    ASSERT_EQ(doc.pendingOperations(), 4);
    EXPECT_TRUE(rec.batches.empty()); // nothing before the loop turns
    Turn();
    ASSERT_EQ(rec.batches.size(), 1u);
    const QJsonArray ops = rec.batches[0];
    ASSERT_EQ(ops.size(), 4);
    // The insertion op is n, parent key, position, element: parent 1 is the body and 0 is
    // BeforeEnd. Styles stay an ordered name and value list in setting order, and left is still
    // 10px because the later writes follow as their own ops.
    EXPECT_EQ(OpText(ops[0].toArray()),
              QString("[\"n\",1,0,{\"a\":[\"leader\",\"text1\"],\"c\":\"SBCOMPONENT\",\"i\":"
                      "\"text1\",\"k\":%1,\"s\":[\"position\",\"absolute\",\"left\",\"10px\","
                      "\"top\",\"20px\",\"width\",\"150px\",\"height\",\"90px\"],\"t\":\"DIV\","
                      "\"x\":[\"<b>Hi</b>\"]}]")
                  .arg(box.key()));
    EXPECT_EQ(OpText(ops[1].toArray()), QString("[\"s\",%1,\"left\",\"11px\"]").arg(box.key()));
    // ops[2] carries left 12px; only the first and last follow-ups are checked here.
    EXPECT_EQ(OpText(ops[3].toArray()), QString("[\"s\",%1,\"z-index\",\"3\"]").arg(box.key()));

    // Writing the value an element already has sends nothing.
    box.setPosLeft(12);
    box.setAttribute("leader", "text1");
    // Both writes match the stored values, so nothing is queued and the next turn's batch holds
    // only the removal.
    EXPECT_EQ(doc.pendingOperations(), 0);

    // A removed element no longer reaches the page, and comes back whole.
    box.removeNode();
    // A write to a detached element only updates its own state, which is why the next batch holds
    // a single op.
    box.setPosTop(99);
    Turn();
    ASSERT_EQ(rec.batches.size(), 2u);
    EXPECT_EQ(OpText(rec.batches[1][0].toArray()), QString("[\"r\",%1]").arg(box.key()));
    EXPECT_EQ(rec.batches[1].size(), 1);
    // Reinserting sends a fresh full insertion rather than replaying the missed write, so top 99
    // arrives inside the element description.
    doc.body().insertAdjacentElement(InsertWhere::AfterBegin, box);
    Turn();
    ASSERT_EQ(rec.batches.size(), 3u);
    const QJsonArray again = rec.batches[2][0].toArray();
    EXPECT_EQ(again[0].toString(), "n");
    EXPECT_EQ(again[2].toInt(), 1); // afterBegin
    EXPECT_TRUE(OpText(again).contains("\"top\",\"99px\""));
}

TEST(SurfaceDocument, BatchesWaitForTheCompletePageAndAResetDropsThem) {
    TSurfaceDocument doc;
    Recorder rec(doc);
    // The document starts incomplete, so this insertion is held rather than sent.
    doc.body().insertAdjacentElement(InsertWhere::BeforeEnd, Box(doc, "a", 1, 1, 1, 1));
    Turn();
    EXPECT_TRUE(rec.batches.empty());
    // A ready message marks the page complete and takes its metrics (cw gives the client width);
    // the held insertion then goes out on the next turn.
    doc.receiveMessage({{"kind", "ready"}, {"m", QJsonObject{{"cw", 640}, {"ch", 480}}}});
    EXPECT_TRUE(doc.isComplete());
    EXPECT_EQ(doc.clientWidth(), 640);
    Turn();
    ASSERT_EQ(rec.batches.size(), 1u);

    doc.body().insertAdjacentElement(InsertWhere::BeforeEnd, Box(doc, "b", 1, 1, 1, 1));
    // reset discards the queued insertion of b together with the tree and marks the page
    // incomplete again, so no second batch appears.
    doc.reset();
    Turn();
    EXPECT_EQ(rec.batches.size(), 1u);
    EXPECT_FALSE(doc.isComplete());
    EXPECT_TRUE(doc.item("a").isNull());
    EXPECT_TRUE(doc.body().innerHTML().isEmpty());
    // Only the host sheet at index 0 survives a reset.
    EXPECT_EQ(doc.styleSheetCount(), 1);
}

TEST(SurfaceDocument, LookUpsFollowTheTreeAndIds) {
    TSurfaceDocument doc;
    TSurfaceElement body = doc.body();
    TSurfaceElement a = Box(doc, "text1", 0, 0, 10, 10);
    // CMP-text1 differs from text1 only by a prefix, which checks that look-up matches whole ids.
    TSurfaceElement pa = Box(doc, "CMP-text1", 0, 0, 10, 10);
    TSurfaceElement s = doc.createElement("span");
    EXPECT_EQ(s.tagName(), "SPAN");
    body.insertAdjacentElement(InsertWhere::BeforeEnd, a);
    body.insertAdjacentElement(InsertWhere::BeforeEnd, pa);
    // AfterBegin puts the span first among the body's children.
    body.insertAdjacentElement(InsertWhere::AfterBegin, s);
    EXPECT_EQ(doc.item("text1"), a);
    EXPECT_EQ(doc.item("CMP-text1"), pa);
    EXPECT_TRUE(doc.item("TEXT1").isNull()); // ids are exact
    EXPECT_EQ(a.parentElement(), body);
    EXPECT_TRUE(body.parentElement().isNull());

    // Tag look-up ignores case (div finds DIV elements) and returns elements in document order, a
    // then pa; the SPAN is not included.
    std::vector<TSurfaceElement> divs = doc.tags("div");
    ASSERT_EQ(divs.size(), 2u);
    EXPECT_EQ(divs[0], a);
    EXPECT_EQ(divs[1], pa);
    EXPECT_EQ(body.children().front(), s);

    // Renaming moves the look-up; a detached element is not found.
    a.setId("text2");
    EXPECT_TRUE(doc.item("text1").isNull());
    EXPECT_EQ(doc.item("text2"), a);
    pa.removeNode();
    EXPECT_TRUE(doc.item("CMP-text1").isNull());
    EXPECT_FALSE(pa.isAttached());
    // A detached element is also gone from the key index, and the look-up yields a null handle.
    EXPECT_EQ(doc.elementByKey(pa.key()), TSurfaceElement());

    // Two elements with one id: the first in document order.
    TSurfaceElement twin = Box(doc, "text2", 5, 5, 5, 5);
    // The twin goes in before a, so document order makes it the first match for text2.
    body.insertAdjacentElement(InsertWhere::AfterBegin, twin);
    EXPECT_EQ(doc.item("text2"), twin);

    // Clearing the body's markup drops every element in it.
    body.setInnerHTML("");
    EXPECT_TRUE(doc.item("text2").isNull());
    EXPECT_TRUE(doc.tags("DIV").empty());
    EXPECT_FALSE(a.isAttached());
    EXPECT_TRUE(a.parentElement().isNull());
    // Only the body is still counted after its markup is cleared.
    EXPECT_EQ(doc.elementCount(), 1); // the body
}

TEST(SurfaceDocument, MarkupOfTheBodyIsTheMarkupOfItsElements) {
    TSurfaceDocument doc;
    // The id holds a double quote, to check that it is escaped as &quot; in the markup.
    TSurfaceElement box = Box(doc, "t\"1", 1, 2, 3, 4);
    box.setClassName("SBCOMPONENT");
    box.setInnerHTML("a<i>b</i>");
    // Attribute names are stored in lower case: written as Leader, then read and serialized as
    // leader, with the ampersand escaped as &amp;.
    box.setAttribute("Leader", "x&y");
    // Raw markup set on the body stays ahead of elements inserted after it.
    doc.body().setInnerHTML("<p>raw</p>");
    doc.body().insertAdjacentElement(InsertWhere::BeforeEnd, box);
    EXPECT_EQ(box.getAttribute("leader"), "x&y"); // names ignore case
    // Styles are written as name: value; pairs in setting order, after id and class and before the
    // other attributes.
    EXPECT_EQ(doc.body().innerHTML(),
              "<p>raw</p><div id=\"t&quot;1\" class=\"SBCOMPONENT\" style=\"position: absolute; "
              "left: 1px; top: 2px; width: 3px; height: 4px;\" leader=\"x&amp;y\">a<i>b</i></div>");
    EXPECT_EQ(box.innerHTML(), "a<i>b</i>");
}

TEST(SurfaceDocument, BoxSizesAndTheBodyScrollSizesComeFromTheStyles) {
    TSurfaceDocument doc;
    // Client size is 800 by 600 and the scroll offsets are 0; with an empty body the scroll height
    // equals the client height.
    doc.setMetrics({800, 600, 0, 0, 817, 617});
    TSurfaceElement body = doc.body();
    EXPECT_EQ(doc.scrollHeight(), 600);

    TSurfaceElement extender = doc.createElement("SPAN");
    extender.setPosition("absolute");
    extender.setPosLeft(1);
    extender.setPosTop(3000);
    extender.setPosWidth(1);
    extender.setPosHeight(1);
    body.insertAdjacentElement(InsertWhere::BeforeEnd, extender);
    // The extender's bottom edge is 3000 + 1 = 3001, while its right edge is only 2, so the scroll
    // width stays at the client width of 800.
    EXPECT_EQ(doc.scrollHeight(), 3001);
    EXPECT_EQ(doc.scrollWidth(), 800);

    // A border adds to the box unless its sizing includes it; a border
    // width without a style draws nothing.
    TSurfaceElement box = Box(doc, "b", 900, 10, 100, 50);
    box.setBorderWidth(3);
    EXPECT_EQ(box.offsetWidth(), 100);
    box.setBorderStyle("solid");
    // With a solid style each side adds 3: 100 + 2*3 = 106 wide and 50 + 6 = 56 high.
    EXPECT_EQ(box.offsetWidth(), 106);
    EXPECT_EQ(box.offsetHeight(), 56);
    box.setStyle("box-sizing", "border-box");
    EXPECT_EQ(box.offsetWidth(), 100);
    // The host sheet draws a partner box's frame, and a component's border,
    // inside the box, as the published page does.
    for (const char* cls : {"COMPARTNER", "SBCOMPONENT"}) {
        TSurfaceElement inside = Box(doc, "CMP-b", 900, 10, 100, 50);
        inside.setClassName(cls);
        inside.setBorderStyle("solid");
        inside.setBorderWidth(2);
        EXPECT_EQ(inside.offsetWidth(), 100) << cls;
        EXPECT_EQ(inside.offsetHeight(), 50) << cls;
    }
    // The box is inserted while it still has border-box sizing, so its right edge is 900 + 100 =
    // 1000, and that sets the scroll width.
    body.insertAdjacentElement(InsertWhere::BeforeEnd, box);
    EXPECT_EQ(doc.scrollWidth(), 1000);
    box.setBorderStyle("none");
    box.setStyle("box-sizing", "");
    // With no border style and no sizing the border no longer counts, and the width is back to
    // 100.
    EXPECT_EQ(box.offsetWidth(), 100);

    // Elements inside a box are clipped by it and add nothing.
    TSurfaceElement inner = Box(doc, "i", 5000, 5000, 10, 10);
    box.insertAdjacentElement(InsertWhere::BeforeEnd, inner);
    EXPECT_EQ(doc.scrollWidth(), 1000);
    EXPECT_EQ(doc.scrollHeight(), 3001);

    // Values that are not plain pixels read as their leading number.
    box.setStyle("width", "auto");
    // auto has no leading number and reads as 0; -12px keeps its sign.
    EXPECT_EQ(box.posWidth(), 0);
    box.setStyle("left", "-12px");
    EXPECT_EQ(box.posLeft(), -12);
}

TEST(SurfaceDocument, ScrollIntoViewMovesTheOffsetsByTheLeastAmount) {
    TSurfaceDocument doc;
    doc.setMetrics({800, 600, 0, 0, 817, 617});
    TSurfaceElement low = Box(doc, "low", 10, 2000, 100, 100);
    TSurfaceElement high = Box(doc, "high", 10, 300, 100, 100);
    doc.body().insertAdjacentElement(InsertWhere::BeforeEnd, low);
    doc.body().insertAdjacentElement(InsertWhere::BeforeEnd, high);
    low.scrollIntoView();
    // low spans 2000 to 2100, so showing its bottom in a client 600 high moves the top offset to
    // 2100 - 600 = 1500.
    EXPECT_EQ(doc.scrollTop(), 2100 - 600);
    // It is already fully visible, so a second call leaves 1500 unchanged.
    low.scrollIntoView();
    EXPECT_EQ(doc.scrollTop(), 1500);
    // high starts at 300, above the view, so the offset moves up only as far as its top edge; the
    // horizontal offset stays 0 because x 10 to 110 fits within 800.
    high.scrollIntoView();
    EXPECT_EQ(doc.scrollTop(), 300);
    EXPECT_EQ(doc.scrollLeft(), 0);
}

TEST(SurfaceDocument, StyleSheetsCountRulesAndKeepTheHostSheet) {
    TSurfaceDocument doc;
    doc.setComplete(true);
    Recorder rec(doc);
    // A new document holds a single sheet, the host's, with one rule; rewriting it throws
    // out_of_range.
    ASSERT_EQ(doc.styleSheetCount(), 1);
    EXPECT_EQ(doc.ruleCount(0), 1);
    EXPECT_THROW(doc.setStyleSheetText(0, "a{}"), std::out_of_range);
    const int i = doc.createStyleSheet();
    EXPECT_EQ(i, 1);
    // Braces inside the comment and inside the quoted content are not counted, so the text holds
    // two rules.
    doc.setStyleSheetText(i, "a.x:link { color: red } /* } */ a.x:hover { content: \"}\" }");
    EXPECT_EQ(doc.ruleCount(i), 2);
    // removeRule drops the first rule; the comment in front of the second rule is kept with that
    // rule.
    doc.removeRule(i);
    EXPECT_EQ(doc.styleSheetText(i), "/* } */ a.x:hover { content: \"}\" }");
    doc.removeRule(i);
    EXPECT_EQ(doc.ruleCount(i), 0);
    // Removing a rule from an empty sheet throws out_of_range.
    EXPECT_THROW(doc.removeRule(i), std::out_of_range);
    Turn();
    // The sheet changes travel in one batch, each as its own op: ops[0] creates sheet 1 and ops[3]
    // sets its final empty text.
    ASSERT_EQ(rec.batches.size(), 1u);
    EXPECT_EQ(OpText(rec.batches[0][0].toArray()), "[\"sn\"]");
    EXPECT_EQ(OpText(rec.batches[0][3].toArray()), "[\"ss\",1,\"\"]");
}

TEST(SurfaceDocument, MalformedStyleSheetTextIsRefusedAndTheSheetKept) {
    TSurfaceDocument doc;
    doc.setComplete(true);
    // Each case starts from the same known text, so a refusal can be told apart from an accepted
    // change.
    const int i = doc.createStyleSheet();
    doc.setStyleSheetText(i, "a.old:link{color:#000000;}");
    struct Case {
        const char* css;
        bool good;
    } cases[] = {
        {"", true},
        {"a:link{color:#ff0000;} a:hover{}", true},
        {"@media screen { a:link { color: red } }", true},
        {"a:link{font-family:\"Comic { Sans\";}", true},
        {"/* { */ a:link{color:red}", true},
        {"a.x{:link{color:#ff0000;}", false}, // a brace in the style's name
        {"a:link{color:red;}} body{display:none}", false},
        {"{color:red}", false},
        {"a:link{color:red} /* left open", false},
        {"a:link{font-family:\"open}", false},
        {"a:link{content:\"\\\"}\"}", true},             // an escaped quote inside a string
        {"a:link{content:\"a\\\nb\"}", true},            // an escaped line break
        {"a:link{font-family:\"Comic\nSans\";}", false}, // a string past its line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.css);
        if (c.good) {
            EXPECT_NO_THROW(doc.setStyleSheetText(i, c.css));
            EXPECT_EQ(doc.styleSheetText(i), c.css);
            // Restores the known text so the next refused case can check that this text was kept.
            doc.setStyleSheetText(i, "a.old:link{color:#000000;}");
        } else {
            // A refused text throws invalid_argument and leaves the previous text in place.
            EXPECT_THROW(doc.setStyleSheetText(i, c.css), std::invalid_argument);
            EXPECT_EQ(doc.styleSheetText(i), "a.old:link{color:#000000;}");
        }
    }
    // The first fault of the text is the one told: here the broken string,
    // not the surplus brace after it.
    try {
        // The string breaks at the line feed before the surplus brace is reached, so the message
        // names the string.
        doc.setStyleSheetText(i, "a{content:\"x\ny\"} }");
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid style sheet text: a string runs past the end of its line");
    }
}

TEST(SurfaceDocument, ResendingRebuildsTheWholePageInOneBatch) {
    TSurfaceDocument doc;
    doc.setComplete(true);
    Recorder rec(doc);
    // Body margin, a body attribute, one element, a second sheet and a capture are all set, so the
    // resend can be checked to carry each kind of state.
    doc.body().setMargin("0");
    doc.setBodyProperty(BodyProperty::BgColor, "#ffffe0");
    TSurfaceElement box = Box(doc, "text1", 10, 20, 30, 40);
    box.setInnerHTML("<b>x</b>");
    doc.body().insertAdjacentElement(InsertWhere::BeforeEnd, box);
    doc.setStyleSheetText(doc.createStyleSheet(), "a:link{color:red}");
    doc.setCapture();
    Turn();
    ASSERT_EQ(rec.batches.size(), 1u);

    box.setPosLeft(11); // queued for the page that is lost
    // resendAll drops the queued left write and releases the capture; the rebuild reads the
    // current state, so left 11 appears inside the body op instead.
    doc.resendAll();
    EXPECT_FALSE(doc.hasCapture());
    Turn();
    ASSERT_EQ(rec.batches.size(), 2u);
    const QJsonArray ops = rec.batches[1];
    // Three ops: the whole body (attributes, styles, children), a new-sheet op and that sheet's
    // text; the host sheet at 0 is not resent.
    ASSERT_EQ(ops.size(), 3);
    EXPECT_EQ(OpText(ops[0].toArray()),
              QString("[\"b\",{\"a\":[\"bgcolor\",\"#ffffe0\"],\"s\":[\"margin\",\"0\"],"
                      "\"x\":[{\"i\":\"text1\",\"k\":%1,\"s\":[\"position\",\"absolute\","
                      "\"left\",\"11px\",\"top\",\"20px\",\"width\",\"30px\",\"height\","
                      "\"40px\"],\"t\":\"DIV\",\"x\":[\"<b>x</b>\"]}]}]")
                  .arg(box.key()));
    EXPECT_EQ(OpText(ops[1].toArray()), "[\"sn\"]");
    EXPECT_EQ(OpText(ops[2].toArray()), "[\"ss\",1,\"a:link{color:red}\"]");
}

TEST(SurfaceDocument, EventsResolveToPartnersOrTheBodyWithPageCoordinates) {
    TSurfaceDocument doc;
    doc.setComplete(true);
    Recorder rec(doc);
    TSurfaceElement box = Box(doc, "text1", 10, 20, 100, 100);
    box.setClassName("SBCOMPONENT");
    TSurfaceElement partner = Box(doc, "CMP-text1", 10, 20, 100, 100);
    partner.setClassName("COMPARTNER");
    doc.body().insertAdjacentElement(InsertWhere::BeforeEnd, box);
    doc.body().insertAdjacentElement(InsertWhere::BeforeEnd, partner);

    // Client point 15,25 with scroll offsets 3,400 gives page point 15 + 3 = 18 and 25 + 400 =
    // 425.
    doc.receiveMessage(EventMessage("mousedown", partner.key(), 15, 25, 3, 400));
    ASSERT_EQ(rec.events.size(), 1u);
    const TSurfaceEvent& e = rec.events[0];
    EXPECT_EQ(e.type, SurfaceEventType::MouseDown);
    EXPECT_EQ(e.target, partner);
    EXPECT_EQ(e.pageX, 18);
    EXPECT_EQ(e.pageY, 425);
    EXPECT_EQ(e.button, 1);
    EXPECT_TRUE(e.shiftKey);
    EXPECT_FALSE(e.ctrlKey);
    EXPECT_EQ(doc.scrollTop(), 400); // the body's offsets came along
    EXPECT_EQ(doc.clientHeight(), 600);

    // A component box is never a target; an element that is gone, or a
    // number the document never gave, lands on the body.
    const struct {
        quint64 key;
        bool removeFirst;
    } cases[] = {{box.key(), false}, {9999, false}, {partner.key(), true}};
    for (const auto& c : cases) {
        if (c.removeFirst)
            partner.removeNode();
        doc.receiveMessage(EventMessage("mousemove", c.key, 1, 1, 0, 0));
        EXPECT_TRUE(rec.events.back().target.isBody()) << c.key;
    }

    // Unknown kinds and types are ignored; nothing arrives before the page is ready.
    const size_t before = rec.events.size();
    // wheel is an unknown event type and gossip an unknown kind; after reset the page is
    // incomplete, so even a valid mousedown is dropped.
    doc.receiveMessage(EventMessage("wheel", 1, 0, 0, 0, 0));
    doc.receiveMessage({{"kind", "gossip"}});
    doc.reset();
    doc.receiveMessage(EventMessage("mousedown", 1, 0, 0, 0, 0));
    EXPECT_EQ(rec.events.size(), before);
}

TEST(SurfaceDocument, HandlesOutliveTheirDocument) {
    // Declared outside the scope so the handle outlives the document that created it.
    TSurfaceElement kept;
    {
        TSurfaceDocument doc;
        kept = Box(doc, "a", 1, 1, 1, 1);
        doc.body().insertAdjacentElement(InsertWhere::BeforeEnd, kept);
    }
    // The write still lands in the handle's own state and reads back, and document() reports null
    // instead of the destroyed document.
    kept.setPosLeft(5); // no document to tell any more
    EXPECT_EQ(kept.posLeft(), 5);
    EXPECT_EQ(kept.document(), nullptr);
}
