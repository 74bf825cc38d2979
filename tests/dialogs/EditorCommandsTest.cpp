// The editor's Page Properties and Settings commands on the real window: the
// dialog opens modally, OK changes the page or the settings, and the surface
// and the history follow.
#include "app/ui/ColorButton.h"
#include "dialogs/ui/wEditorBody.h"
#include "editor/ui/SurfaceView.h"
#include "editor/ui/wEditMain.h"
#include "editor/ui/wSettingGrid.h"
#include "model/dwWebPage.h"

#include "ModalSupport.h"
#include "SurfaceViewTestSupport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Looks only at the direct entries of each top-level menu and matches the full text, including the
// '&' mnemonic; returns nullptr when nothing matches.
QAction* FindAction(QMainWindow& window, const QString& text) {
    for (QAction* menu : window.menuBar()->actions())
        if (menu->menu())
            for (QAction* a : menu->menu()->actions())
                if (a->text() == text)
                    return a;
    return nullptr;
}

// Runs the command and, once its dialog is up, lets answer work on it.
template <typename Dialog>
bool RunWithDialog(QAction* action, const std::function<void(Dialog&)>& answer) {
    // The handler must be registered before the trigger, because the trigger blocks until the
    // modal dialog closes.
    const ModalWait wait = OnNextModal<Dialog>(answer);
    action->trigger();
    // Reports whether the dialog actually appeared, so a command that opens nothing fails the
    // test.
    return wait.seen();
}

class EditorCommandsTest : public ::testing::Test {
protected:
    // The window is shown and started on an empty document, and the test waits until the surface
    // has applied it, so later checks on the surface see a settled page.
    EditorCommandsTest() : window(env.context()) {
        window.resize(1000, 700);
        window.show();
        window.Start(QString());
        EXPECT_TRUE(window.SurfaceView()->waitUntilApplied());
    }

    TestEnvironment env;
    // Declared before the window, so the recorder already exists when the window is built and
    // catches any message the window raises.
    MessageRecorder messages;
    TfrmEditMain window;
};

TEST_F(EditorCommandsTest, PagePropertiesRedrawsTheBodyAndRecordsOneStep) {
    QAction* command = FindAction(window, "&Page Properties...");
    ASSERT_NE(command, nullptr);
    TXMLWebPage* page = window.CurrentPage();
    ASSERT_NE(page, nullptr);
    // The history count is taken before the dialog runs, so the checks can measure how many steps
    // the command adds.
    const int steps = page->History().Count();

    ASSERT_TRUE(RunWithDialog<TfrmEditorBody>(command, [](TfrmEditorBody& d) {
        d.controls().colors[1]->setColor(RGBColor(255, 255, 0));
        d.controls().title->setText("Home");
        d.controls().ok->click();
    }));
    EXPECT_EQ(page->GetBodyAttr("backgroundcolor"), "#ffff00");
    EXPECT_EQ(page->GetBodyAttr("title"), "Home");
    EXPECT_EQ(window.Surface().bodyProperty(BodyProperty::BgColor), "#ffff00");
    // Both attribute changes together make a single undo step with one caption, and the document
    // is marked changed.
    ASSERT_EQ(page->History().Count(), steps + 1);
    EXPECT_EQ(page->History().UndoCaption(), "Edit Body Property");
    EXPECT_TRUE(window.Changed());

    // OK with nothing changed and Cancel record nothing.
    ASSERT_TRUE(RunWithDialog<TfrmEditorBody>(command,
                                              [](TfrmEditorBody& d) { d.controls().ok->click(); }));
    ASSERT_TRUE(RunWithDialog<TfrmEditorBody>(command, [](TfrmEditorBody& d) {
        d.controls().title->setText("Other");
        d.controls().cancel->click();
    }));
    // OK with nothing changed and Cancel both leave the count at one added step, and the title
    // keeps the value set by the first OK.
    EXPECT_EQ(page->History().Count(), steps + 1);
    EXPECT_EQ(page->GetBodyAttr("title"), "Home");
}

TEST_F(EditorCommandsTest, SettingsShowTheGridAndResizeTheGuide) {
    QAction* command = FindAction(window, "Settings...");
    ASSERT_NE(command, nullptr);
    AppSettings& s = env.context().settings;
    // The test environment starts with the grid hidden, so the surface has no grid element yet.
    ASSERT_FALSE(s.ShowGrid);
    ASSERT_FALSE(window.Surface().item("GRIDDIV"));

    ASSERT_TRUE(RunWithDialog<TfrmSettingGrid>(command, [](TfrmSettingGrid& d) {
        d.controls().displayGrid->setChecked(true);
        d.controls().gridSize->setValue(10);
        d.controls().displayGuide->setChecked(true);
        d.controls().guideWidth->setText("1024");
        d.controls().guideHeight->setText("768");
        d.controls().ok->click();
    }));
    EXPECT_TRUE(s.ShowGrid);
    EXPECT_EQ(s.GridSize, 10);
    // Turning the grid on adds the grid element to the surface, and turning the guide on sizes it
    // from the two text fields.
    EXPECT_TRUE(window.Surface().item("GRIDDIV"));
    const TSurfaceElement guide = window.Surface().item("Guide");
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide.posWidth(), 1024);
    EXPECT_EQ(guide.posHeight(), 768);

    ASSERT_TRUE(RunWithDialog<TfrmSettingGrid>(command, [](TfrmSettingGrid& d) {
        d.controls().displayGrid->setChecked(false);
        d.controls().displayGuide->setChecked(false);
        d.controls().ok->click();
    }));
    // Switching both off removes the grid and guide elements from the surface, not just hides
    // them.
    EXPECT_FALSE(s.ShowGrid);
    EXPECT_FALSE(window.Surface().item("GRIDDIV"));
    EXPECT_FALSE(window.Surface().item("Guide"));
}

} // namespace
