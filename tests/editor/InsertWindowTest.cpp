// Inserting through the real window: one component of every kind from the
// Insert menu with its real dialogs answered, then saved, opened again and
// exported; the toolbar's insert buttons and their drop-downs; files dragged
// onto the surface; text pasted from the system clipboard.
#include "app/AppSettings.h"
#include "app/ui/wHint.h"
#include "common/gwCommonFunc.h"
#include "dialogs/ui/wEditorFrame.h"
#include "dialogs/ui/wEditorHtmlCode.h"
#include "dialogs/ui/wEditorNavBar.h"
#include "dialogs/ui/wEditorRollover.h"
#include "dialogs/ui/wEditorTable.h"
#include "dialogs/ui/wTableNew.h"
#include "editor/CommandTable.h"
#include "editor/ui/SurfaceView.h"
#include "editor/ui/wEditMain.h"
#include "editor/ui/wFlashOpen.h"
#include "graphics/ui/wNavbarTemplate.h"
#include "html/cwSiteExport.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include "ModalSupport.h"
#include "SurfaceViewTestSupport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>

namespace {

// The action of a command in a menu or its submenus.
QAction* FindIn(QMenu* menu, CommandId wanted) {
    // Searches depth first. An action with a submenu is searched inside but never matched itself,
    // and CommandOf returns false for actions that carry no command.
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            if (QAction* inner = FindIn(a->menu(), wanted))
                return inner;
            continue;
        }
        CommandId id{};
        if (TfrmEditMain::CommandOf(a, id) && id == wanted)
            return a;
    }
    return nullptr;
}

// Matches the menu title exactly, including its "&" mnemonic marker.
QMenu* InsertMenu(TfrmEditMain& window) {
    for (QAction* a : window.menuBar()->actions())
        if (a->menu() && a->text() == "&Insert")
            return a->menu();
    return nullptr;
}

// A Flash movie header with a frame of width x height pixels.
QByteArray FlashMovie(int width, int height) {
    // Builds an uncompressed SWF header. A 5-bit count of 16 is followed by four 16-bit values,
    // pixels times 20, then padding to a byte boundary. The little-endian total length counts 8
    // header bytes, the rectangle and the four trailing zero bytes. For 320 x 240 the values are
    // 6400 and 4800.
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
    QByteArray out("FWS\x06", 4);
    const quint32 total = quint32(8 + bits.size() + 4);
    for (int i = 0; i < 4; ++i)
        out.append(char((total >> (8 * i)) & 0xFF));
    return out + bits + QByteArray(4, '\0');
}

// The window is built from env.context() after env, messages and choices exist, and is destroyed
// before them. The test waits until the surface has applied the start, so every test begins on a
// drawn, empty page.
class InsertWindowTest : public ::testing::Test {
protected:
    InsertWindowTest() : window(env.context()) {
        window.resize(1100, 760);
        window.show();
        window.Start(QString());
        EXPECT_TRUE(window.SurfaceView()->waitUntilApplied());
    }

    QString Picture(const QString& name, int width, int height, QColor color = Qt::blue) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        const QString path = env.tempPath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // Runs the Insert menu's command; true when one more component is on
    // the page afterwards.
    bool Insert(CommandId id, int added = 1) {
        QMenu* menu = InsertMenu(window);
        EXPECT_NE(menu, nullptr);
        QAction* action = menu ? FindIn(menu, id) : nullptr;
        EXPECT_NE(action, nullptr) << Command(id).caption;
        if (!action)
            return false;
        window.UpdateCommandStates();
        EXPECT_TRUE(action->isEnabled()) << Command(id).caption;
        const int before = window.CurrentPage()->ComponentCount();
        action->trigger();
        const bool ok = window.CurrentPage()->ComponentCount() == before + added;
        EXPECT_TRUE(ok) << Command(id).caption << " " << messages.texts().join("|").toStdString();
        return ok;
    }
    // The last component in page order. It assumes the page is not empty.
    TXMLWebComponent* Last() {
        TXMLWebPage* page = window.CurrentPage();
        return page->ComponentAt(page->ComponentCount() - 1);
    }

    TestEnvironment env;
    MessageRecorder messages;
    ChoiceRecorder choices;
    TfrmEditMain window;
};

} // namespace

