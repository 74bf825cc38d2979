// Inserting components into a headless session: where they land, what they
// carry, the one undo step of each, the dialogs that come first (answered by
// the test), pictures from files and drops, form items and their forms, the
// sample form, pasted text and the HTML code hint.
#include "editor/InsertCommands.h"
#include "app/AppSettings.h"
#include "common/gwBase64.h"
#include "editor/CommandTable.h"
#include "editor/EditorCommands.h"
#include "editor/EditorSession.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "richtext/RichTextComponent.h"
#include "richtext/RichTextDocument.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <deque>
#include <functional>

namespace {

// The insert dialogs answered by the test: each call takes the next
// prepared answer; a dialog nobody prepared fails the test.
class InsertDialogs : public TEditorDialogs {
public:
    using Fill = std::function<bool(TXMLWebComponent&)>;
    // Each queued answer edits the component the dialog was given and returns whether the dialog
    // was accepted. take() uses them front first, so tests push them in the order the commands
    // will ask.
    std::deque<Fill> answers;
    // Paths that ChooseFlashMovie returns in order. An empty string, or an empty queue, comes back
    // as an empty path, which the Flash test uses as a cancelled chooser.
    std::deque<QString> flashMovies;
    // The state of the "don't show again" tick that each Hint call returns, used in order.
    std::deque<bool> hintAnswers;
    // Every dialog asked for, in order, including unexpected ones. Flash entries carry the
    // starting folder, so a test can check which folder the chooser opened in.
    QStringList opened;
    // Written into InsertRollover's out-parameter. The rollover case expects an 80 x 30 component
    // although its answer sets no size, so the placed size comes from this value.
    QSize secondPicture{80, 30};

    // No insert command should open an editor or property dialog. If one does, the test fails and
    // the dialog reports Cancelled, so the command stops there.
    Outcome EditText(TXMLWebComponent&, TXMLWebPage&) override {
        ADD_FAILURE() << "unexpected component editor";
        return Outcome::Cancelled;
    }
    Outcome ComponentProperties(TXMLWebComponent&, TXMLWebPage&) override {
        ADD_FAILURE() << "unexpected property dialog";
        return Outcome::Cancelled;
    }
    Outcome PageProperties(TXMLWebPage&) override {
        ADD_FAILURE() << "unexpected page properties";
        return Outcome::Cancelled;
    }
    // Declines without failing the test, unlike the editors above.
    bool GridSettings(GridSettingsResult&) override { return false; }

    // The navigation bar, table, rollover, HTML code and frame dialogs all go through take(). They
    // share one answer queue, and the log names each one.
    bool InsertNavigationBar(TXMLWebComponent& c, TXMLWebSite&) override {
        return take("navigation bar", c);
    }
    bool InsertTable(TXMLWebComponent& c, TXMLWebPage&) override { return take("table", c); }
    // The folder is logged before the answer is taken, so it is recorded even when the chooser
    // returns nothing.
    QString ChooseFlashMovie(const QString& folder) override {
        opened << "flash " + folder;
        if (flashMovies.empty())
            return QString();
        const QString path = flashMovies.front();
        flashMovies.pop_front();
        return path;
    }
    // The second size is written before take() runs, so it is set even when the answer cancels.
    bool InsertRollover(TXMLWebComponent& c, QSize& second) override {
        second = secondPicture;
        return take("rollover", c);
    }
    bool InsertHtmlCode(TXMLWebComponent& c) override { return take("html code", c); }
    bool InsertFrame(TXMLWebComponent& c, TXMLWebPage&) override { return take("frame", c); }
    // The hint text must mention "HTML Object". A hint with no prepared tick fails the test and
    // returns false.
    bool Hint(const QString& text) override {
        opened << "hint";
        EXPECT_TRUE(text.contains("HTML Object"));
        if (hintAnswers.empty()) {
            ADD_FAILURE() << "unexpected hint";
            return false;
        }
        const bool tick = hintAnswers.front();
        hintAnswers.pop_front();
        return tick;
    }

private:
    // The dialog is logged before the empty check, so an unexpected dialog still shows in opened.
    // The answer is moved out and popped before it is called, so an answer may safely queue
    // further answers.
    bool take(const QString& what, TXMLWebComponent& c) {
        opened << what;
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected dialog: " << what.toStdString();
            return false;
        }
        Fill fill = std::move(answers.front());
        answers.pop_front();
        return fill(c);
    }
};

// An answer that leaves the component as it is and declines the dialog.
bool Cancel(TXMLWebComponent&) {
    return false;
}

