/*
 * Checks the rollover image editor window, which shows the original and mouse-over picture paths,
 * alt text, sound path and link. It previews the chosen pictures and swaps them while the mouse is
 * over the preview. Tests store attributes, call LoadComponent, change the line edits or click
 * buttons, then check the attributes OK writes, the dialog's picture and sound getters, or where
 * the preview widgets sit. picture() writes real image files for the preview to load.
 * MessageRecorder and ChoiceRecorder stand in for message boxes and file choices, and the settings
 * given to the dialog hold the last used folders.
 */
#include "app/FileFilter.h"
#include "dialogs/ui/wEditorRollover.h"

#include "CodeSiteFixture.h"
#include "DialogShots.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

class RolloverDialogTest : public ::testing::Test {
protected:
    // The dialog gets the environment's settings, whose ImagePath and SoundPath the browse buttons
    // read and change.
    RolloverDialogTest() : s(ctRollImg), dialog(s.env.context().settings) {}
    const TfrmEditorRollover::Controls& c() const { return dialog.controls(); }
    TXMLWebComponent& comp() { return s.component(); }
    // A picture file of one colour.
    QString picture(const QString& name, QSize size, QColor color) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = s.env.tempPath(name);
        // The save must succeed, otherwise the preview would show the placeholder and the size
        // checks would fail.
        EXPECT_TRUE(image.save(path));
        return path;
    }
    void showDialog() {
        // A fixed size gives the preview viewport a known area before any picture is placed.
        dialog.resize(640, 340);
        dialog.show();
        QApplication::processEvents();
    }
    void storeComponent() {
        comp().SetAttr("src", "/pics/a.gif");
        comp().SetAttr("previewfile", "/pics/a.gif");
        comp().SetAttr("preloadimg", "/pics/b.gif");
        comp().SetAttr("preloadpreviewfile", "/pics/b.gif");
        comp().SetAttr("alt", "Logo");
        comp().SetAttr("mouseoversound", "/snd/x.wav");
        comp().SetAttr("linkurl", "http://example.org/");
        comp().SetAttr("linktype", "_top");
        comp().SetAttr("linktitle", "Home");
    }

    CodeSite s;
    MessageRecorder messages;
    TfrmEditorRollover dialog;
    ChoiceRecorder choices;
};

TEST_F(RolloverDialogTest, OpensWithTheStoredValues) {
    storeComponent();
    dialog.LoadComponent(comp());
    EXPECT_EQ(dialog.windowTitle(), "Rollover Image");
    EXPECT_EQ(c().original->text(), "/pics/a.gif");
    EXPECT_EQ(c().mouseOver->text(), "/pics/b.gif");
    EXPECT_EQ(c().alt->text(), "Logo");
    EXPECT_EQ(c().sound->text(), "/snd/x.wav");
    EXPECT_EQ(c().hyperlink->text(), "&Hyperlink");
    // No hyperlink dialog given: the link stays as stored.
    EXPECT_FALSE(c().hyperlink->isEnabled());
    EXPECT_EQ(dialog.Values().linkUrl, "http://example.org/");
    // Paths that name no file show the placeholder.
    EXPECT_EQ(dialog.NormalPicture(), TfrmEditorRollover::PlaceholderPicture());
    EXPECT_EQ(dialog.MouseOverPicture(), TfrmEditorRollover::PlaceholderPicture());
}