// One component of every Insert menu kind, 32 in all: 8 simple and dialog kinds, 9 form items, the
// 6 sample form parts, 3 media players, then Flash, marquee, rollover, HTML code, frame and
// bookmark.
TEST_F(InsertWindowTest, EveryKindThroughTheMenuIsSavedReloadedAndExported) {
    const QString picture = Picture("photo.png", 64, 48);
    const QString over = Picture("over.png", 90, 30, Qt::green);
    const QString movie = env.tempPath("intro.swf");
    WriteAll(movie, FlashMovie(320, 240));
    const QString song = env.tempPath("song.mp3");
    WriteAll(song, "ID3");
    const QString video = env.tempPath("clip.wmv");
    WriteAll(video, "wmv");
    const QString real = env.tempPath("clip.rm");
    WriteAll(real, "rm");

    // id of each kind by a name of ours
    std::map<std::string, QString> ids;
    // Stores the id of the newest component under a name of ours, for lookup after the reload.
    auto keep = [&](const char* name) { ids[name] = Last()->Id(); };

    ASSERT_TRUE(Insert(CommandId::InsertText));
    keep("text");
    choices.prepareOpenFiles({picture});
    ASSERT_TRUE(Insert(CommandId::InsertPictures));
    keep("picture");
    ASSERT_TRUE(Insert(CommandId::InsertRectangle));
    keep("rectangle");
    ASSERT_TRUE(Insert(CommandId::InsertRoundRect));
    keep("roundrect");
    ASSERT_TRUE(Insert(CommandId::InsertEllipse));
    keep("ellipse");

    // Handlers are queued in the order the modals open. The navigation bar template picker comes
    // first, then the bar editor.
    OnNextModal<TfrmSelectNav>([](TfrmSelectNav& d) {
        EXPECT_NE(d.SelectedDesign(), nullptr);
        d.controls().ok->click();
    });
    OnNextModal<TfrmEditorNavBar>([](TfrmEditorNavBar& d) {
        EXPECT_EQ(d.controls().style->text(), "&Back");
        d.controls().ok->click();
    });
    ASSERT_TRUE(Insert(CommandId::InsertNavBar));
    keep("navbar");

    ASSERT_TRUE(Insert(CommandId::InsertHorizontalLine));
    keep("line");

    // The new-table dialog is accepted as it is. The table editor then gets text that must survive
    // into the saved code and the export.
    OnNextModal<TfrmTableNew>([](TfrmTableNew& d) { d.controls().ok->click(); });
    OnNextModal<TfrmEditorTable>([](TfrmEditorTable& d) {
        d.controls().edit->insertPlainText("Opening hours");
        d.controls().ok->click();
    });
    ASSERT_TRUE(Insert(CommandId::InsertTable));
    keep("table");

    const std::pair<CommandId, const char*> formItems[] = {
        {CommandId::InsertForm, "form"},
        {CommandId::InsertFormTextBox, "textbox"},
        {CommandId::InsertFormTextArea, "textarea"},
        {CommandId::InsertFormCheckBox, "checkbox"},
        {CommandId::InsertFormRadio, "radio"},
        {CommandId::InsertFormDropDown, "dropdown"},
        {CommandId::InsertFormButton, "button"},
        {CommandId::InsertFormImageButton, "imagebutton"},
        {CommandId::InsertFormHidden, "hidden"}};
    for (const auto& [id, name] : formItems) {
        if (id == CommandId::InsertFormImageButton)
            choices.prepareOpenFile(picture);
        ASSERT_TRUE(Insert(id));
        keep(name);
    }
    // The sample form adds six components and the labels block is the last, so keep() records the
    // labels.
    ASSERT_TRUE(Insert(CommandId::InsertSampleForm, 6));
    keep("samplelabels");

    choices.prepareOpenFile(song);
    ASSERT_TRUE(Insert(CommandId::InsertAudio));
    keep("audio");
    choices.prepareOpenFile(video);
    ASSERT_TRUE(Insert(CommandId::InsertWindowsMedia));
    keep("wmv");
    choices.prepareOpenFile(real);
    ASSERT_TRUE(Insert(CommandId::InsertRealMedia));
    keep("real");

    // The dialog's size label reads just "Flash" here, while SizeText reads the movie's frame size
    // from its header.
    OnNextModal<TfrmFlashOpen>([movie](TfrmFlashOpen& d) {
        EXPECT_EQ(TfrmFlashOpen::SizeText(movie), "(320x240)");
        EXPECT_EQ(d.sizeLabel()->text(), "Flash");
        // The file name box takes a selected file only while it has no
        // focus (it would not overwrite what the user types).
        if (QWidget* focused = d.focusWidget())
            focused->clearFocus();
        d.selectFile(movie);
        // As the Open button does, once the folder is read.
        QMetaObject::invokeMethod(&d, "accept", Qt::QueuedConnection);
    });
    ASSERT_TRUE(Insert(CommandId::InsertFlash));
    keep("flash");

    ASSERT_TRUE(Insert(CommandId::InsertMarquee));
    keep("marquee");

    OnNextModal<TfrmEditorRollover>([picture, over](TfrmEditorRollover& d) {
        d.controls().original->setText(picture);
        d.controls().mouseOver->setText(over);
        d.controls().alt->setText("Go");
        d.controls().ok->click();
    });
    ASSERT_TRUE(Insert(CommandId::InsertRollover));
    keep("rollover");

    OnNextModal<TfrmEditorHtmlCode>([](TfrmEditorHtmlCode& d) {
        d.SetText("<b>Our own code</b>");
        d.controls().ok->click();
    });
    // Ticking "don't show again" writes the config at once, as the HintWanted check after this
    // insert shows.
    OnNextModal<TfrmHint>([](TfrmHint& d) {
        EXPECT_EQ(d.windowTitle(), "Hint");
        d.controls().dontShow->setChecked(true);
        d.controls().ok->click();
    });
    ASSERT_TRUE(Insert(CommandId::InsertHtmlCode));
    keep("html");
    EXPECT_FALSE(HintWanted(env.folders().configFile(), HintIndex::HtmlCode));

    OnNextModal<TfrmEditorFrame>([](TfrmEditorFrame& d) {
        d.controls().externalFile->setChecked(true);
        d.controls().path->setText("https://example.com/news.html");
        d.controls().ok->click();
    });
    ASSERT_TRUE(Insert(CommandId::InsertFrame));
    keep("frame");

    ASSERT_TRUE(Insert(CommandId::InsertBookmark));
    keep("bookmark");
    ASSERT_TRUE(window.SurfaceView()->waitUntilApplied());
    EXPECT_EQ(messages.count(), 0) << messages.texts().join("|").toStdString();

    // What the rows of the insert table set, checked on the file as saved
    // and opened again.
    struct Expect {
        const char* name;
        int type;
        std::vector<std::pair<QString, QString>> attrs;
        QSize size; // empty: not checked
    };
    // The rollover's 90 x 30 is the mouse-over picture's size, and the image button takes the 64 x
    // 48 of its picture.
    const std::vector<Expect> expected = {
        {"text", ctText, {{"html", "Double click to edit text"}}, {150, 90}},
        {"picture", ctImage, {{"src", picture}, {"originwidth", "64"}}, {64, 48}},
        {"rectangle", ctShape, {{"bgcolor", "#c0c0c0"}}, {130, 90}},
        {"roundrect", ctRoundRect, {{"shapetype", "1"}, {"radius", "20"}}, {130, 90}},
        {"ellipse", ctEllipse, {{"shapetype", "2"}, {"fillstyle", "5"}}, {130, 90}},
        {"navbar", ctNav, {}, {}},
        {"line", ctHr, {{"hrsize", "2"}}, {}},
        {"table", ctTable, {}, {}},
        {"form", ctForm, {{"formtype", "1"}}, {104, 31}},
        {"textbox", ctForm, {{"formtype", "3"}}, {200, 25}},
        {"textarea", ctForm, {{"formtype", "4"}}, {200, 125}},
        {"checkbox", ctForm, {{"formtype", "5"}}, {25, 25}},
        {"radio", ctForm, {{"formtype", "6"}, {"formname", "formradio1"}}, {25, 25}},
        {"dropdown", ctForm, {{"formtype", "9"}}, {200, 25}},
        {"button", ctForm, {{"formtype", "2"}, {"buttontype", "1"}}, {120, 25}},
        {"imagebutton", ctForm, {{"formtype", "7"}, {"src", picture}}, {64, 48}},
        {"hidden", ctForm, {{"formtype", "8"}}, {104, 31}},
        {"samplelabels", ctText, {}, {67, 114}},
        {"audio", ctEmbed, {{"embedtype", "1"}, {"src", song}, {"autostart", "1"}}, {300, 70}},
        {"wmv", ctEmbed, {{"embedtype", "2"}, {"src", video}}, {300, 200}},
        {"real", ctEmbed, {{"embedtype", "3"}, {"src", real}}, {300, 200}},
        {"flash", ctFlash, {{"src", movie}, {"loop", "1"}}, {320, 240}},
        {"marquee", ctMarquee, {{"html", "Double click to edit text"}}, {150, 90}},
        {"rollover",
         ctRollImg,
         {{"rollstyle", "1"}, {"src", picture}, {"preloadimg", over}},
         {90, 30}},
        {"html", ctHtml, {}, {200, 125}},
        {"frame", ctIFrame, {{"src", "https://example.com/news.html"}}, {200, 100}},
        {"bookmark", ctBookmark, {}, {29, 29}},
    };
    // After a save and reopen, components are found by their ids, which must survive the round
    // trip. Each must be back on the surface too.
    const QString file = env.tempPath("every.wss");
    ASSERT_TRUE(window.Session().SaveSiteTo(file));
    window.Session().OpenFile(file);
    ASSERT_TRUE(window.SurfaceView()->waitUntilApplied());
    TXMLWebPage* page = window.CurrentPage();
    // 32 components are expected after the reload: 8 + 9 + 6 + 3 + 6, as listed at the top of this
    // test.
    ASSERT_EQ(page->ComponentCount(), 32);
    for (const Expect& e : expected) {
        TXMLWebComponent* c = page->FindComponent(ids[e.name]);
        ASSERT_NE(c, nullptr) << e.name;
        EXPECT_EQ(c->Type(), e.type) << e.name;
        for (const auto& [name, value] : e.attrs)
            EXPECT_EQ(c->GetAttr(name), value) << e.name << " " << name.toStdString();
        if (!e.size.isEmpty()) {
            EXPECT_EQ(QSize(c->Width(), c->Height()), e.size) << e.name;
        }
        EXPECT_TRUE(window.Surface().item(c->Id())) << e.name;
    }
    EXPECT_GT(page->FindComponent(ids["navbar"])->Width(), 0);
    EXPECT_GT(page->FindComponent(ids["table"])->Width(), 15);
    EXPECT_TRUE(page->FindComponent(ids["table"])->GetAttr("htmlcode").contains("Opening hours"));
    EXPECT_EQ(page->FindComponent(ids["bookmark"])->GetAttr("bookname"), ids["bookmark"]);
    EXPECT_TRUE(page->FindComponent(ids["html"])->GetAttr("script").startsWith("<b>Our own code"));

    // The exported page holds every component.
    const QString out = env.tempPath("out");
    QDir().mkpath(out);
    QStringList pairs;
    // The export copies pictures into the "images" subfolder. Every component's id must appear in
    // index.html, in any letter case.
    ASSERT_TRUE(ExportSite(*window.CurrentSite(), out, "images", pairs, true, {}));
    const QString html = QString::fromLatin1(ReadAll(out + "/index.html"));
    for (const Expect& e : expected)
        EXPECT_TRUE(html.contains(ids[e.name], Qt::CaseInsensitive)) << e.name;
    EXPECT_TRUE(html.contains("Opening hours"));
    EXPECT_TRUE(html.contains("<b>Our own code</b>"));
    EXPECT_TRUE(html.contains("mailto:webmaster@example.com"));
    EXPECT_TRUE(html.contains("Subject"));
    EXPECT_TRUE(QFileInfo::exists(out + "/images/photo.png"));
}

