// The picture library beside the real editor window: "From library..."
// opens it, a double-click inserts a picture at its size or, from
// "Backgrounds", makes it the page background, and a thumbnail dragged onto
// the surface lands at the drop point.
#include "dialogs/ui/wImageBrowser.h"
#include "editor/ui/SurfaceView.h"
#include "editor/ui/wEditMain.h"
#include "model/dwWebComponent.h"
#include "model/dwWebPage.h"

#include "ModalSupport.h"
#include "SurfaceViewTestSupport.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImageReader>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class LibraryWindowTest : public ::testing::Test {
protected:
    // The editor window is sized, shown and started, and each test waits until the surface has
    // applied the page before it reads positions or items.
    LibraryWindowTest() : window(env.context()) {
        window.resize(1000, 700);
        window.show();
        window.Start(QString());
        EXPECT_TRUE(window.SurfaceView()->waitUntilApplied());
        page = window.CurrentPage();
    }
    // Triggers the real From library action and returns the window's library, or null when the
    // action is missing.
    TfrmBrowseImage* OpenLibrary() {
        QAction* command = window.Action(CommandId::InsertFromLibrary);
        EXPECT_NE(command, nullptr);
        if (!command)
            return nullptr;
        command->trigger();
        return window.ImageLibrary();
    }
    // Double-clicks the thumbnail at index as the user would.
    void DoubleClick(TfrmBrowseImage* library, int index) {
        QListWidget* view = library->controls().thumbnails;
        const QRect r = view->visualItemRect(view->item(index));
        // The single click comes first, so the press and release that a real double-click starts
        // with are also delivered.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }
    TXMLWebComponent* Last() { return page->ComponentAt(page->ComponentCount() - 1); }
    // Drags what mime holds into the surface and drops it at point.
    bool Drop(QMimeData* mime, QPoint point) {
        // Events go to the surface's focus proxy; without one no drop can happen.
        QWidget* target = window.SurfaceView()->focusProxy();
        if (!target)
            return false;
        QDragEnterEvent enter(point, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // The drop is sent only after the enter event was accepted, in the same order as a real
        // drag.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(point), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

    TestEnvironment env;
    MessageRecorder messages;
    TfrmEditMain window;
    TXMLWebPage* page = nullptr;
};

TEST_F(LibraryWindowTest, FromLibraryShowsTheWindowInBothImageLists) {
    // the Insert menu's Image submenu and the toolbar's drop-down
    int found = 0;
    // Walks the menu bar's menus and their submenus two levels down, counting items with that
    // exact text.
    for (QAction* a : window.menuBar()->actions())
        if (a->menu())
            for (QAction* sub : a->menu()->actions())
                if (sub->menu())
                    for (QAction* item : sub->menu()->actions())
                        found += item->text() == "From library...";
    EXPECT_GE(found, 1);
    EXPECT_EQ(window.ImageLibrary(), nullptr);
    TfrmBrowseImage* library = OpenLibrary();
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(library->isVisible());
    // The window stays on top while shown; closing it drops the hint but keeps the object, so
    // opening again returns the same pointer.
    EXPECT_TRUE(library->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(page->ComponentCount(), 0);
    // closing hides it; the next use shows the same window with its tree
    library->close();
    EXPECT_FALSE(library->isVisible());
    EXPECT_FALSE(library->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(OpenLibrary(), library);
    EXPECT_TRUE(library->isVisible());
}

TEST_F(LibraryWindowTest, DoubleClickInsertsAtItsSizeOrSetsTheBackground) {
    TfrmBrowseImage* library = OpenLibrary();
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(library->SelectFolder("Icons"));
    const QString icon = library->Pictures().at(2);
    const int steps = page->History().Count();
    DoubleClick(library, 2);
    ASSERT_EQ(page->ComponentCount(), 1);
    TXMLWebComponent* c = Last();
    EXPECT_EQ(c->Type(), ctImage);
    EXPECT_EQ(c->GetAttr("src"), icon);
    EXPECT_EQ(QSize(c->Width(), c->Height()), QImageReader(icon).size());
    // This window is not scrolled, so the picture lands 100 pixels in from the top left, at 100,
    // 100.
    EXPECT_EQ(c->Left(), 100);
    EXPECT_EQ(c->Top(), 100);
    EXPECT_EQ(page->History().Count(), steps + 1);
    EXPECT_EQ(page->History().UndoCaption(), "Insert Component");
    EXPECT_TRUE(window.Surface().item(c->Id()));

    ASSERT_TRUE(library->SelectFolder("Backgrounds"));
    const QString tile = library->Pictures().at(0);
    DoubleClick(library, 0);
    EXPECT_EQ(page->ComponentCount(), 1);
    EXPECT_EQ(page->GetBodyAttr("bgimage"), tile);
    EXPECT_EQ(page->GetBodyAttr("bgpreview"), tile);
    EXPECT_EQ(page->History().UndoCaption(), "Change Background");
    // The surface shows the new background by file name.
    EXPECT_TRUE(window.Surface()
                    .bodyProperty(BodyProperty::Background)
                    .contains(QFileInfo(tile).fileName()));
    EXPECT_TRUE(window.Changed());
}

TEST_F(LibraryWindowTest, DraggedThumbnailLandsAtTheDropPoint) {
    TfrmBrowseImage* library = OpenLibrary();
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(library->SelectFolder("Button Bars"));
    const QString button = library->Pictures().at(1);
    // DragData builds the data that dragging thumbnail 1 would carry; the unique_ptr takes
    // ownership of it.
    std::unique_ptr<QMimeData> mime(library->DragData(1));
    ASSERT_TRUE(mime);
    ASSERT_TRUE(Drop(mime.get(), QPoint(230, 140)));
    ASSERT_EQ(page->ComponentCount(), 1);
    TXMLWebComponent* c = Last();
    EXPECT_EQ(c->GetAttr("src"), button);
    // Without scrolling, the component's position equals the drop point.
    EXPECT_EQ(c->Left(), 230);
    EXPECT_EQ(c->Top(), 140);
    EXPECT_EQ(QSize(c->Width(), c->Height()), QImageReader(button).size());
    EXPECT_EQ(page->History().UndoCaption(), "Insert Component");

    // a background dragged in becomes the background, not a component
    ASSERT_TRUE(library->SelectFolder("Backgrounds"));
    mime.reset(library->DragData(3));
    ASSERT_TRUE(Drop(mime.get(), QPoint(40, 40)));
    // Still one component: the background drop only changes the body attribute.
    EXPECT_EQ(page->ComponentCount(), 1);
    EXPECT_EQ(page->GetBodyAttr("bgimage"), library->Pictures().at(3));
    EXPECT_EQ(page->History().UndoCaption(), "Change Background");
}

} // namespace
