/*
 * Commands that create components on the editor's current page and place them there. Each command
 * first asks TargetPage for a page. It then builds a component with page.NewComponent, sets its
 * size and attributes, and may run a dialog or file chooser inside a TEditingScope, remembering
 * the chosen folder in the settings. It then positions the component, either at a random spot near
 * the scroll position or at a given point. PlaceComponent hands ownership to the session's
 * manipulation and refreshes the command states. Commands return the placed component, a count or
 * a flag, and null, 0 or false when nothing was inserted.
 */
#include "editor/InsertCommands.h"

#include "app/FileFilter.h"
#include "common/gwChoices.h"
#include "common/gwCommonFunc.h"
#include "common/gwMessages.h"
#include "dialogs/ScriptLibrary.h"
#include "editor/EditorSession.h"
#include "graphics/FlashHeader.h"
#include "model/dwWebComponent.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "richtext/RichTextComponent.h"
#include "richtext/RichTextDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextCursor>

#include <cmath>

namespace {

// Pipe-separated pairs of description and pattern; QtFileFilter turns them into the filter string
// the file dialogs take.
const char* const kPictureFilter =
    "All Pictures (*.gif;*.jpg;*.jpeg;*.png;*.bmp)|*.gif;*.jpg;*.jpeg;*.png;*.bmp|"
    "GIF Images (*.gif)|*.gif|JPEG Images (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG Images (*.png)|*.png|"
    "Bitmaps (*.bmp)|*.bmp|All Files (*.*)|*.*";

const char* const kSoundFilter =
    "All Sounds "
    "(*.wav;*.mid;*.midi;*.rmi;*.ra;*.ram;*.au;*.snd;*.aif;*.aiff;*.mp3)|*.wav;*.mid;*.midi;*."
    "rmi;*.ra;*.ram;*.au;*.snd;*.aif;*.aiff;*.mp3|Wave Sounds (*.wav)|*.wav|MIDI Sounds "
    "(*.mid;*.midi;*.rmi)|*.mid;*.midi;*.rmi|Real Audio Sounds (*.ra;*.ram)|*.ra;*.ram|Audio "
    "Sounds (*.au;*.snd)|*.au;*.snd|Aiff Sounds (*.aif;*.aiff)|*.aif;*.aiff|Mp3 Sounds "
    "(*.mp3)|*.mp3|All Files(*.*)|*.*";
const char* const kWindowsMediaFilter =
    "Windows Media Files(*.avi;*.asf;*.asx;*.wmv;*.wmx)|*.avi;*.asf;*.asx;*.wmv;*.wmx|All "
    "Files(*.*)|*.*";
const char* const kRealMediaFilter =
    "Real Media Files(*.ra;*.rm;*.ram)|*.ra;*.rm;*.ram|All Files(*.*)|*.*";

// Starting html of new text and marquee components.
const char* const kNewText = "Double click to edit text";

// The labels of the sample form as both HTML forms show them.
const char* const kSampleFormLabels =
    "<font style=\"font-size:13px\" face=\"Arial\" color=#000000><div>Name</div><div><BR></div>"
    "<div>Subject</div><div><BR></div><div><BR></div><div>Message</div><div><BR></div><div><BR>"
    "</div></font>";

// The page a command may insert into now, or null.
TXMLWebPage* TargetPage(TEditorSession& session) {
    // A busy session counts as having no page, so any command started while busy inserts nothing.
    if (!session.CurrentPage() || session.Busy())
        return nullptr;
    return session.CurrentPage();
}

// Gives a new component of type with its size set; position is left to the caller.
std::unique_ptr<TXMLWebComponent> Sized(TXMLWebPage& page, int type, int width, int height) {
    std::unique_ptr<TXMLWebComponent> c = page.NewComponent(type);
    c->SetWidth(width);
    c->SetHeight(height);
    return c;
}

// Null when there is no target page; otherwise PlaceAtRandom's result. Names and values are taken
// as Latin-1.
TXMLWebComponent* InsertSimple(TEditorSession& session, int type, int width, int height,
                               std::initializer_list<std::pair<const char*, const char*>> attrs) {
    TXMLWebPage* page = TargetPage(session);
    if (!page)
        return nullptr;
    std::unique_ptr<TXMLWebComponent> c = Sized(*page, type, width, height);
    for (const auto& [name, value] : attrs)
        c->SetAttr(QString::fromLatin1(name), QString::fromLatin1(value));
    return PlaceAtRandom(session, std::move(c));
}

// The folder of a chosen file, as the dialogs keep it.
QString FolderOf(const QString& path) {
    // The folder is stored in the settings so the next chooser opens there.
    return QFileInfo(path).absolutePath();
}

// The scroll offset plus a random 0 .. 199 on both axes.
void NearScroll(TEditorSession& session, TXMLWebComponent& c) {
    // Spreads components over 0..199 px past the scroll position, a tighter area than
    // PlaceAtRandom's 400 x 300.
    c.SetLeft(session.Surface().scrollLeft() + RandomOffset(200));
    c.SetTop(session.Surface().scrollTop() + RandomOffset(200));
}

// The page's last form (its id and formname), or empty ids.
void LastForm(const TXMLWebPage& page, QString& id, QString& name) {
    // The last two entries of the list are taken as id, then formname. With fewer than two
    // entries, id and name stay as the caller passed them.
    QStringList forms;
    page.ListForms(forms);
    if (forms.size() >= 2) {
        id = forms[forms.size() - 2];
        name = forms[forms.size() - 1];
    }
}

// A form item of formType with its unique name and id, attached to the
// page's last form; size and extra attributes by type. Image buttons get
// their picture from the caller.
std::unique_ptr<TXMLWebComponent> NewFormItem(TXMLWebPage& page, int formType) {
    // Indexed by formType - 1, so only types 1..9 are valid. For example, type 4 gives 200 x 125.
    static const struct {
        int width;
        int height;
    } kSizes[] = {{104, 31}, {120, 25},  {200, 25}, {200, 125}, {25, 25},
                  {25, 25},  {100, 100}, {104, 31}, {200, 25}};
    const auto& size = kSizes[formType - 1];
    std::unique_ptr<TXMLWebComponent> c = Sized(page, ctForm, size.width, size.height);
    // Name and id both get the same unique name.
    const QString name = page.UniqueFormItemName(formType);
    c->SetIntAttr("formtype", formType);
    c->SetAttr("formname", name);
    c->SetAttr("id", name);
    if (formType == 2)
        c->SetIntAttr("buttontype", 1);
    // Every type 6 item gets the same fixed formname, overwriting the unique one; its id stays
    // unique.
    if (formType == 6)
        c->SetAttr("formname", "formradio1");
    // Type 1 is the form itself and is never attached. Other types join the page's last form only
    // when one exists.
    if (formType > 1) {
        QString formId, formName;
        LastForm(page, formId, formName);
        if (!formId.isEmpty()) {
            c->SetAttr("parentform", formId);
            c->SetAttr("parentformname", formName);
        }
    }
    return c;
}

// Picture attributes of path on c: size, original size, source and design
// copy; false (after the message) when the size cannot be read, with c at
// the reported 100 x 100.
bool SetPicture(TXMLWebComponent& c, const QString& path) {
    int width = 0, height = 0;
    const bool ok = GetImageSize(path, width, height);
    c.SetWidth(width);
    c.SetHeight(height);
    c.SetIntAttr("originwidth", width);
    c.SetIntAttr("originheight", height);
    // When the size cannot be read, src and previewfile are emptied, while the sizes stay whatever
    // GetImageSize left.
    c.SetAttr("src", ok ? path : QString());
    c.SetAttr("previewfile", ok ? path : QString());
    return ok;
}

} // namespace