// A Flash movie header with a frame of width x height pixels.
QByteArray FlashMovie(int width, int height) {
    // Builds an uncompressed SWF header. The 5-bit field holds 16, the bit count of each of the
    // four rectangle values, which are pixels times 20. For 550 x 400 the values are 0, 11000, 0
    // and 8000, and the stream is 5 + 4 * 16 = 69 bits. That is padded to 72 bits, which is 9
    // bytes. rightJustified never truncates, so a value needing more than 16 bits would shift
    // every later field.
    const int n = 16;
    const qint64 values[4] = {0, width * 20, 0, height * 20};
    QString stream = QString::number(n, 2).rightJustified(5, '0');
    for (qint64 v : values)
        stream += QString::number(v, 2).rightJustified(n, '0');
    while (stream.size() % 8)
        stream += '0';
    QByteArray bits;
    for (int i = 0; i < stream.size(); i += 8)
        bits.append(char(stream.mid(i, 8).toInt(nullptr, 2)));
    // The length is stored little-endian and counts the whole file: 8 header bytes, the rectangle
    // bytes and the four zero bytes appended at the end. For 550 x 400 that is 8 + 9 + 4 = 21.
    QByteArray out("FWS\x06", 4);
    const quint32 total = quint32(8 + bits.size() + 4);
    for (int i = 0; i < 4; ++i)
        out.append(char((total >> (8 * i)) & 0xFF));
    return out + bits + QByteArray(4, '\0');
}

// Members are built in declaration order, so doc and env exist before session is constructed from
// them. The session is destroyed first, so its pointers to dialogs and clipboard never outlive
// them.
class InsertCommandsTest : public ::testing::Test {
protected:
    // Only the third and fourth metric values change in Scroll(), so they act as the scroll
    // offsets. StartNewSite gives one empty page, which is cached in page. After Undo the tests
    // read session.CurrentPage() instead of this cached pointer.
    InsertCommandsTest() : session(doc, env.context()) {
        doc.setMetrics({800, 600, 0, 0, 817, 617});
        doc.setComplete(true);
        session.SetDialogs(&dialogs);
        session.SetClipboardBackend(&clipboard);
        session.StartNewSite();
        page = session.CurrentPage();
    }

    // Keeps every other metric value the same, so only where the page is scrolled to changes.
    void Scroll(int left, int top) { doc.setMetrics({800, 600, left, top, 817, 617}); }
    // The selection's ids in selection order. Tests compare it with a whole list, so an extra
    // selected item also fails.
    QStringList Selected() const {
        QStringList ids;
        for (const TSelectObject& e : session.Manipulation().Selection())
            ids << e.id;
        return ids;
    }
    // Every insert is expected to add exactly one entry here, even when it places several
    // components.
    int Steps() const { return page->History().Count(); }
    QString LastStep() const { return page->History().UndoCaption(); }
    // Writes a solid red picture. QImage::save picks the file format from the extension, so png,
    // jpg and bmp files all come from this one helper.
    QString Picture(const QString& name, int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = env.tempPath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    TestEnvironment env;
    MessageRecorder messages;
    ChoiceRecorder choices;
    TSurfaceDocument doc;
    InsertDialogs dialogs;
    MemoryClipboardBackend clipboard;
    TEditorSession session;
    TXMLWebPage* page = nullptr;
};

} // namespace