TEST_F(InsertWindowTest, ToolbarButtonsAndTheirDropDowns) {
    QToolBar* bar = window.MainToolbar();
    // The toolbar's button for a command is the widget Qt made for that command's action.
    auto button = [&](CommandId id) {
        return qobject_cast<QToolButton*>(bar->widgetForAction(window.Action(id)));
    };
    QToolButton* image = button(CommandId::ImageButton);
    QToolButton* shape = button(CommandId::DrawShape);
    QToolButton* nav = button(CommandId::NavBarButton);
    ASSERT_TRUE(image && shape && nav && button(CommandId::DrawText));
    EXPECT_EQ(image->defaultAction()->text(), "Image");
    EXPECT_EQ(nav->defaultAction()->text(), "&Navigation Bar");
    EXPECT_EQ(shape->defaultAction()->text(), "&Shape");
    ASSERT_NE(image->menu(), nullptr);
    ASSERT_NE(shape->menu(), nullptr);
    QStringList shapes;
    for (QAction* a : shape->menu()->actions())
        shapes << a->text();
    EXPECT_EQ(shapes, (QStringList{"&Rectangle", "&Round Rectangle", "&Ellipse"}));
    EXPECT_EQ(image->menu()->actions().value(0)->text(), "From files...");

    // The shape button waits for a drawing; its drop-down inserts at once.
    window.UpdateCommandStates();
    // Clicking the shape button only arms the drawing tool. The third entry of its drop-down,
    // Ellipse, places a component at once, disarms the tool and unchecks the button.
    shape->click();
    EXPECT_EQ(window.Session().PendingDrawTool(), ctShape);
    shape->menu()->actions()[2]->trigger();
    ASSERT_EQ(window.CurrentPage()->ComponentCount(), 1);
    EXPECT_EQ(window.CurrentPage()->ComponentAt(0)->Type(), ctEllipse);
    EXPECT_EQ(window.Session().PendingDrawTool(), 0);
    EXPECT_FALSE(window.Action(CommandId::DrawShape)->isChecked());

    // The image button asks for pictures.
    choices.prepareOpenFiles({Picture("a.png", 10, 10), Picture("b.png", 12, 12)});
    image->click();
    EXPECT_EQ(window.CurrentPage()->ComponentCount(), 3);
    EXPECT_EQ(window.CurrentPage()->History().UndoCaption(), "Insert Component");
}