// ---------------------------------------------------------------- placing

int RandomOffset(int bound) {
    // Seeded once from the low 32 bits of the current time in ms; the static generator is shared
    // by every call. bounded(bound) gives 0..bound-1, and a bound of 0 or less gives 0.
    static QRandomGenerator generator(quint32(QDateTime::currentMSecsSinceEpoch() & 0xffffffffu));
    return bound > 0 ? int(generator.bounded(bound)) : 0;
}

TXMLWebComponent* PlaceComponent(TEditorSession& session,
                                 std::unique_ptr<TXMLWebComponent> component, bool batch) {
    // No check for a busy session here, unlike TargetPage. A component refused here is destroyed
    // when its unique_ptr goes out of scope.
    if (!session.CurrentPage() || !component)
        return nullptr;
    // Ownership passes to the manipulation, and batch is forwarded unchanged. The command states
    // are refreshed even when nothing was placed.
    TXMLWebComponent* placed = session.Manipulation().PlaceComponent(std::move(component), batch);
    session.View().CommandStatesChanged();
    return placed;
}

TXMLWebComponent* PlaceAtRandom(TEditorSession& session,
                                std::unique_ptr<TXMLWebComponent> component) {
    if (!component)
        return nullptr;
    // Offsets of 0..399 px horizontally and 0..299 px vertically from the scroll position.
    component->SetLeft(session.Surface().scrollLeft() + RandomOffset(400));
    component->SetTop(session.Surface().scrollTop() + RandomOffset(300));
    return PlaceComponent(session, std::move(component));
}