// Each of the seven kinds runs eight times, 56 inserts in all. The random spot must stay inside
// left 0..399 and top 500..799 every time.
TEST_F(InsertCommandsTest, EachSimpleComponentLandsInTheVisibleAreaAsOneStep) {
    struct Case {
        const char* name;
        std::function<TXMLWebComponent*(TEditorSession&)> insert;
        int type;
        QSize size;
        std::vector<std::pair<QString, QString>> attrs;
    };
    const std::vector<Case> cases = {
        {"text", InsertTextCommand, ctText, {150, 90}, {{"html", "Double click to edit text"}}},
        {"rectangle", InsertRectangleCommand, ctShape, {130, 90}, {{"bgcolor", "#c0c0c0"}}},
        {"round rectangle",
         InsertRoundRectCommand,
         ctRoundRect,
         {130, 90},
         {{"fillstyle", "5"},
          {"spborder", "0"},
          {"fromcolor", "#FFFFFF"},
          {"shapetype", "1"},
          {"radius", "20"}}},
        {"ellipse",
         InsertEllipseCommand,
         ctEllipse,
         {130, 90},
         {{"fillstyle", "5"}, {"spborder", "0"}, {"fromcolor", "#FFFFFF"}, {"shapetype", "2"}}},
        {"marquee",
         InsertMarqueeCommand,
         ctMarquee,
         {150, 90},
         {{"html", "Double click to edit text"}}},
        {"line",
         [](TEditorSession& s) { return InsertHorizontalLineCommand(s, 1280); },
         ctHr,
         {768, 17},
         {{"hrsize", "2"}}},
        {"bookmark", InsertBookmarkCommand, ctBookmark, {29, 29}, {}},
    };
    // A page scrolled to (0, 500): every left from 0 to 399, every top from
    // 500 to 799. Several rounds, so a wrong range shows.
    Scroll(0, 500);
    // More rounds give more random positions, so a range that is too wide is more likely to show.
    for (int round = 0; round < 8; ++round)
        for (const Case& c : cases) {
            const int steps = Steps();
            // Each command returns the placed component, or nullptr if nothing was placed.
            TXMLWebComponent* placed = c.insert(session);
            ASSERT_NE(placed, nullptr) << c.name;
            EXPECT_EQ(placed->Type(), c.type) << c.name;
            EXPECT_EQ(QSize(placed->Width(), placed->Height()), c.size) << c.name;
            for (const auto& [name, value] : c.attrs)
                EXPECT_EQ(placed->GetAttr(name), value) << c.name << " " << name.toStdString();
            EXPECT_GE(placed->Left(), 0) << c.name;
            EXPECT_LE(placed->Left(), 399) << c.name;
            EXPECT_GE(placed->Top(), 500) << c.name;
            EXPECT_LE(placed->Top(), 799) << c.name;
            // Exactly one history step per insert, captioned "Insert Component" for every simple
            // kind.
            EXPECT_EQ(Steps(), steps + 1) << c.name;
            EXPECT_EQ(LastStep(), "Insert Component");
            // The new component replaces any earlier selection, so only its id is selected.
            EXPECT_EQ(Selected(), QStringList{placed->Id()}) << c.name;
            // The component must be shown on the surface as well as stored on the page.
            EXPECT_TRUE(doc.item(placed->Id())) << c.name;
            // A bookmark is named after its own id.
            if (c.type == ctBookmark) {
                EXPECT_EQ(placed->GetAttr("bookname"), placed->Id());
            }
        }
    // Undo takes the last one away again.
    const int count = page->ComponentCount();
    // After 56 inserts the count drops by exactly one, so each insert is undone on its own.
    session.Undo();
    EXPECT_EQ(session.CurrentPage()->ComponentCount(), count - 1);
}

// DrawToolCommand only arms a tool for a later drawing. Inserting directly must disarm it, reset
// it to 0 and leave no drag in progress.
TEST_F(InsertCommandsTest, InsertingGivesUpAPendingDrawTool) {
    DrawToolCommand(session, ctShape);
    ASSERT_EQ(session.PendingDrawTool(), ctShape);
    ASSERT_NE(InsertEllipseCommand(session), nullptr);
    EXPECT_EQ(session.PendingDrawTool(), 0);
    EXPECT_EQ(session.Manipulation().DragState(), TDragState::Idle);
}

// Four files are chosen and the third is not a picture. It is skipped with one message, the other
// three each get their own step, and the count of 3 is returned.
TEST_F(InsertCommandsTest, PicturesFromFilesOneStepEachUnreadableOnesSkipped) {
    const QString a = Picture("a.png", 40, 30);
    const QString b = Picture("b.jpg", 60, 20);
    const QString broken = env.tempPath("broken.png");
    WriteAll(broken, "no picture");
    const QString c = Picture("c.bmp", 15, 25);
    env.context().settings.ImagePath = env.root();
    Scroll(100, 1000);
    const int steps = Steps();
    choices.prepareOpenFiles({a, b, broken, c});
    // The chooser opens in the stored image folder and offers png among its filters.
    EXPECT_EQ(InsertPicturesCommand(session), 3);
    EXPECT_EQ(choices.last().file.folder, env.root());
    EXPECT_TRUE(choices.last().file.filter.contains("*.png"));
    EXPECT_EQ(messages.texts(), QStringList{"Invalid image file type or with wrong extension."});
    EXPECT_EQ(Steps(), steps + 3);
    // Components keep the order in which the files were chosen, so index i matches sizes[i] and
    // paths[i].
    ASSERT_EQ(page->ComponentCount(), 3);
    const QSize sizes[] = {{40, 30}, {60, 20}, {15, 25}};
    const QString paths[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        TXMLWebComponent* p = page->ComponentAt(i);
        EXPECT_EQ(p->Type(), ctImage);
        EXPECT_EQ(QSize(p->Width(), p->Height()), sizes[i]);
        EXPECT_EQ(p->GetIntAttr("originwidth"), sizes[i].width());
        EXPECT_EQ(p->GetIntAttr("originheight"), sizes[i].height());
        EXPECT_EQ(p->GetAttr("src"), paths[i]);
        EXPECT_EQ(p->GetAttr("previewfile"), paths[i]);
        // With the page scrolled to (100, 1000), each picture lands with its corner in left
        // 100..299 and top 1000..1199.
        EXPECT_GE(p->Left(), 100);
        EXPECT_LE(p->Left(), 299);
        EXPECT_GE(p->Top(), 1000);
        EXPECT_LE(p->Top(), 1199);
    }
    // Only the last picture stays selected.
    EXPECT_EQ(Selected(), QStringList{page->ComponentAt(2)->Id()});
    // The folder of the chosen files is stored back as the image folder. Here it is the same
    // folder the chooser started in.
    EXPECT_EQ(env.context().settings.ImagePath, env.root());

    // A cancelled dialog inserts nothing and keeps the folder.
    env.context().settings.ImagePath = "/elsewhere";
    choices.prepareOpenFiles({});
    // An empty choice returns 0 and leaves both the page and the stored folder untouched.
    EXPECT_EQ(InsertPicturesCommand(session), 0);
    EXPECT_EQ(page->ComponentCount(), 3);
    EXPECT_EQ(env.context().settings.ImagePath, "/elsewhere");
}

