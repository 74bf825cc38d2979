// Pictures from the library on a headless editor session: a double-click
// inserts the picture near the visible corner or sets the background, a drop
// of the library's drag data lands where it fell.
#include "editor/LibraryCommands.h"

#include "editor/CommandTable.h"
#include "editor/EditorSession.h"
#include "model/dwWebComponent.h"
#include "model/dwWebPage.h"

#include "TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Editor view that counts requests to show the library, and hands out picked from LibraryPicture
// only while window is true; when window is false it reports no picture.
class LibraryView : public TEditorView {
public:
    void ShowImageLibrary() override { ++shown; }
    bool LibraryPicture(TLibraryPicture& p) const override {
        if (!window)
            return false;
        p = picked;
        return true;
    }
    int shown = 0;
    bool window = false;
    TLibraryPicture picked;
};

class LibraryCommandsTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so env and doc exist before the session is made from
    // them.
    LibraryCommandsTest() : session(doc, env.context()) {
        // The visible area is scrolled 30 across and 250 down, so view positions turn into page
        // positions by adding these amounts.
        doc.setMetrics({800, 600, 30, 250, 817, 617}); // scrolled 30 across, 250 down
        doc.setComplete(true);
        session.SetView(&view);
        session.StartNewSite();
        page = session.CurrentPage();
        picture = env.tempPath("logo.png");
        // A real 64 by 24 file on disk, matching the size the commands are given.
        QImage img(64, 24, QImage::Format_RGB32);
        img.fill(Qt::red);
        EXPECT_TRUE(img.save(picture));
    }
    // The component with the highest index.
    TXMLWebComponent* Last() { return page->ComponentAt(page->ComponentCount() - 1); }

    TestEnvironment env;
    MessageRecorder messages;
    TSurfaceDocument doc;
    LibraryView view;
    TEditorSession session;
    TXMLWebPage* page = nullptr;
    QString picture;
};

TEST_F(LibraryCommandsTest, FromLibraryOnlyShowsTheWindow) {
    // The menu command only asks the view to show the library; nothing is inserted and the page is
    // not marked changed.
    ASSERT_TRUE(RunCommand(CommandId::InsertFromLibrary, session));
    EXPECT_EQ(view.shown, 1);
    EXPECT_EQ(page->ComponentCount(), 0);
    EXPECT_FALSE(session.Changed());
}

TEST_F(LibraryCommandsTest, DoubleClickInsertsAtItsSizeNearTheVisibleCorner) {
    const int steps = page->History().Count();
    ASSERT_TRUE(LibraryPictureCommand(session, {picture, QSize(64, 24), false}));
    ASSERT_EQ(page->ComponentCount(), 1);
    TXMLWebComponent* c = Last();
    EXPECT_EQ(c->Type(), ctImage);
    // Placed 100 pixels in from the visible corner: 30 + 100 = 130 across, 250 + 100 = 350 down.
    EXPECT_EQ(c->Left(), 130);
    EXPECT_EQ(c->Top(), 350);
    EXPECT_EQ(c->Width(), 64);
    EXPECT_EQ(c->Height(), 24);
    // The origin size attributes keep the size that was handed over.
    EXPECT_EQ(c->GetIntAttr("originwidth"), 64);
    EXPECT_EQ(c->GetIntAttr("originheight"), 24);
    EXPECT_EQ(c->GetAttr("src"), picture);
    EXPECT_EQ(c->GetAttr("previewfile"), picture);
    // One undo step is recorded, and the new component is both on the surface and the only
    // selected item.
    EXPECT_EQ(page->History().Count(), steps + 1);
    EXPECT_EQ(page->History().UndoCaption(), "Insert Component");
    EXPECT_TRUE(doc.item(c->Id()));
    ASSERT_EQ(session.Manipulation().Selection().size(), 1u);
    EXPECT_EQ(session.Manipulation().Selection().front().id, c->Id());
}

TEST_F(LibraryCommandsTest, BackgroundPictureBecomesThePageBackgroundOnce) {
    const int steps = page->History().Count();
    ASSERT_TRUE(LibraryPictureCommand(session, {picture, QSize(64, 24), true}));
    EXPECT_EQ(page->ComponentCount(), 0);
    EXPECT_EQ(page->GetBodyAttr("bgimage"), picture);
    EXPECT_EQ(page->GetBodyAttr("bgpreview"), picture);
    // The surface's background property names the file, so the change reaches the rendered page as
    // well.
    EXPECT_TRUE(doc.bodyProperty(BodyProperty::Background).contains("logo.png"));
    EXPECT_EQ(page->History().Count(), steps + 1);
    EXPECT_EQ(page->History().UndoCaption(), "Change Background");
    EXPECT_TRUE(session.Changed());
    // the same picture again changes nothing and records nothing
    EXPECT_FALSE(LibraryPictureCommand(session, {picture, QSize(64, 24), true}));
    EXPECT_EQ(page->History().Count(), steps + 1);
    // undo gives the old background back
    ASSERT_TRUE(RunCommand(CommandId::Undo, session));
    EXPECT_EQ(session.CurrentPage()->GetBodyAttr("bgimage"), "");
}

TEST_F(LibraryCommandsTest, DropUsesThePickedPictureAtTheDropPoint) {
    view.window = true;
    view.picked = {picture, QSize(64, 24), false};
    // The drop point is in view coordinates: 200 + 30 = 230 across, 40 + 250 = 290 down.
    ASSERT_TRUE(DropLibraryPictureCommand(session, LibraryDragData(false), 200, 40));
    ASSERT_EQ(page->ComponentCount(), 1);
    EXPECT_EQ(Last()->Left(), 230);
    EXPECT_EQ(Last()->Top(), 290);
    EXPECT_EQ(Last()->Width(), 64);
    EXPECT_EQ(page->History().UndoCaption(), "Insert Component");

    // the flag of the drag data decides: background
    ASSERT_TRUE(DropLibraryPictureCommand(session, LibraryDragData(true), 5, 5));
    // The count stays at one, because a background drop adds no component.
    EXPECT_EQ(page->ComponentCount(), 1);
    EXPECT_EQ(page->GetBodyAttr("bgimage"), picture);
    EXPECT_EQ(page->History().UndoCaption(), "Change Background");
}

TEST_F(LibraryCommandsTest, DropWithoutWindowOrWithForeignDataDoesNothing) {
    const int steps = page->History().Count();
    // With window false the view offers no picture, so the drop is refused.
    EXPECT_FALSE(DropLibraryPictureCommand(session, LibraryDragData(false), 10, 10));
    view.window = true;
    view.picked = {picture, QSize(64, 24), false};
    // Data with a different first byte, and empty data, are refused even with a picture ready.
    EXPECT_FALSE(DropLibraryPictureCommand(session, QByteArray("\x02\x00\x00", 3), 10, 10));
    EXPECT_FALSE(DropLibraryPictureCommand(session, QByteArray(), 10, 10));
    EXPECT_EQ(page->ComponentCount(), 0);
    // The refused drops add nothing to the page and no history step.
    EXPECT_EQ(page->History().Count(), steps);
}

} // namespace