// ---------------------------------------------------------------- pictures

const QStringList& PictureExtensions() {
    // Compared against the lowercased suffix, so "PHOTO.JPG" matches and a name without a suffix
    // never does.
    static const QStringList extensions = {"gif", "jpg", "jpeg", "png", "bmp"};
    return extensions;
}

bool IsPictureFile(const QString& path) {
    return PictureExtensions().contains(QFileInfo(path).suffix().toLower());
}

QString PictureFilter() {
    return QtFileFilter(kPictureFilter);
}

std::unique_ptr<TXMLWebComponent> NewPictureComponent(TXMLWebPage& page, const QString& path) {
    std::unique_ptr<TXMLWebComponent> c = page.NewComponent(ctImage);
    // A picture whose size cannot be read is not inserted at all.
    if (!SetPicture(*c, path))
        return nullptr;
    return c;
}

// Every picture gets the same left and top, so several pictures pile up at one point. The page is
// checked again for each file, so the loop stops once the session has no page or is busy.
// Non-pictures and unreadable pictures are skipped, and only placed ones are counted.
int InsertPicturesAt(TEditorSession& session, const QStringList& paths, int left, int top) {
    int placed = 0;
    for (const QString& path : paths) {
        TXMLWebPage* page = TargetPage(session);
        if (!page)
            break;
        if (!IsPictureFile(path))
            continue;
        std::unique_ptr<TXMLWebComponent> c = NewPictureComponent(*page, path);
        if (!c)
            continue;
        c->SetLeft(left);
        c->SetTop(top);
        if (PlaceComponent(session, std::move(c)))
            ++placed;
    }
    return placed;
}

int InsertPicturesCommand(TEditorSession& session) {
    if (!TargetPage(session))
        return 0;
    AppSettings& settings = session.Context().settings;
    QStringList paths;
    {
        TEditingScope scope(session.Manipulation());
        // The scope is held only while the chooser is open and ends before anything is placed.
        paths = ChooseOpenFiles(FileChoiceIn(QString(), settings.ImagePath, PictureFilter()));
    }
    if (paths.isEmpty())
        return 0;
    // Only the folder of the last chosen file is kept.
    settings.ImagePath = FolderOf(paths.back());
    int placed = 0;
    for (const QString& path : paths) {
        TXMLWebPage* page = TargetPage(session);
        if (!page)
            break;
        // Chosen files are not checked with IsPictureFile, unlike drops; an unreadable one is
        // skipped by NewPictureComponent.
        std::unique_ptr<TXMLWebComponent> c = NewPictureComponent(*page, path);
        if (!c)
            continue;
        NearScroll(session, *c);
        if (PlaceComponent(session, std::move(c)))
            ++placed;
    }
    return placed;
}