TEST_F(InsertCommandsTest, DropsTakeOnlyPicturesAtTheDropPoint) {
    const QString text = env.tempPath("notes.txt");
    WriteAll(text, "words");
    const QString picture = Picture("p.jpg", 20, 10);
    const QString upper = Picture("Q.PNG", 12, 12);
    struct Case {
        QStringList paths;
        bool accepted;
    };
    // A single path is accepted only when it is a picture, and the extension match ignores letter
    // case (Q.PNG). Both cases with two paths are accepted, including one where neither path is a
    // picture.
    const Case cases[] = {{{text}, false},
                          {{picture}, true},
                          {{upper}, true},
                          {{text, picture}, true},
                          {{text, env.tempPath("other.doc")}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(DropAccepted(c.paths), c.accepted) << c.paths.join(",").toStdString();

    // A refused drop does nothing even when delivered.
    EXPECT_EQ(DropFilesCommand(session, {text}, 10, 10), 0);
    EXPECT_EQ(page->ComponentCount(), 0);

    // Text file, picture, picture: both pictures on the drop point plus the
    // scroll offsets, one step each.
    Scroll(30, 400);
    const int steps = Steps();
    // The drop point (50, 60) plus the scroll (30, 400) gives (80, 460) for both pictures. The
    // text file is skipped without a message.
    EXPECT_EQ(DropFilesCommand(session, {text, picture, upper}, 50, 60), 2);
    ASSERT_EQ(page->ComponentCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(page->ComponentAt(i)->Left(), 80);
        EXPECT_EQ(page->ComponentAt(i)->Top(), 460);
    }
    EXPECT_EQ(page->ComponentAt(0)->GetAttr("src"), picture);
    EXPECT_EQ(Steps(), steps + 2);
    // The last dropped picture is the one left selected.
    EXPECT_EQ(Selected(), QStringList{page->ComponentAt(1)->Id()});
    EXPECT_EQ(messages.count(), 0);
}

// Form items get ids that do not repeat, and each item's formname starts equal to its id.
TEST_F(InsertCommandsTest, FormItemsTakeUniqueNamesAndTheLastForm) {
    // Without a form: no parent.
    TXMLWebComponent* box = InsertFormItemCommand(session, 3);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetIntAttr("formtype"), 3);
    EXPECT_EQ(box->Id(), box->GetAttr("formname"));
    EXPECT_EQ(box->GetAttr("parentform"), "");
    EXPECT_EQ(QSize(box->Width(), box->Height()), QSize(200, 25));

    // Two forms: a new item belongs to the second.
    TXMLWebComponent* first = InsertFormItemCommand(session, 1);
    TXMLWebComponent* second = InsertFormItemCommand(session, 1);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->Id(), second->Id());
    EXPECT_EQ(second->GetAttr("parentform"), "");
    struct Case {
        int formType;
        QSize size;
        const char* extraName;
        const char* extraValue;
    };
    // The expected default size of each form type, and the extra attribute the button gets.
    const Case cases[] = {{2, {120, 25}, "buttontype", "1"},
                          {3, {200, 25}, "", ""},
                          {4, {200, 125}, "", ""},
                          {5, {25, 25}, "", ""},
                          {8, {104, 31}, "", ""},
                          {9, {200, 25}, "", ""}};
    for (const Case& c : cases) {
        const int steps = Steps();
        TXMLWebComponent* item = InsertFormItemCommand(session, c.formType);
        ASSERT_NE(item, nullptr) << c.formType;
        EXPECT_EQ(item->GetIntAttr("formtype"), c.formType);
        EXPECT_EQ(QSize(item->Width(), item->Height()), c.size) << c.formType;
        // Every new item joins the most recently inserted form and copies that form's formname.
        EXPECT_EQ(item->GetAttr("parentform"), second->Id()) << c.formType;
        EXPECT_EQ(item->GetAttr("parentformname"), second->GetAttr("formname"));
        EXPECT_EQ(item->GetAttr("formname"), item->Id()) << c.formType;
        if (*c.extraName) {
            EXPECT_EQ(item->GetAttr(c.extraName), c.extraValue);
        }
        EXPECT_EQ(Steps(), steps + 1);
        // Form items land with their corner at most 199 across and down.
        EXPECT_LE(item->Left(), 199);
        EXPECT_LE(item->Top(), 199);
    }

    // Two radio buttons: one group, ids formradio1 and formradio2.
    TXMLWebComponent* r1 = InsertFormItemCommand(session, 6);
    TXMLWebComponent* r2 = InsertFormItemCommand(session, 6);
    ASSERT_TRUE(r1 && r2);
    EXPECT_EQ(r1->Id(), "formradio1");
    EXPECT_EQ(r2->Id(), "formradio2");
    EXPECT_EQ(r1->GetAttr("formname"), "formradio1");
    EXPECT_EQ(r2->GetAttr("formname"), "formradio1");
}