TEST_F(InsertWindowTest, FilesDraggedOntoTheSurface) {
    // Events go to the surface's focus proxy, the widget that takes the drag and drop events.
    QWidget* target = window.SurfaceView()->focusProxy();
    ASSERT_NE(target, nullptr);
    const QString text = env.tempPath("notes.txt");
    WriteAll(text, "words");
    const QString picture = Picture("drop.png", 30, 20);
    auto mime = [](const QStringList& paths) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        data->setUrls(urls);
        return data;
    };
    // Each enter event gets fresh mime data owned by a unique_ptr, which frees it after the event
    // has been sent.
    auto enters = [&](const QStringList& paths) {
        std::unique_ptr<QMimeData> data(mime(paths));
        QDragEnterEvent e(QPoint(100, 80), Qt::CopyAction, data.get(), Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &e);
        return e.isAccepted();
    };
    EXPECT_FALSE(enters({text}));
    EXPECT_TRUE(enters({picture}));
    EXPECT_TRUE(enters({text, picture}));

    // The text file is skipped. The picture lands at the drop point (100, 80) with its own 30 x 20
    // size.
    std::unique_ptr<QMimeData> data(mime({text, picture}));
    QDropEvent drop(QPointF(100, 80), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    ASSERT_EQ(window.CurrentPage()->ComponentCount(), 1);
    TXMLWebComponent* c = window.CurrentPage()->ComponentAt(0);
    EXPECT_EQ(c->GetAttr("src"), picture);
    EXPECT_EQ(QPoint(c->Left(), c->Top()), QPoint(100, 80));
    EXPECT_EQ(QSize(c->Width(), c->Height()), QSize(30, 20));
}

TEST_F(InsertWindowTest, TextFromTheSystemClipboardIsPastedAsATextBlock) {
    // This uses the real system clipboard.
    QGuiApplication::clipboard()->setText("Pasted from elsewhere");
    window.UpdateCommandStates();
    QAction* paste = window.Action(CommandId::Paste);
    ASSERT_TRUE(paste->isEnabled());
    paste->trigger();
    ASSERT_EQ(window.CurrentPage()->ComponentCount(), 1);
    TXMLWebComponent* c = window.CurrentPage()->ComponentAt(0);
    EXPECT_EQ(c->Type(), ctText);
    EXPECT_EQ(c->Width(), 412);
    EXPECT_TRUE(c->GetAttr("html").contains("Pasted from elsewhere"));
    // With no mouse press yet, the pasted block goes to (250, 200).
    EXPECT_EQ(QPoint(c->Left(), c->Top()), QPoint(250, 200)); // no mouse down yet
    // Clears the clipboard so the text does not reach later tests.
    QGuiApplication::clipboard()->clear();
}