// ---------------------------------------------------------------- drops

bool DropAccepted(const QStringList& paths) {
    // Only a single non-picture file is refused. ["a.txt"] is rejected, while ["a.txt", "b.png"]
    // and an empty list pass, and InsertPicturesAt then skips a.txt.
    return !(paths.size() == 1 && !IsPictureFile(paths.front()));
}

int DropFilesCommand(TEditorSession& session, const QStringList& paths, int clientX, int clientY) {
    if (!DropAccepted(paths))
        return 0;
    // Client coordinates plus the scroll offset give page coordinates.
    return InsertPicturesAt(session, paths, session.Surface().scrollLeft() + clientX,
                            session.Surface().scrollTop() + clientY);
}

// ---------------------------------------------------------------- simple components

TXMLWebComponent* InsertTextCommand(TEditorSession& session) {
    return InsertSimple(session, ctText, 150, 90, {{"html", kNewText}});
}

TXMLWebComponent* InsertRectangleCommand(TEditorSession& session) {
    return InsertSimple(session, ctShape, 130, 90, {{"bgcolor", "#c0c0c0"}});
}

TXMLWebComponent* InsertRoundRectCommand(TEditorSession& session) {
    return InsertSimple(session, ctRoundRect, 130, 90,
                        {{"fillstyle", "5"},
                         {"spborder", "0"},
                         {"fromcolor", "#FFFFFF"},
                         {"shapetype", "1"},
                         {"radius", "20"}});
}

TXMLWebComponent* InsertEllipseCommand(TEditorSession& session) {
    return InsertSimple(
        session, ctEllipse, 130, 90,
        {{"fillstyle", "5"}, {"spborder", "0"}, {"fromcolor", "#FFFFFF"}, {"shapetype", "2"}});
}

TXMLWebComponent* InsertMarqueeCommand(TEditorSession& session) {
    return InsertSimple(session, ctMarquee, 150, 90, {{"html", kNewText}});
}

TXMLWebComponent* InsertHorizontalLineCommand(TEditorSession& session, int screenWidth) {
    // The box is the rule's size plus 15.
    return InsertSimple(session, ctHr, screenWidth * 3 / 5, 2 + 15, {{"hrsize", "2"}});
}

TXMLWebComponent* InsertBookmarkCommand(TEditorSession& session) {
    TXMLWebPage* page = TargetPage(session);
    if (!page)
        return nullptr;
    std::unique_ptr<TXMLWebComponent> c = Sized(*page, ctBookmark, 29, 29);
    // The bookmark's name starts as the component's own id.
    c->SetAttr("bookname", c->Id());
    return PlaceAtRandom(session, std::move(c));
}

// ---------------------------------------------------------------- with dialogs

TXMLWebComponent* InsertNavigationBarCommand(TEditorSession& session) {
    TXMLWebPage* page = TargetPage(session);
    TEditorDialogs* dialogs = session.Dialogs();
    if (!page || !dialogs)
        return nullptr;
    // Only this dialog command cancels an unfinished drawing first.
    session.Manipulation().CancelDrawing();
    std::unique_ptr<TXMLWebComponent> c = page->NewComponent(ctNav);
    {
        TEditingScope scope(session.Manipulation());
        // When the dialog returns false, the component is dropped without ever being placed.
        if (!dialogs->InsertNavigationBar(*c, *session.CurrentSite()))
            return nullptr;
    }
    return PlaceAtRandom(session, std::move(c));
}

TXMLWebComponent* InsertTableCommand(TEditorSession& session) {
    TXMLWebPage* page = TargetPage(session);
    TEditorDialogs* dialogs = session.Dialogs();
    if (!page || !dialogs)
        return nullptr;
    std::unique_ptr<TXMLWebComponent> c = page->NewComponent(ctTable);
    {
        TEditingScope scope(session.Manipulation());
        if (!dialogs->InsertTable(*c, *page))
            return nullptr;
    }
    return PlaceAtRandom(session, std::move(c));
}