// Form type 7 asks for a picture first. An empty choice places nothing and returns nullptr.
TEST_F(InsertCommandsTest, ImageButtonsAskForTheirPicture) {
    const QString picture = Picture("go.png", 70, 22);
    choices.prepareOpenFile(QString());
    const int count = page->ComponentCount();
    EXPECT_EQ(InsertFormItemCommand(session, 7), nullptr);
    EXPECT_EQ(page->ComponentCount(), count);

    choices.prepareOpenFile(picture);
    // The button is sized from the picture, stores the picture path twice, and stores the picture
    // folder as the image folder.
    TXMLWebComponent* button = InsertFormItemCommand(session, 7);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(QSize(button->Width(), button->Height()), QSize(70, 22));
    EXPECT_EQ(button->GetAttr("src"), picture);
    EXPECT_EQ(button->GetAttr("previewfile"), picture);
    EXPECT_EQ(button->GetIntAttr("originwidth"), 70);
    EXPECT_EQ(env.context().settings.ImagePath, env.root());

    // A picture that cannot be read still gives a button, 100 x 100 and
    // without a source.
    const QString broken = env.tempPath("broken.gif");
    WriteAll(broken, "GIF? no");
    choices.prepareOpenFile(broken);
    TXMLWebComponent* plain = InsertFormItemCommand(session, 7);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(QSize(plain->Width(), plain->Height()), QSize(100, 100));
    EXPECT_EQ(plain->GetAttr("src"), "");
    EXPECT_EQ(plain->GetAttr("previewfile"), "");
    EXPECT_EQ(plain->GetIntAttr("originheight"), 100);
    EXPECT_EQ(messages.count(), 1);
}

// One text block goes in first, so the sample form takes indices 1 to 6. All six are added in one
// step and all six are selected in that order.
TEST_F(InsertCommandsTest, SampleFormIsSixSelectedComponentsInOneStep) {
    InsertTextCommand(session);
    const int steps = Steps();
    Scroll(0, 300);
    ASSERT_TRUE(InsertSampleFormCommand(session));
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(LastStep(), "Insert Sample form");
    ASSERT_EQ(page->ComponentCount(), 7);
    QStringList ids;
    for (int i = 1; i < 7; ++i)
        ids << page->ComponentAt(i)->Id();
    EXPECT_EQ(Selected(), ids);

    TXMLWebComponent* form = page->ComponentAt(1);
    // The form sits at (100, 60) from the insert spot. For example, a form at (150, 390) gives x =
    // 50 and y = 330, inside 0..399 and 300..399 for a page scrolled to (0, 300).
    const int x = form->Left() - 100;
    const int y = form->Top() - 60;
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 399);
    EXPECT_GE(y, 300);
    EXPECT_LE(y, 399);
    EXPECT_EQ(form->GetIntAttr("formtype"), 1);
    EXPECT_EQ(form->GetAttr("action"), "mailto:webmaster@example.com");
    EXPECT_EQ(form->GetAttr("method"), "post");
    EXPECT_EQ(form->GetAttr("enctype"), "text/plain");

    struct Field {
        int formType;
        const char* name;
        QRect box;
    };
    // The field boxes are relative to the same spot. The name, subject and message fields sit 31
    // pixels apart at 100, 131 and 162. The 100-high message field ends at 262, and the submit
    // button starts at 271.
    const Field fields[] = {{3, "name", {x + 100, y + 100, 150, 23}},
                            {3, "subject", {x + 100, y + 131, 150, 23}},
                            {4, "message", {x + 100, y + 162, 200, 100}},
                            {2, "submit", {x + 100, y + 271, 100, 25}}};
    // Five distinct ids mean the form and its four fields all got different ids.
    QSet<QString> unique{form->Id()};
    for (int i = 0; i < 4; ++i) {
        TXMLWebComponent* f = page->ComponentAt(2 + i);
        EXPECT_EQ(f->GetIntAttr("formtype"), fields[i].formType);
        EXPECT_EQ(f->GetAttr("formname"), fields[i].name);
        EXPECT_EQ(QRect(f->Left(), f->Top(), f->Width(), f->Height()), fields[i].box);
        EXPECT_EQ(f->GetAttr("parentform"), form->Id());
        unique.insert(f->Id());
    }
    EXPECT_EQ(unique.size(), 5);
    EXPECT_EQ(page->ComponentAt(5)->GetAttr("formvalue"), "submit");

    // The labels: the fixed HTML, and a stored document the text editor
    // opens with the three words on their lines.
    TXMLWebComponent* labels = page->ComponentAt(6);
    EXPECT_EQ(labels->Type(), ctText);
    EXPECT_EQ(QRect(labels->Left(), labels->Top(), labels->Width(), labels->Height()),
              QRect(x + 29, y + 102, 67, 114));
    EXPECT_TRUE(labels->GetAttr("html").startsWith("<font style=\"font-size:13px\""));
    EXPECT_EQ(labels->GetAttr("exporthtml"), labels->GetAttr("html"));
    TRichTextDocument opened;
    ASSERT_TRUE(LoadComponentRichText(*labels, opened));
    EXPECT_EQ(opened.document()->toPlainText(), "Name\n\nSubject\n\n\nMessage\n\n");

    // One undo takes all six away.
    session.Undo();
    EXPECT_EQ(session.CurrentPage()->ComponentCount(), 1);
}

