// The seams the other suites lean on must fail a test when they should: a
// choice or message nobody prepared, a modal dialog nobody expected, an
// expected dialog that never came.
#include "ModalSupport.h"
#include "SiteBuilder.h"
#include "TestSupport.h"

#include "model/dwWebPage.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(ChoiceRecorderTest, AnswersInOrderAndRecordsWhatWasAsked) {
    ChoiceRecorder choices;
    choices.prepareOpenFile("/a.gif");
    choices.prepareFolder("/out");
    choices.prepareColor(0x00112233);
    FileChoice file = FileChoiceIn("Open", "/start", "Pictures (*.gif);;All (*)");
    EXPECT_EQ(ChooseOpenFile(file), "/a.gif");
    EXPECT_EQ(ChooseFolder("Select Publish Folder", "/from"), "/out");
    std::uint32_t color = 0x00FF0000;
    EXPECT_TRUE(ChooseColor(color));
    EXPECT_EQ(color, 0x00112233u);
    ASSERT_EQ(choices.count(), 3);
    EXPECT_EQ(choices.choices()[0].file.folder, "/start");
    EXPECT_EQ(choices.choices()[0].file.filter, "Pictures (*.gif);;All (*)");
    EXPECT_EQ(choices.choices()[1].start, "/from");
    EXPECT_EQ(choices.last().color, 0x00FF0000u);
}

TEST(ChoiceRecorderTest, FailsOnAChoiceItWasNotPreparedFor) {
    EXPECT_NONFATAL_FAILURE(
        {
            ChoiceRecorder choices;
            EXPECT_EQ(ChooseSaveFile(FileChoiceIn("Save As", "/", "")), "");
        },
        "unexpected save file choice \"Save As\": no answer was prepared");
    EXPECT_NONFATAL_FAILURE(
        {
            ChoiceRecorder choices;
            choices.prepareOpenFile("/x");
            EXPECT_EQ(ChooseFolder("Pick", "/"), "");
            choices.prepareOpenFile(QString()); // leaves two unused: no extra noise here
            ChooseOpenFile(FileChoice());
            ChooseOpenFile(FileChoice());
        },
        "the next prepared answer is for: open file");
    EXPECT_NONFATAL_FAILURE(
        {
            ChoiceRecorder choices;
            choices.prepareColorCancel();
        },
        "a prepared colour answer was not asked for");
}

TEST(StrictHandlersTest, AMessageOrChoiceWithoutARecorderFails) {
    EXPECT_NONFATAL_FAILURE(ShowInfo("Save Failed! "), "unexpected message");
    EXPECT_NONFATAL_FAILURE(ChooseOpenFile(FileChoiceIn("Open", "", "")),
                            "unexpected open file choice \"Open\"");
    MessageRecorder messages;
    EXPECT_NONFATAL_FAILURE(AskUser("Replace it?", MsgButtons::YesNo),
                            "unexpected question (no answer prepared): \"Replace it?\"");
    ShowInfo("fine"); // a plain message is recorded, not a failure
    EXPECT_EQ(messages.texts().last(), "fine");
}

TEST(ModalWatchTest, RunsTheExpectedDialogAndFailsAnyOther) {
    QDialog dialog;
    dialog.setWindowTitle("Mine");
    const ModalWait wait = OnNextModal<QDialog>([](QDialog& d) { d.accept(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(wait.seen());

    // Nobody expects this one: the test fails, naming it, and it is closed.
    EXPECT_NONFATAL_FAILURE(
        {
            QMessageBox box(QMessageBox::Warning, "Surprise", "text", QMessageBox::Ok);
            box.exec();
        },
        "unexpected modal QMessageBox \"Surprise\"");
}

TEST(ModalWatchTest, AnExpectationLeftWaitingFailsTheTest) {
    // The end-of-test check, run here by hand.
    EXPECT_NONFATAL_FAILURE(
        {
            OnNextModal<QMessageBox>([](QMessageBox&) {});
            ExpireModalExpectations();
        },
        "expected a modal QMessageBox that never opened");
}

TEST(SiteBuilderTest, PagesAndComponentsAtTheirBoxes) {
    TestEnvironment env;
    SiteBuilder b(env.context());
    TXMLWebPage& index = b.addPage("index", "p1");
    b.addPage("about");
    TXMLWebComponent& text = b.addComponent(index, ctText, {10, 20, 100, 40}, {{"html", "Hi"}});
    EXPECT_EQ(b.site.PageCount(), 2);
    EXPECT_EQ(&b.page("about"), b.site.PageAt(1));
    EXPECT_EQ(index.Id(), "p1");
    EXPECT_EQ(text.Type(), ctText);
    EXPECT_EQ(text.GetAttr("left"), "10");
    EXPECT_EQ(text.GetAttr("top"), "20");
    EXPECT_EQ(text.GetAttr("width"), "100");
    EXPECT_EQ(text.GetAttr("height"), "40");
    EXPECT_EQ(text.GetAttr("html"), "Hi");
    EXPECT_EQ(index.ComponentCount(), 1);
}

} // namespace