TXMLWebComponent* InsertFlashCommand(TEditorSession& session) {
    TXMLWebPage* page = TargetPage(session);
    TEditorDialogs* dialogs = session.Dialogs();
    if (!page || !dialogs)
        return nullptr;
    AppSettings& settings = session.Context().settings;
    QString path;
    {
        TEditingScope scope(session.Manipulation());
        path = dialogs->ChooseFlashMovie(settings.FlashPath);
    }
    if (path.isEmpty())
        return nullptr;
    // The folder is stored before the file is checked, so an invalid movie still changes
    // FlashPath.
    settings.FlashPath = FolderOf(path);
    QSize size;
    if (!ReadFlashFrameSize(path, size)) {
        ShowInfo("Invalid Flash File!");
        return nullptr;
    }
    // No Flash player draws a still here: the movie keeps its source, size
    // and loop, and the surface shows the Flash placeholder.
    std::unique_ptr<TXMLWebComponent> c = Sized(*page, ctFlash, size.width(), size.height());
    c->SetIntAttr("loop", 1);
    c->SetAttr("src", path);
    return PlaceAtRandom(session, std::move(c));
}

TXMLWebComponent* InsertRolloverCommand(TEditorSession& session) {
    TXMLWebPage* page = TargetPage(session);
    TEditorDialogs* dialogs = session.Dialogs();
    if (!page || !dialogs)
        return nullptr;
    std::unique_ptr<TXMLWebComponent> c = page->NewComponent(ctRollImg);
    QSize second;
    {
        TEditingScope scope(session.Manipulation());
        if (!dialogs->InsertRollover(*c, second))
            return nullptr;
    }
    // The dialog reports the size through second, and the component takes it.
    c->SetWidth(second.width());
    c->SetHeight(second.height());
    c->SetIntAttr("rollstyle", 1);
    return PlaceAtRandom(session, std::move(c));
}

TXMLWebComponent* InsertScriptCommand(TEditorSession& session) {
    TXMLWebPage* page = TargetPage(session);
    TEditorDialogs* dialogs = session.Dialogs();
    if (!page || !dialogs)
        return nullptr;
    std::unique_ptr<TXMLWebComponent> c = page->NewComponent(ctJs);
    {
        TEditingScope scope(session.Manipulation());
        if (!dialogs->InsertScript(*c, *page))
            return nullptr;
    }
    // The size comes from the jspaser value the script dialog left on the component.
    const QSize size = NewScriptSize(c->GetIntAttr("jspaser"));
    c->SetWidth(size.width());
    c->SetHeight(size.height());
    return PlaceAtRandom(session, std::move(c));
}

TXMLWebComponent* InsertHtmlCodeCommand(TEditorSession& session) {
    TXMLWebPage* page = TargetPage(session);
    TEditorDialogs* dialogs = session.Dialogs();
    if (!page || !dialogs)
        return nullptr;
    std::unique_ptr<TXMLWebComponent> c = Sized(*page, ctHtml, 200, 125);
    {
        TEditingScope scope(session.Manipulation());
        if (!dialogs->InsertHtmlCode(*c))
            return nullptr;
    }
    TXMLWebComponent* placed = PlaceAtRandom(session, std::move(c));
    // The hint is offered only after a successful placement. ShowHintOnce uses the config file so
    // it is shown at most once per HintIndex.
    if (placed) {
        TEditingScope scope(session.Manipulation());
        ShowHintOnce(session.Context().folders.configFile(), HintIndex::HtmlCode,
                     [dialogs](const QString& text) { return dialogs->Hint(text); });
    }
    return placed;
}