// With the components folder pointing at a missing directory, the sample form cannot read
// form.dat. It places nothing, returns false and shows one message naming that file.
TEST_F(InsertCommandsTest, SampleFormWithoutItsLabelsFileInsertsNothing) {
    env.context().folders.componentFolder = env.tempPath("nowhere/");
    EXPECT_FALSE(InsertSampleFormCommand(session));
    EXPECT_EQ(page->ComponentCount(), 0);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.texts()[0].contains("form.dat"));
}

TEST_F(InsertCommandsTest, PastedTextBecomesATextBlockAsTallAsItsText) {
    // The last mouse down point.
    TSurfaceEvent down;
    // A mouse down and up on the page body at (120, 340), with no scroll, sets the point where
    // pasted text goes.
    down.type = SurfaceEventType::MouseDown;
    down.target = down.source = doc.body();
    down.clientX = down.pageX = 120;
    down.clientY = down.pageY = 340;
    down.button = 1;
    session.HandleSurfaceEvent(down);
    down.type = SurfaceEventType::MouseUp;
    session.HandleSurfaceEvent(down);

    // With an empty clipboard, paste returns false and adds nothing.
    EXPECT_FALSE(PasteCommand(session)); // nothing on the clipboard
    clipboard.setText("One line");
    ASSERT_TRUE(CommandEnabled(Command(CommandId::Paste), session));
    const int steps = Steps();
    // The text becomes a single 412-wide text block at the last mouse point. It stores the text in
    // html, in exporthtml and in a non-empty rvf, in one "Insert Component" step.
    ASSERT_TRUE(PasteCommand(session));
    ASSERT_EQ(page->ComponentCount(), 1);
    TXMLWebComponent* one = page->ComponentAt(0);
    EXPECT_EQ(one->Type(), ctText);
    EXPECT_EQ(one->Left(), 120);
    EXPECT_EQ(one->Top(), 340);
    EXPECT_EQ(one->Width(), 412);
    EXPECT_TRUE(one->GetAttr("html").contains("One line"));
    EXPECT_TRUE(one->GetAttr("exporthtml").contains("One line"));
    EXPECT_FALSE(one->GetAttr("rvf").isEmpty());
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(LastStep(), "Insert Component");

    // Six lines, and a line too long for 412 pixels that wraps: taller.
    clipboard.setText("a\r\nb\r\nc\r\nd\r\ne\r\nf");
    ASSERT_TRUE(PasteCommand(session));
    TXMLWebComponent* six = page->ComponentAt(1);
    // 200 copies of "word " make 1000 characters, which must wrap inside 412 pixels.
    clipboard.setText(QString("word ").repeated(200));
    ASSERT_TRUE(PasteCommand(session));
    TXMLWebComponent* wrapped = page->ComponentAt(2);
    EXPECT_GT(one->Height(), 5);
    // Five more lines of at least 10 pixels each; the long line wraps onto
    // more lines than that.
    EXPECT_GE(six->Height(), one->Height() + 5 * 10);
    EXPECT_GT(wrapped->Height(), six->Height());
    TRichTextDocument opened;
    ASSERT_TRUE(LoadComponentRichText(*six, opened));
    EXPECT_EQ(opened.document()->toPlainText(), "a\nb\nc\nd\ne\nf");

    // The step holds the text: undoing a later move brings it back whole.
    session.Undo();
    session.Undo();
    ASSERT_EQ(session.CurrentPage()->ComponentCount(), 1);
    EXPECT_TRUE(session.CurrentPage()->ComponentAt(0)->GetAttr("html").contains("One line"));
}