TEST_F(RolloverDialogTest, OkWithABlankPathShowsTheMessageAndStaysOpen) {
    storeComponent();
    const QString before = s.attrs();
    dialog.LoadComponent(comp());
    showDialog();
    // Each pair blanks one or both paths. Every OK must show the one message and keep the dialog
    // open without accepting, and after all three no attribute has changed.
    const char* const blanks[][2] = {{"/pics/a.gif", ""}, {"", "/pics/b.gif"}, {"", ""}};
    for (const auto& pair : blanks) {
        messages.clear();
        c().original->setText(pair[0]);
        c().mouseOver->setText(pair[1]);
        c().ok->click();
        ASSERT_EQ(messages.count(), 1);
        EXPECT_EQ(messages.messages()[0].caption, "Quillon V2");
        EXPECT_EQ(messages.texts()[0], "Original image and mouseover image can not be blank.");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(s.attrs(), before);
}

TEST_F(RolloverDialogTest, OkWritesWhatTheDialogShows) {
    storeComponent();
    // This link editor first checks that it received the stored link, then replaces all three
    // parts and returns true to accept.
    dialog.SetLinkEditor([](QWidget*, RolloverLink& link) {
        EXPECT_EQ(link.url, "http://example.org/");
        EXPECT_EQ(link.target, "_top");
        EXPECT_EQ(link.title, "Home");
        link = {"page://p7#top", "_blank", "Seven"};
        return true;
    });
    dialog.LoadComponent(comp());
    EXPECT_TRUE(c().hyperlink->isEnabled());
    c().hyperlink->click();
    c().mouseOver->setText("/pics/new.png");
    c().alt->setText("Menu");
    c().sound->setText("");
    c().ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.ComponentChanged());
    EXPECT_EQ(comp().GetAttr("linkurl"), "page://p7#top");
    EXPECT_EQ(comp().GetAttr("linktype"), "_blank");
    EXPECT_EQ(comp().GetAttr("linktitle"), "Seven");
    EXPECT_EQ(comp().GetAttr("alt"), "Menu");
    EXPECT_EQ(comp().GetAttr("mouseoversound"), "");
    // Only the mouse-over path changed, so its design copy becomes the new path while src keeps
    // its value.
    EXPECT_EQ(comp().GetAttr("src"), "/pics/a.gif");
    EXPECT_EQ(comp().GetAttr("preloadimg"), "/pics/new.png");
    EXPECT_EQ(comp().GetAttr("preloadpreviewfile"), "/pics/new.png");
    EXPECT_EQ(comp().Width(), 120);
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(RolloverDialogTest, ACancelledLinkDialogKeepsTheLink) {
    storeComponent();
    // This editor changes the url but returns false, so the change is dropped and OK finds nothing
    // changed.
    dialog.SetLinkEditor([](QWidget*, RolloverLink& link) {
        link.url = "http://other.org/";
        return false;
    });
    dialog.LoadComponent(comp());
    c().hyperlink->click();
    c().ok->click();
    EXPECT_EQ(comp().GetAttr("linkurl"), "http://example.org/");
    EXPECT_FALSE(dialog.ComponentChanged());
}

TEST_F(RolloverDialogTest, CancelWritesNothing) {
    storeComponent();
    const QString before = s.attrs();
    dialog.LoadComponent(comp());
    c().original->setText("/pics/z.gif");
    c().alt->setText("changed");
    c().cancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(s.attrs(), before);
}

TEST_F(RolloverDialogTest, PreviewCentresASmallPictureAndStartsALargeOneAtTheCorner) {
    showDialog();
    // The expected offsets follow PreviewOffset. A small picture gets half the free space on each
    // axis. One larger than the viewport starts at the corner, and the scroll widget then takes
    // the picture's full size.
    const QSize box = c().preview->viewport()->size();
    c().original->setText(picture("small.png", {40, 30}, Qt::red));
    EXPECT_EQ(dialog.NormalPicture().size(), QSize(40, 30));
    EXPECT_EQ(c().picture->pos(), QPoint((box.width() - 40) / 2, (box.height() - 30) / 2));

    c().original->setText(picture("large.png", {900, 700}, Qt::green));
    EXPECT_EQ(c().picture->pos(), QPoint(0, 0));
    EXPECT_EQ(c().preview->widget()->size(), QSize(900, 700));

    c().original->setText(s.env.tempPath("missing.png"));
    EXPECT_EQ(dialog.NormalPicture(), TfrmEditorRollover::PlaceholderPicture());
}

TEST_F(RolloverDialogTest, APictureChosenBeforeShowingIsCentredOnceShown) {
    // The picture is set before show(), so centring must happen once the viewport has its size,
    // and again when a resize changes that size.
    c().original->setText(picture("early.png", {30, 20}, Qt::red));
    showDialog();
    const QSize box = c().preview->viewport()->size();
    EXPECT_EQ(c().picture->pos(), QPoint((box.width() - 30) / 2, (box.height() - 20) / 2));
    dialog.resize(760, 420);
    QApplication::processEvents();
    const QSize wider = c().preview->viewport()->size();
    EXPECT_NE(wider, box);
    EXPECT_EQ(c().picture->pos(), QPoint((wider.width() - 30) / 2, (wider.height() - 20) / 2));
}

TEST_F(RolloverDialogTest, DesignCopiesAreShownWhenTheyExist) {
    comp().SetAttr("src", "/gone/a.gif");
    // The picture paths name no file but the design copies do, so the preview sizes come from the
    // copies.
    comp().SetAttr("previewfile", picture("copy-a.png", {33, 22}, Qt::red));
    comp().SetAttr("preloadimg", "/gone/b.gif");
    comp().SetAttr("preloadpreviewfile", picture("copy-b.png", {11, 44}, Qt::blue));
    dialog.LoadComponent(comp());
    EXPECT_EQ(dialog.NormalPicture().size(), QSize(33, 22));
    EXPECT_EQ(dialog.MouseOverPicture().size(), QSize(11, 44));
    // Nothing was chosen, so OK keeps the copies.
    c().ok->click();
    EXPECT_EQ(comp().GetAttr("previewfile"), s.env.tempPath("copy-a.png"));
}

TEST_F(RolloverDialogTest, TheMouseSwapsThePictureAndStartsTheSound) {
    c().original->setText(picture("n.png", {50, 40}, Qt::red));
    c().mouseOver->setText(picture("m.png", {50, 40}, Qt::blue));
    // A sound that cannot be played is ignored.
    c().sound->setText(s.env.tempPath("no-such-sound.wav"));
    showDialog();
    // (25, 20) is the middle of the 50x40 pictures. Red is the normal picture and blue the
    // mouse-over one.
    const QPoint centre(25, 20);
    EXPECT_EQ(c().picture->grab().toImage().pixelColor(centre), QColor(Qt::red));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(c().picture, &enter);
    EXPECT_TRUE(c().picture->hovered());
    EXPECT_EQ(c().picture->grab().toImage().pixelColor(centre), QColor(Qt::blue));
    // The sound path is recorded as played even though no such file exists.
    EXPECT_EQ(dialog.PlayedSound(), s.env.tempPath("no-such-sound.wav"));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(c().picture, &leave);
    EXPECT_FALSE(c().picture->hovered());
    EXPECT_EQ(c().picture->grab().toImage().pixelColor(centre), QColor(Qt::red));
}

TEST_F(RolloverDialogTest, NoSoundIsStartedWithoutASoundPath) {
    showDialog();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(c().picture, &enter);
    EXPECT_TRUE(c().picture->hovered());
    // With the sound box empty, hovering records no sound path.
    EXPECT_EQ(dialog.PlayedSound(), "");
}

TEST_F(RolloverDialogTest, BrowseStartsAtEachBoxsPathElseInTheLastFolder) {
    AppSettings& settings = s.env.context().settings;
    settings.ImagePath = "/last/pictures";
    settings.SoundPath = "/last/sounds";
    c().mouseOver->setText("/pics/over.gif");
    // The mouse-over button starts at its own path although the original is empty.
    for (int i = 0; i < 3; ++i)
        choices.prepareOpenFile(QString());
    // Three empty choices are queued, one per click. The recorded start folders show each button
    // starting at its own box's path, and otherwise at the last used picture or sound folder.
    c().mouseOverBrowse->click();
    c().originalBrowse->click();
    c().soundBrowse->click();
    QStringList starts;
    for (const RecordedChoice& choice : choices.choices())
        starts << choice.file.folder;
    EXPECT_EQ(starts, QStringList({"/pics/over.gif", "/last/pictures", "/last/sounds"}));
    EXPECT_EQ(choices.last().file.filter, QtFileFilter(kRolloverSoundFilter));
    // Nothing chosen: nothing changes.
    EXPECT_EQ(c().mouseOver->text(), "/pics/over.gif");
    EXPECT_EQ(settings.ImagePath, "/last/pictures");

    // Choosing a file fills its box and saves the file's folder as the last used one, so
    // /chosen/pics/first.png stores /chosen/pics.
    choices.prepareOpenFile("/chosen/pics/first.png");
    c().originalBrowse->click();
    EXPECT_EQ(c().original->text(), "/chosen/pics/first.png");
    EXPECT_EQ(settings.ImagePath, "/chosen/pics");
    choices.prepareOpenFile("/chosen/snd/ping.wav");
    c().soundBrowse->click();
    EXPECT_EQ(c().sound->text(), "/chosen/snd/ping.wav");
    EXPECT_EQ(settings.SoundPath, "/chosen/snd");
}

TEST_F(RolloverDialogTest, DrawsTheDialog) {
    c().original->setText(picture("shot.png", {80, 60}, QColor(0x33, 0x66, 0xcc)));
    c().mouseOver->setText("/pics/b.gif");
    c().alt->setText("Logo");
    showDialog();
    // More than six distinct colours shows the dialog and its picture were actually drawn.
    const QImage image = GrabDialog(dialog, "rollover");
    EXPECT_GT(DistinctColors(image), 6);
}

} // namespace