TXMLWebComponent* InsertFrameCommand(TEditorSession& session) {
    TXMLWebPage* page = TargetPage(session);
    TEditorDialogs* dialogs = session.Dialogs();
    if (!page || !dialogs)
        return nullptr;
    std::unique_ptr<TXMLWebComponent> c = Sized(*page, ctIFrame, 200, 100);
    {
        TEditingScope scope(session.Manipulation());
        if (!dialogs->InsertFrame(*c, *page))
            return nullptr;
    }
    return PlaceAtRandom(session, std::move(c));
}

QString MediaFilter(MediaKind kind) {
    switch (kind) {
    case MediaKind::Audio:
        return QtFileFilter(kSoundFilter);
    case MediaKind::WindowsMedia:
        return QtFileFilter(kWindowsMediaFilter);
    case MediaKind::RealMedia:
        return QtFileFilter(kRealMediaFilter);
    // A publishing file gets no filter, so the chooser shows an empty filter string.
    case MediaKind::PublishingFile:
        break;
    }
    return QString();
}

TXMLWebComponent* InsertMediaCommand(TEditorSession& session, MediaKind kind) {
    TXMLWebPage* page = TargetPage(session);
    if (!page)
        return nullptr;
    AppSettings& settings = session.Context().settings;
    QString path;
    {
        TEditingScope scope(session.Manipulation());
        // Every media kind starts in SoundPath, but a publishing file does not update it.
        path = ChooseOpenFile(FileChoiceIn(QString(), settings.SoundPath, MediaFilter(kind)));
    }
    if (path.isEmpty())
        return nullptr;
    if (kind != MediaKind::PublishingFile)
        settings.SoundPath = FolderOf(path);
    // Audio 300 x 70, publishing file 150 x 90, Windows and Real media 300 x 200.
    const QSize size = kind == MediaKind::Audio            ? QSize(300, 70)
                       : kind == MediaKind::PublishingFile ? QSize(150, 90)
                                                           : QSize(300, 200);
    std::unique_ptr<TXMLWebComponent> c = Sized(*page, ctEmbed, size.width(), size.height());
    // The integer value of the enumerator is stored, so renumbering MediaKind changes what
    // embedtype means.
    c->SetIntAttr("embedtype", int(kind));
    c->SetIntAttr("autostart", 1);
    c->SetAttr("src", path);
    return PlaceAtRandom(session, std::move(c));
}

// ---------------------------------------------------------------- forms

TXMLWebComponent* InsertFormItemCommand(TEditorSession& session, int formType) {
    TXMLWebPage* page = TargetPage(session);
    // The same 1..9 range that kSizes covers.
    if (!page || formType < 1 || formType > 9)
        return nullptr;
    std::unique_ptr<TXMLWebComponent> c = NewFormItem(*page, formType);
    // Type 7 is the picture button; cancelling its chooser inserts nothing.
    if (formType == 7) {
        AppSettings& settings = session.Context().settings;
        QString path;
        {
            TEditingScope scope(session.Manipulation());
            path = ChooseOpenFile(FileChoiceIn(QString(), settings.ImagePath, PictureFilter()));
        }
        if (path.isEmpty())
            return nullptr;
        settings.ImagePath = FolderOf(path);
        // A picture that cannot be read still gives a button, at 100 x 100
        // and without a source.
        SetPicture(*c, path);
    }
    NearScroll(session, *c);
    // Placed near the scroll position rather than with PlaceAtRandom's wider spread.
    return PlaceComponent(session, std::move(c));
}

QString SampleFormAddress() {
    return QStringLiteral("mailto:webmaster@example.com");
}