// Each dialog runs twice. It is first cancelled, which places nothing, adds no step and leaves no
// drag. It is then answered, which places the component with the size and attributes the answer
// gave, plus any defaults the command sets.
TEST_F(InsertCommandsTest, DialogCommandsInsertOnOkAndNothingOnCancel) {
    struct Case {
        const char* dialog;
        std::function<TXMLWebComponent*(TEditorSession&)> insert;
        int type;
        InsertDialogs::Fill fill;
        QSize size;
        std::vector<std::pair<QString, QString>> attrs;
    };
    // The rollover answer sets no size, so 80 x 30 comes from secondPicture. rollstyle 1 is set by
    // the command itself. The frame's 200 x 100 is also the command's own size.
    const std::vector<Case> cases = {
        {"navigation bar",
         InsertNavigationBarCommand,
         ctNav,
         [](TXMLWebComponent& c) {
             c.SetWidth(300);
             c.SetHeight(40);
             c.SetAttr("navwidth", "100");
             return true;
         },
         {300, 40},
         {{"navwidth", "100"}}},
        {"table",
         InsertTableCommand,
         ctTable,
         [](TXMLWebComponent& c) {
             c.SetAttr("htmlcode", "<table></table>");
             c.SetWidth(215);
             c.SetHeight(75);
             return true;
         },
         {215, 75},
         {{"htmlcode", "<table></table>"}}},
        {"rollover",
         InsertRolloverCommand,
         ctRollImg,
         [](TXMLWebComponent& c) {
             c.SetAttr("src", "/a.gif");
             c.SetAttr("preloadimg", "/b.gif");
             return true;
         },
         {80, 30},
         {{"rollstyle", "1"}, {"src", "/a.gif"}, {"preloadimg", "/b.gif"}}},
        {"frame",
         InsertFrameCommand,
         ctIFrame,
         [](TXMLWebComponent& c) {
             c.SetAttr("src", "page2.html");
             c.SetAttr("frametype", "0");
             return true;
         },
         {200, 100},
         {{"src", "page2.html"}, {"frametype", "0"}}},
    };
    for (const Case& c : cases) {
        const int count = page->ComponentCount();
        const int steps = Steps();
        dialogs.answers.push_back(Cancel);
        EXPECT_EQ(c.insert(session), nullptr) << c.dialog;
        EXPECT_EQ(page->ComponentCount(), count) << c.dialog;
        EXPECT_EQ(Steps(), steps) << c.dialog;
        EXPECT_EQ(session.Manipulation().DragState(), TDragState::Idle);

        // The answering lambda is copied into the queue, so each case's fill stays usable.
        dialogs.answers.push_back(c.fill);
        TXMLWebComponent* placed = c.insert(session);
        ASSERT_NE(placed, nullptr) << c.dialog;
        EXPECT_EQ(placed->Type(), c.type);
        EXPECT_EQ(QSize(placed->Width(), placed->Height()), c.size) << c.dialog;
        for (const auto& [name, value] : c.attrs)
            EXPECT_EQ(placed->GetAttr(name), value) << c.dialog << " " << name.toStdString();
        EXPECT_EQ(Steps(), steps + 1) << c.dialog;
        // Inserts placed through a dialog land with their corner at most 399 across and 299 down.
        EXPECT_LE(placed->Left(), 399);
        EXPECT_LE(placed->Top(), 299);
        EXPECT_EQ(dialogs.opened.last(), c.dialog);
    }
    // Every queued answer was used, so no command skipped its dialog.
    EXPECT_TRUE(dialogs.answers.empty());
}

TEST_F(InsertCommandsTest, HtmlCodeShowsItsHintUntilSwitchedOff) {
    const QString config = env.context().folders.configFile();
    auto code = [](TXMLWebComponent& c) {
        c.SetAttr("script", "<b>hi</b>");
        return true;
    };
    // Cancelled: nothing inserted, no hint.
    dialogs.answers.push_back(Cancel);
    EXPECT_EQ(InsertHtmlCodeCommand(session), nullptr);
    EXPECT_FALSE(dialogs.opened.contains("hint"));

    // Shown and left unticked: shown again next time; then ticked: the key
    // is written at once and the hint is gone for good.
    for (bool tick : {false, true}) {
        dialogs.answers.push_back(code);
        dialogs.hintAnswers.push_back(tick);
        TXMLWebComponent* c = InsertHtmlCodeCommand(session);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetAttr("script"), "<b>hi</b>");
        EXPECT_EQ(QSize(c->Width(), c->Height()), QSize(200, 125));
        EXPECT_EQ(HintWanted(config, HintIndex::HtmlCode), !tick);
    }
    // The third insert shows no hint, so it stays at two showings. Three components are placed in
    // all.
    EXPECT_EQ(dialogs.opened.count("hint"), 2);
    dialogs.answers.push_back(code);
    ASSERT_NE(InsertHtmlCodeCommand(session), nullptr);
    EXPECT_EQ(dialogs.opened.count("hint"), 2);
    EXPECT_EQ(page->ComponentCount(), 3);
}