bool InsertSampleFormCommand(TEditorSession& session) {
    TXMLWebPage* page = TargetPage(session);
    if (!page)
        return false;
    const QString labelsFile = session.Context().folders.componentFolder + "form.dat";
    QFile file(labelsFile);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowInfo(QString("The sample form cannot be made: %1 cannot be read.")
                     .arg(QFileInfo(labelsFile).fileName()));
        return false;
    }
    // The file's bytes are read as Latin-1 and become the rvf attribute of the labels text.
    const QString labels = QString::fromLatin1(file.readAll());
    TManipulation& manip = session.Manipulation();
    // The selection is cleared before the batch placements below.
    manip.ClearSelection();
    // Base point of the whole form: 0..399 px right and 0..99 px down from the scroll position.
    const int x = session.Surface().scrollLeft() + RandomOffset(400);
    const int y = session.Surface().scrollTop() + RandomOffset(100);
    // Sets the geometry and places with batch set; whether placement succeeded is not checked.
    const auto place = [&](std::unique_ptr<TXMLWebComponent> c, int left, int top, int width,
                           int height) {
        c->SetLeft(left);
        c->SetTop(top);
        c->SetWidth(width);
        c->SetHeight(height);
        PlaceComponent(session, std::move(c), true);
    };

    std::unique_ptr<TXMLWebComponent> form = NewFormItem(*page, 1);
    form->SetAttr("action", SampleFormAddress());
    form->SetAttr("method", "post");
    form->SetAttr("enctype", "text/plain");
    place(std::move(form), x + 100, y + 60, 104, 31);

    const struct {
        int formType;
        const char* name;
        int top;
        int width;
        int height;
    } kFields[] = {{3, "name", 100, 150, 23},
                   {3, "subject", 131, 150, 23},
                   {4, "message", 162, 200, 100},
                   {2, "submit", 271, 100, 25}};
    for (const auto& field : kFields) {
        std::unique_ptr<TXMLWebComponent> c = NewFormItem(*page, field.formType);
        // The field name replaces the unique formname, while the id keeps the unique name.
        c->SetAttr("formname", field.name);
        if (field.formType == 2)
            c->SetAttr("formvalue", "submit");
        place(std::move(c), x + 100, y + field.top, field.width, field.height);
    }

    std::unique_ptr<TXMLWebComponent> text = page->NewComponent(ctText);
    text->SetAttr("rvf", labels);
    text->SetAttr("html", kSampleFormLabels);
    text->SetAttr("exporthtml", kSampleFormLabels);
    // The labels sit left of the fields: from x + 29 to x + 96, just before the fields at x + 100.
    place(std::move(text), x + 29, y + 102, 67, 114);

    // One recorded edit covers all six batch placements, then the tool and command states are
    // refreshed.
    session.RecordEdit("Insert Sample form");
    manip.UpdateToolStates();
    session.View().CommandStatesChanged();
    return true;
}

// ---------------------------------------------------------------- pasted text

TXMLWebComponent* PasteTextCommand(TEditorSession& session) {
    TXMLWebPage* page = TargetPage(session);
    const QString text = session.ClipboardText();
    if (!page || text.isEmpty())
        return nullptr;
    const int width = 412;
    std::unique_ptr<TXMLWebComponent> c = Sized(*page, ctText, width, 90);
    // The text is placed at the last mouse-down point, not at a random spot.
    c->SetLeft(session.Manipulation().DownX());
    c->SetTop(session.Manipulation().DownY());

    // The text goes in as the text editor's paste puts it there, in the
    // page's colours; the component is filled before it is placed, so the
    // one step "Insert Component" holds the text.
    TRichTextDocument doc;
    SetPageColors(doc, page->GetBodyAttr("textcolor"), page->GetBodyAttr("hyperlinkcolor"));
    QTextCursor cursor(doc.document());
    // Windows and old Mac line ends become "\n", so insertText starts a new block at each line.
    const QString plain = QString(text).replace("\r\n", "\n").replace('\r', '\n');
    cursor.insertText(plain);
    StoreComponentRichText(*c, doc);
    // The layout is made at the component's 412-px width, and the height is rounded up, so a
    // layout height of 49.5 gives 50.
    doc.document()->setTextWidth(width);
    c->SetHeight(int(std::ceil(doc.document()->documentLayout()->documentSize().height())));
    return PlaceComponent(session, std::move(c));
}