TEST_F(InsertCommandsTest, FlashMoviesTakeTheirFrameSize) {
    // The real movie sits in a subfolder so that the stored folder change can be seen. The fake
    // one is a file whose header is not a Flash header.
    const QString movie = env.tempPath("clips/intro.swf");
    QDir().mkpath(env.tempPath("clips"));
    WriteAll(movie, FlashMovie(550, 400));
    const QString fake = env.tempPath("fake.swf");
    WriteAll(fake, "GIF89a, not a movie");
    env.context().settings.FlashPath = "/start";

    // A single empty answer stands for a cancelled chooser, which opens in the stored folder
    // "/start".
    dialogs.flashMovies = {QString()}; // cancelled
    EXPECT_EQ(InsertFlashCommand(session), nullptr);
    EXPECT_EQ(dialogs.opened.last(), "flash /start");

    // A file that is not a movie shows "Invalid Flash File!" and places nothing.
    dialogs.flashMovies = {fake};
    EXPECT_EQ(InsertFlashCommand(session), nullptr);
    EXPECT_EQ(messages.texts(), QStringList{"Invalid Flash File!"});
    EXPECT_EQ(page->ComponentCount(), 0);

    // The component takes the 550 x 400 frame from the header and loops. The movie's folder
    // becomes the stored Flash folder.
    dialogs.flashMovies = {movie};
    TXMLWebComponent* c = InsertFlashCommand(session);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Type(), ctFlash);
    EXPECT_EQ(QSize(c->Width(), c->Height()), QSize(550, 400));
    EXPECT_EQ(c->GetAttr("loop"), "1");
    EXPECT_EQ(c->GetAttr("src"), movie);
    EXPECT_EQ(env.context().settings.FlashPath, env.tempPath("clips"));
    EXPECT_EQ(LastStep(), "Insert Component");
}

TEST_F(InsertCommandsTest, MediaPlayersByKind) {
    struct Case {
        MediaKind kind;
        QSize size;
        QString filter;
        bool keepsFolder;
    };
    // Each kind's chooser filter and placed size. The publishing-file kind has no filter and does
    // not store the chosen folder.
    const Case cases[] = {
        {MediaKind::Audio,
         {300, 70},
         "All Sounds (*.wav *.mid *.midi *.rmi *.ra *.ram *.au *.snd *.aif *.aiff *.mp3);;"
         "Wave Sounds (*.wav);;MIDI Sounds (*.mid *.midi *.rmi);;Real Audio Sounds (*.ra "
         "*.ram);;Audio Sounds (*.au *.snd);;Aiff Sounds (*.aif *.aiff);;Mp3 Sounds "
         "(*.mp3);;All Files (*)",
         true},
        {MediaKind::WindowsMedia,
         {300, 200},
         "Windows Media Files (*.avi *.asf *.asx *.wmv *.wmx);;All Files (*)",
         true},
        {MediaKind::RealMedia,
         {300, 200},
         "Real Media Files (*.ra *.rm *.ram);;All Files (*)",
         true},
        {MediaKind::PublishingFile, {150, 90}, "", false},
    };
    const QString file = env.tempPath("media/song.mp3");
    QDir().mkpath(env.tempPath("media"));
    WriteAll(file, "x");
    for (const Case& c : cases) {
        // The folder is reset for every case, so each kind's effect on it is checked on its own.
        env.context().settings.SoundPath = "/sounds";
        choices.prepareOpenFile(QString());
        EXPECT_EQ(InsertMediaCommand(session, c.kind), nullptr);
        EXPECT_EQ(choices.last().file.folder, "/sounds");
        EXPECT_EQ(choices.last().file.filter, c.filter);

        choices.prepareOpenFile(file);
        TXMLWebComponent* m = InsertMediaCommand(session, c.kind);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Type(), ctEmbed);
        // embedtype stores the kind's numeric value, and every player starts on its own.
        EXPECT_EQ(m->GetIntAttr("embedtype"), int(c.kind));
        EXPECT_EQ(m->GetAttr("autostart"), "1");
        EXPECT_EQ(m->GetAttr("src"), file);
        EXPECT_EQ(QSize(m->Width(), m->Height()), c.size);
        EXPECT_EQ(env.context().settings.SoundPath,
                  c.keepsFolder ? env.tempPath("media") : QString("/sounds"));
    }
    // Each of the four kinds placed one player, and the cancelled choices placed none.
    EXPECT_EQ(page->ComponentCount(), 4);
}
