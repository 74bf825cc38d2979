/*
 * Carries out the editor's commands as free functions over a TEditorSession. They cover site files
 * (close, new, open, save, backup, template, export, preview, publish, recovery), history,
 * clipboard and deletion, stacking, component and page dialogs, pages, groups and locks,
 * alignment, grid toggles and colour tools. Most commands first require a current page or site and
 * a session that is not Busy. They then act on the page components named by the Manipulation's
 * selection ids, update the Design's boxes and call RecordEdit with a caption that becomes the
 * undo step. Dialogs run inside a TEditingScope, and a change counts only when the component's
 * attribute map differs before and after. Screen picking must run Begin, then any number of colour
 * calls, then End, all sharing the session's PickBefore snapshot.
 */
#include "editor/EditorCommands.h"

#include "app/FileFilter.h"
#include "common/gwBase64.h"
#include "common/gwChoices.h"
#include "common/gwCommonFunc.h"
#include "common/gwMessages.h"
#include "common/UserError.h"
#include "editor/cwRecovery.h"
#include "editor/EditorSession.h"
#include "editor/InsertCommands.h"
#include "dialogs/ComponentProperties.h"
#include "editor/EditorSession.h"
#include "graphics/FlashHeader.h"
#include "html/cwSiteExport.h"
#include "model/cwClipBoard.h"
#include "model/cwTemplates.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "model/SiteFiles.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

namespace {

// Qt's filter form for site files; SiteFileChoice pairs it with the default suffix "wss".
const char* const kSiteFilter = "Quillon V2 Files (*.wss);;All Files (*)";

// Redraws both boxes of the component and selects it alone again, so the
// selection takes its new position and size.
void Redraw(TEditorSession& session, TXMLWebComponent& component) {
    // The id is read before the boxes change and then used to find the surface partner to select;
    // clearing first leaves this component as the only selected entry.
    const QString id = component.Id();
    session.Design().UpdateComponentBoxes(nullptr, component);
    TManipulation& manip = session.Manipulation();
    manip.ClearSelection();
    manip.SelectPartner(manip.PartnerOf(id));
    manip.UpdateToolStates();
}

// The component of the one selected entry, or null.
TXMLWebComponent* SoleSelected(TEditorSession& session) {
    // Null also when nothing or several entries are selected, when there is no page, or when the
    // selected id has no component on the page.
    const QVector<TSelectObject>& selection = session.Manipulation().Selection();
    if (selection.size() != 1 || !session.CurrentPage())
        return nullptr;
    return session.CurrentPage()->FindComponent(selection.front().id);
}

// The selection, then the members of its groups, each once.
std::vector<TXMLWebComponent*> SelectedWithGroups(TEditorSession& session) {
    std::vector<TXMLWebComponent*> list;
    TXMLWebPage* page = session.CurrentPage();
    if (!page)
        return list;
    // Duplicates are found by lower-cased id, so ids differing only in case count once; selected
    // entries come before group partners in the list, and ids with no component are skipped.
    QSet<QString> seen;
    const TManipulation& manip = session.Manipulation();
    for (const QVector<TSelectObject>* entries : {&manip.Selection(), &manip.GroupPartners()})
        for (const TSelectObject& e : *entries) {
            TXMLWebComponent* c = page->FindComponent(e.id);
            if (c && !seen.contains(c->Id().toLower())) {
                seen.insert(c->Id().toLower());
                list.push_back(c);
            }
        }
    return list;
}

using LayerMove = void (TXMLWebPage::*)(TXMLWebComponent*);

// Applies one of the page's z-order moves to the sole selected component. page is non-null
// whenever c is, because SoleSelected returns null without a current page. A move that leaves the
// z-order as it was, such as bringing forward the front component, returns false with nothing
// redrawn or recorded. Otherwise the surface is restacked, the component list re-sorted and one
// step recorded under caption.
bool MoveLayer(TEditorSession& session, LayerMove move, const QString& caption) {
    TXMLWebPage* page = session.CurrentPage();
    TXMLWebComponent* c = SoleSelected(session);
    if (!c || session.Busy())
        return false;
    const int z = c->ZOrder();
    (page->*move)(c);
    if (c->ZOrder() == z)
        return false;
    session.Design().ApplyZOrder(*page);
    session.SortComponentList();
    session.RecordEdit(caption);
    return true;
}

// The folder of the open site's file, '' for a site never saved.
QString SiteFolderOf(const TEditorSession& session) {
    return session.SiteFileName().isEmpty() ? QString()
                                            : QFileInfo(session.SiteFileName()).absolutePath();
}

// A site-file dialog in folder with no file name chosen and "wss" as the default suffix.
FileChoice SiteFileChoice(const QString& folder) {
    FileChoice choice;
    choice.folder = folder;
    choice.filter = kSiteFilter;
    choice.defaultSuffix = "wss";
    return choice;
}

} // namespace

// ---------------------------------------------------------------- the site

bool CloseSiteCommand(TEditorSession& session) {
    // Asks only when a site is open and has unsaved changes. Cancel, or a save that fails or is
    // cancelled, returns false and keeps the site open; otherwise the site is closed and true
    // returned. New, Open, template and recent-file commands stop when this returns false.
    if (session.CurrentSite() && session.Changed()) {
        // "untitled" names a site that was never saved.
        const QString name = session.SiteFileName().isEmpty()
                                 ? QString("untitled")
                                 : ExtractFileName(session.SiteFileName());
        const MsgAnswer answer = AskUser(QString("Save changes to %1? ").arg(name),
                                         MsgButtons::YesNoCancel, MsgIcon::Warning);
        if (answer == MsgAnswer::Cancel)
            return false;
        // Yes runs SaveCommand, which for a never-saved site opens Save As; cancelling that dialog
        // counts as a failed save, so closing stops.
        if (answer == MsgAnswer::Yes && !SaveCommand(session))
            return false;
    }
    session.CloseSite();
    return true;
}

void NewSiteCommand(TEditorSession& session) {
    // A new site starts only after the old one was saved, discarded or had nothing to save.
    if (CloseSiteCommand(session))
        session.StartNewSite();
}

void OpenCommand(TEditorSession& session) {
    if (!CloseSiteCommand(session))
        return;
    // The dialog starts in the stored OpenPath. Choosing nothing, after the old site was already
    // closed, starts a new blank site so a site is open again.
    const QString path = ChooseOpenFile(SiteFileChoice(session.Context().settings.OpenPath));
    if (path.isEmpty()) {
        session.StartNewSite();
        return;
    }
    session.OpenFile(path);
}

bool SaveCommand(TEditorSession& session) {
    // A site with a file name is saved in place, one never saved goes through Save As; the result
    // tells CloseSiteCommand whether closing may go on.
    if (!session.SiteFileName().isEmpty())
        return session.SaveSiteTo(session.SiteFileName());
    return SaveAsCommand(session);
}

bool SaveAsCommand(TEditorSession& session) {
    // No site or a cancelled dialog returns false with nothing written.
    if (!session.CurrentSite())
        return false;
    const QString path = ChooseSaveFile(SiteFileChoice(session.Context().settings.SavePath));
    if (path.isEmpty())
        return false;
    // The folder becomes the next SavePath, with a trailing slash, before the save is tried, so it
    // is kept even when saving fails.
    session.Context().settings.SavePath = IncludeTrailingSlash(QFileInfo(path).absolutePath());
    // Save as Backup opens the save dialog as this left it.
    FileChoice& backup = session.BackupChoice();
    backup = SiteFileChoice(QFileInfo(path).absolutePath());
    backup.fileName = QFileInfo(path).fileName();
    // Only a successful save adds the path to the recent files.
    if (!session.SaveSiteTo(path))
        return false;
    session.RecentFiles().Add(path);
    return true;
}

void NewFromTemplateCommand(TEditorSession& session) {
    if (!CloseSiteCommand(session))
        return;
    // Without a dialogs object no template can be chosen, so the path is empty. OpenSite's result
    // counts as success only when it equals 1; anything else, or an empty path, falls through to a
    // new blank site.
    const QString path = session.Dialogs() ? session.Dialogs()->ChooseTemplate() : QString();
    if (!path.isEmpty() && session.OpenSite(path, true) == 1) {
        // After a successful open the pages list is rebuilt and the first page shown.
        session.View().PagesListChanged();
        session.ShowFirstPage();
        return;
    }
    session.StartNewSite();
}

bool SaveAsBackupCommand(TEditorSession& session) {
    TXMLWebSite* site = session.CurrentSite();
    if (!site)
        return false;
    FileChoice& choice = session.BackupChoice();
    // An empty filter marks a choice that neither Save As nor an earlier backup set up; it then
    // starts in SavePath with the site filter.
    if (choice.filter.isEmpty())
        choice = SiteFileChoice(session.Context().settings.SavePath);
    const QString path = ChooseSaveFile(choice);
    if (path.isEmpty())
        return false;
    // The dialog opens where it was left, on the name last given.
    choice.folder = QFileInfo(path).absolutePath();
    choice.fileName = QFileInfo(path).fileName();
    // A backup is a second file: it never replaces the site's own.
    if (!session.SiteFileName().isEmpty() &&
        QFileInfo(path).absoluteFilePath() ==
            QFileInfo(session.SiteFileName()).absoluteFilePath()) {
        ShowInfo("A backup cannot replace the site's own file.\r\nPlease choose another name.");
        return false;
    }
    // The site's folder, or '' for a never-saved site, goes to ConfirmOutsideFiles; a false result
    // stops the backup before anything is written.
    if (!ConfirmOutsideFiles(*site, SiteFolderOf(session)))
        return false;
    try {
        // pairs is an out list for the saver and is dropped after the call; images go under the
        // ImagesSubDir setting.
        QStringList pairs;
        site->SavePackedCopy(path, session.Context().settings.ImagesSubDir, true, pairs,
                             QStringList());
    } catch (const SiteFileError&) {
        return false; // told by the saver
    } catch (const UserError& e) {
        ShowInfo(e.Message());
        return false;
    }
    return true;
}

bool SaveAsTemplateCommand(TEditorSession& session) {
    TXMLWebSite* site = session.CurrentSite();
    if (!site || !session.Dialogs())
        return false;
    const QString myTemplates = session.Context().folders.myTemplatesFolder;
    // The proposed name is handed to the dialog with the snapshot; the folder is then derived from
    // the name after the dialog returns.
    QString name = ProposeTemplateName(myTemplates);
    QImage snapshot = session.View().PageSnapshot();
    if (snapshot.isNull()) {
        // Nothing could draw the page: the picture shows the page's colour.
        snapshot = QImage(kSavedThumbWidth, kSavedThumbHeight, QImage::Format_RGB32);
        const QString color =
            session.CurrentPage() ? session.CurrentPage()->GetBodyAttr("backgroundcolor") : "";
        snapshot.fill(color.isEmpty() ? QColor(Qt::white) : QColor(color));
    }
    if (!session.Dialogs()->SaveTemplate(snapshot, name))
        return false;
    const QString folder = TemplateFolderFor(myTemplates, name);
    // An empty folder from TemplateFolderFor ends the command as a failure, as a refused
    // ConfirmOutsideFiles does.
    if (folder.isEmpty() || !ConfirmOutsideFiles(*site, SiteFolderOf(session)))
        return false;
    try {
        SaveSiteAsTemplate(*site, folder, MakeTemplateThumbnail(snapshot));
    } catch (const SiteFileError&) {
        return false; // told by the saver
    } catch (const UserError& e) {
        ShowInfo(e.Message());
        return false;
    }
    return true;
}

void OpenRecentCommand(TEditorSession& session, const QString& path) {
    // A recent entry whose file is gone is dropped from the list and the view told. The open site
    // stays, because CloseSiteCommand is never reached.
    if (!QFileInfo(path).isFile()) {
        ShowInfo("File not exists!   ");
        session.RecentFiles().Remove(path);
        session.View().RecentFilesChanged();
        return;
    }
    if (!CloseSiteCommand(session))
        return;
    session.OpenRecentFile(path);
}

QString HelpIndexPage(const TEditorSession& session) {
    return IncludeTrailingSlash(session.Context().folders.dataFolder) + "help/index.html";
}

QString HomePage(const TEditorSession& session) {
    return IncludeTrailingSlash(session.Context().folders.dataFolder) + "help/home.html";
}

void HelpCommand(TEditorSession& session) {
    session.View().OpenInBrowser(HelpIndexPage(session));
}

void HomePageCommand(TEditorSession& session) {
    session.View().OpenInBrowser(HomePage(session));
}

void AboutCommand(TEditorSession& session) {
    if (session.Dialogs())
        session.Dialogs()->About();
}

bool OfferRecoveryCommand(TEditorSession& session) {
    // Offers each left-over recovery copy with its own question; No discards that copy and moves
    // on to the next. The first copy restored ends the loop with true, so later copies are not
    // offered in this call. False when no store exists or nothing was restored.
    TRecoveryStore* store = session.Recovery();
    if (!store)
        return false;
    for (const RecoveryCopy& copy : store->LeftOver()) {
        const QString name =
            copy.siteFile.isEmpty() ? QString("untitled") : ExtractFileName(copy.siteFile);
        const MsgAnswer answer = AskUser(
            QString("Quillon V2 closed unexpectedly. Restore the unsaved changes of %1?").arg(name),
            MsgButtons::YesNo, MsgIcon::Question);
        if (answer != MsgAnswer::Yes) {
            TRecoveryStore::Discard(copy);
            continue;
        }
        if (session.RestoreRecoveryCopy(copy))
            return true;
        // A copy that cannot be read is set aside, not offered again.
        QFile::rename(copy.copyFile, copy.copyFile + ".damaged");
    }
    return false;
}

void ExitCommand(TEditorSession& session) {
    session.View().CloseWindow();
}

bool ExportCommand(TEditorSession& session) {
    TXMLWebSite* site = session.CurrentSite();
    if (!site)
        return false;
    AppSettings& settings = session.Context().settings;
    // The folder dialog starts at ExportPath; the chosen folder is stored with a trailing slash
    // even when the confirmation below is refused.
    const QString folder = ChooseFolder("Select Export Folder", settings.ExportPath);
    if (folder.isEmpty())
        return false;
    settings.ExportPath = IncludeTrailingSlash(folder);
    if (!ConfirmOutsideFiles(*site, SiteFolderOf(session)))
        return false;
    TEditorView& view = session.View();
    bool finished = false;
    try {
        QStringList pairs;
        // ExportSite calls the lambda for each file with its index, the count and its name, and
        // gets back what view.Progress returns; ExportSite's own result is the command's result,
        // so false can mean the export did not finish.
        finished =
            ExportSite(*site, folder, settings.ImagesSubDir, pairs, true,
                       [&view](int index, int count, const QString& name) {
                           return view.Progress("Export to Html",
                                                QString("Writing %1 ...").arg(name), index, count);
                       });
    } catch (const UserError& e) {
        // ProgressDone runs on the UserError path as well as the normal one, so the progress
        // display is closed in both.
        view.ProgressDone();
        ShowInfo(e.Message());
        return false;
    }
    view.ProgressDone();
    return finished;
}

bool PreviewCommand(TEditorSession& session) {
    TXMLWebSite* site = session.CurrentSite();
    if (!site)
        return false;
    QString page;
    try {
        // WritePreview writes the site into the preview folder and returns the page to open; a
        // UserError's message is shown and nothing is opened.
        page = WritePreview(*site, session.Context().folders.previewFolder);
    } catch (const UserError& e) {
        ShowInfo(e.Message());
        return false;
    }
    session.View().OpenInBrowser(page);
    return true;
}

bool PhonePreviewCommand(TEditorSession& session) {
    TXMLWebSite* site = session.CurrentSite();
    // Unlike Preview, this also needs a current page and a dialogs object, and the written page
    // goes to the phone preview dialog instead of the browser.
    if (!site || !session.CurrentPage() || !session.Dialogs())
        return false;
    QString page;
    try {
        page = WritePreview(*site, session.Context().folders.previewFolder);
    } catch (const UserError& e) {
        ShowInfo(e.Message());
        return false;
    }
    session.Dialogs()->PhonePreview(page);
    return true;
}

void PublishCommand(TEditorSession& session) {
    TXMLWebSite* site = session.CurrentSite();
    if (!site || !session.Dialogs())
        return;
    if (!ConfirmOutsideFiles(*site, SiteFolderOf(session)))
        return;
    // The dialog gets the current page's index in the site, or 0 without one; PagesRenamed follows
    // only a true result from Publish.
    const int current = session.CurrentPage() ? site->IndexOfPage(session.CurrentPage()) : 0;
    if (session.Dialogs()->Publish(*site, current, session.SiteFileName()))
        session.PagesRenamed();
}

int ImportV1Command(TEditorSession& session) {
    // Returns the number of old pages imported: 0 with no site or no file chosen, 0 or 1 for a
    // single file through ImportOldPage, and ImportOldPages' count for several.
    if (!session.CurrentSite())
        return 0;
    FileChoice choice;
    choice.filter = "Quillon V1.x Files (*.qlv);;All Files (*)";
    choice.folder = session.Context().settings.OpenPath;
    const QStringList files = ChooseOpenFiles(choice);
    if (files.isEmpty())
        return 0;
    if (files.size() == 1)
        return session.ImportOldPage(files.front()) ? 1 : 0;
    return session.ImportOldPages(files);
}

bool LinkStyleSheetCommand(TEditorSession& session) {
    TXMLWebSite* site = session.CurrentSite();
    // A missing site or dialogs object, or a false result from the dialog, ends the command with
    // nothing applied.
    if (!site || !session.Dialogs() || !session.Dialogs()->LinkStyles(*site))
        return false;
    session.ApplyLinkStyles();
    // The styles are saved with the site: without the flag, closing would
    // not offer to save them. Nothing is recorded for undo.
    session.EditRecorded();
    return true;
}

// ---------------------------------------------------------------- history

void UndoCommand(TEditorSession& session) {
    session.Undo();
}

void RedoCommand(TEditorSession& session) {
    session.Redo();
}

// ---------------------------------------------------------------- the selection

bool DeleteSelectionCommand(TEditorSession& session, const QString& caption) {
    TXMLWebPage* page = session.CurrentPage();
    TManipulation& manip = session.Manipulation();
    // Removes the selected components and their group partners as one undo step named caption;
    // false with no page, an empty selection or a busy session.
    if (!page || manip.Selection().isEmpty() || session.Busy())
        return false;
    // Ids first: the selection entries point at components that go.
    QStringList ids;
    // Ids are kept unique ignoring case, so a component both selected and listed as a group
    // partner is removed once.
    for (const QVector<TSelectObject>* entries : {&manip.Selection(), &manip.GroupPartners()})
        for (const TSelectObject& e : *entries)
            if (!ids.contains(e.id, Qt::CaseInsensitive))
                ids << e.id;
    manip.Forget();
    for (const QString& id : ids) {
        TXMLWebComponent* c = page->FindComponent(id);
        if (!c)
            continue;
        // The others' z-orders stay 0 .. count - 1 without gaps.
        page->BringToFront(c);
        session.View().ComponentListRemove(c->Id());
        // The id is copied before RemoveComponent, after which c is not used; the boxes are then
        // removed by that copy.
        const QString boxId = c->Id();
        page->RemoveComponent(c);
        session.Design().RemoveComponentBoxes(boxId);
    }
    // Once all removals are done, the surface stacking is set again from the page's z-orders.
    session.Design().ApplyZOrder(*page);
    manip.UpdateToolStates();
    session.RecordEdit(caption);
    return true;
}

bool CopyCommand(TEditorSession& session) {
    TXMLWebPage* page = session.CurrentPage();
    // The selection together with its group members, so copying one member of a group copies the
    // whole group.
    const std::vector<TXMLWebComponent*> components = SelectedWithGroups(session);
    if (!page || components.empty() || session.Busy())
        return false;
    // Only the clipboard and the command states change: copying records no edit.
    CopyComponents(session.Clipboard(), *page, components);
    session.View().CommandStatesChanged();
    return true;
}

bool CutCommand(TEditorSession& session) {
    if (!CopyCommand(session))
        return false;
    // The delete runs only when the copy succeeded, and records one step named "Cut".
    return DeleteSelectionCommand(session, "Cut");
}

bool PasteCommand(TEditorSession& session) {
    TXMLWebPage* page = session.CurrentPage();
    if (!page || session.Busy())
        return false;
    // An empty component clipboard falls back to pasting text; success then means a component was
    // made.
    if (session.Clipboard().IsEmpty())
        return PasteTextCommand(session) != nullptr;
    // Ids on the page before pasting. Afterwards, any component whose id is not in this set is
    // new: with ids a and b before and a, b, c after, only c is rendered and selected.
    QSet<QString> before;
    for (int i = 0; i < page->ComponentCount(); ++i)
        before.insert(page->ComponentAt(i)->Id());
    // The history's step count before pasting; the paste counts as done only when PasteComponents
    // added a step, and that step is then flagged as recorded.
    const int steps = page->History().Count();
    QString failure;
    try {
        PasteComponents(session.Clipboard(), *page);
    } catch (const UserError& e) {
        // What was pasted before the bad item stays and is shown.
        failure = e.Message();
    }
    TManipulation& manip = session.Manipulation();
    manip.ClearSelection();
    for (int i = 0; i < page->ComponentCount(); ++i) {
        TXMLWebComponent* c = page->ComponentAt(i);
        if (!before.contains(c->Id()))
            manip.SelectPartner(session.Design().RenderComponent(*c, true));
    }
    session.Design().GrowGridLayer();
    manip.UpdateToolStates();
    const bool pasted = page->History().Count() != steps;
    if (pasted)
        session.EditRecorded();
    if (!failure.isEmpty())
        ShowInfo(failure);
    return pasted;
}

void SelectAllCommand(TEditorSession& session) {
    // Does nothing without a page or while the session is busy.
    if (session.CurrentPage() && !session.Busy())
        session.Manipulation().SelectAll();
}

// ---------------------------------------------------------------- stacking

bool BringForwardCommand(TEditorSession& session) {
    // Each stacking command hands MoveLayer a page member function and the caption of its undo
    // step.
    return MoveLayer(session, &TXMLWebPage::BringForward, "Move Front");
}

bool SendBackwardCommand(TEditorSession& session) {
    return MoveLayer(session, &TXMLWebPage::SendBackward, "Move Back");
}

bool BringToFrontCommand(TEditorSession& session) {
    return MoveLayer(session, &TXMLWebPage::BringToFront, "Move to All Front");
}

bool SendToBackCommand(TEditorSession& session) {
    return MoveLayer(session, &TXMLWebPage::SendToBack, "Move to All Back");
}

// ---------------------------------------------------------------- components and the page

bool EditComponentCommand(TEditorSession& session) {
    // Only the first selected entry is edited when several are selected.
    const QVector<TSelectObject>& selection = session.Manipulation().Selection();
    if (selection.isEmpty())
        return false;
    return EditComponentCommand(session, selection.front().id);
}

namespace {

using Outcome = TEditorDialogs::Outcome;

// Filters in "description|patterns" pairs joined by "|"; ChoiceAt turns them into Qt's form
// through QtFileFilter.
const char* const kPictureFilter =
    "All Pictures (*.gif;*.jpg;*.jpeg;*.png;*.bmp)|*.gif;*.jpg;*.jpeg;*.png;*.bmp|"
    "GIF Images (*.gif)|*.gif|JPEG Images (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG Images (*.png)|*.png|"
    "Bitmaps (*.bmp)|*.bmp|All Files(*.*)|*.*";
const char* const kFlashFilter = "Flash Movies (*.swf)|*.swf|All Files(*.*)|*.*";

// Every attribute of the component's node by name. Two such maps are equal only when names and
// values all match, which is how each editor here tells Changed from Unchanged.
QMap<QString, QString> AttributesOf(const TXMLWebComponent& c) {
    QMap<QString, QString> out;
    const XmlElement node = c.Node();
    for (const QString& name : node.attributeNames())
        out.insert(name, node.getAttribute(name));
    return out;
}

Outcome OutcomeOf(const QMap<QString, QString>& before, const TXMLWebComponent& c) {
    return AttributesOf(c) != before ? Outcome::Changed : Outcome::Unchanged;
}

// A file dialog starting at the stored file (its folder, the file chosen)
// or, without one, in folder.
FileChoice ChoiceAt(const QString& stored, const QString& folder, const QString& filter) {
    FileChoice choice;
    // A stored path counts only while the file exists: its folder opens with the full stored path
    // as file name. Otherwise the dialog starts in the fallback folder with no file chosen.
    if (!stored.isEmpty() && FileExists(stored)) {
        choice.folder = ExtractFilePath(stored);
        choice.fileName = stored;
    } else {
        choice.folder = folder;
    }
    // An empty filter leaves the choice's own filter.
    if (!filter.isEmpty())
        choice.filter = QtFileFilter(filter);
    return choice;
}

// A picture: another file whose picture size can be read.
Outcome EditPictureSource(TEditorSession& session, TXMLWebComponent& c) {
    const QString src = c.GetAttr("src");
    const QString path = ChooseOpenFile(
        ChoiceAt(src, session.Context().settings.ImagePath, QString::fromLatin1(kPictureFilter)));
    if (path.isEmpty())
        return Outcome::Cancelled;
    int width = 0;
    int height = 0;
    if (!GetImageSize(path, width, height)) // it told the user
        return Outcome::Cancelled;
    // The before map is taken only after a file was chosen and its size read, so a cancelled
    // dialog or an unreadable picture changes nothing.
    const QMap<QString, QString> before = AttributesOf(c);
    // src and previewfile both take the chosen file, and originwidth/originheight keep the
    // picture's size beside width and height; choosing the same file at the same size gives
    // Unchanged.
    c.SetAttr("src", path);
    c.SetAttr("previewfile", path);
    c.SetWidth(width);
    c.SetHeight(height);
    c.SetIntAttr("originwidth", width);
    c.SetIntAttr("originheight", height);
    return OutcomeOf(before, c);
}

// A Flash movie: a valid movie takes its frame size and a new still.
Outcome EditFlashSource(TEditorSession& session, TXMLWebComponent& c) {
    const QString path = ChooseOpenFile(ChoiceAt(
        c.GetAttr("src"), session.Context().settings.FlashPath, QString::fromLatin1(kFlashFilter)));
    if (path.isEmpty())
        return Outcome::Cancelled;
    QSize size;
    // A movie whose frame size cannot be read, or is zero in width or height, is refused with a
    // message and changes nothing.
    if (!ReadFlashFrameSize(path, size) || size.isEmpty()) {
        ShowInfo("Invalid Flash File!");
        return Outcome::Cancelled;
    }
    const QMap<QString, QString> before = AttributesOf(c);
    c.SetWidth(size.width());
    c.SetHeight(size.height());
    c.SetAttr("src", path);
    // A new file in the work folder for the still, whose bytes then go into previewdata as base64.
    const QString preview = GenerateName(session.Context().folders.workFolder, "swf", ".gif");
    WriteFlashPreview(preview, size);
    c.SetAttr("previewfile", preview);
    c.SetAttr("previewdata", EncodeFileBase64(preview));
    // The still has a new name each time: only the movie counts as a change.
    QMap<QString, QString> after = AttributesOf(c);
    // Putting the old preview values into the after copy leaves them out of the comparison:
    // choosing the same movie again gives Unchanged though a new still was written.
    after["previewfile"] = before.value("previewfile");
    after["previewdata"] = before.value("previewdata");
    return after != before ? Outcome::Changed : Outcome::Unchanged;
}

// A sound or video: the file, with the filter of its kind.
Outcome EditMediaSource(TEditorSession& session, TXMLWebComponent& c) {
    const QString path =
        ChooseOpenFile(ChoiceAt(c.GetAttr("src"), session.Context().settings.SoundPath,
                                PlugInFilter(c.GetIntAttr("embedtype"))));
    if (path.isEmpty())
        return Outcome::Cancelled;
    const QMap<QString, QString> before = AttributesOf(c);
    c.SetAttr("src", path);
    return OutcomeOf(before, c);
}

Outcome EditTable(TEditorDialogs& dialogs, TXMLWebComponent& c, TXMLWebPage& page) {
    const QMap<QString, QString> before = AttributesOf(c);
    QSize size;
    // On confirm, the dialog fills size with the table's size.
    if (!dialogs.EditTable(c, page, size))
        return Outcome::Cancelled;
    // The component box holds the table with its margins.
    c.SetWidth(size.width() + 10);
    c.SetHeight(size.height() + 12);
    return OutcomeOf(before, c);
}

// The content editor of each type. A type that gets an editor of its own
// gets its case here and its dialog in TEditorDialogs.
Outcome EditByType(TEditorSession& session, TXMLWebComponent& c, TXMLWebPage& page,
                   TXMLWebSite& site) {
    // Dereferenced without a check: EditComponentCommand returns before calling when there is no
    // dialogs object.
    TEditorDialogs& dialogs = *session.Dialogs();
    switch (c.Type()) {
    case ctText:
    case ctMarquee:
        return dialogs.EditText(c, page);
    case ctImage:
        return EditPictureSource(session, c);
    case ctNav:
        return dialogs.EditNavBar(c, site);
    case ctFlash:
        return EditFlashSource(session, c);
    case ctJs:
        return dialogs.EditScript(c, page, site);
    case ctHtml:
        return dialogs.EditHtmlCode(c);
    case ctRollImg:
        return dialogs.EditRollover(c, page);
    case ctTable:
        return EditTable(dialogs, c, page);
    case ctEmbed:
        return EditMediaSource(session, c);
    case ctIFrame:
        return dialogs.EditFrame(c, page);
    case ctShape:
    case ctHr:
    case ctRoundRect:
    case ctEllipse:
    case ctForm:
    case ctBookmark:
        return dialogs.ComponentProperties(c, page);
    default:
        // Any other type shows a message and counts as cancelled, so nothing is recorded.
        ShowInfo("Error");
        return Outcome::Cancelled;
    }
}

} // namespace

// Edits the component with id on the current page with the editor of its type. Only Changed
// redraws it and records one "Edit Component" step; Cancelled and Unchanged return false.
bool EditComponentCommand(TEditorSession& session, const QString& id) {
    TXMLWebPage* page = session.CurrentPage();
    TXMLWebComponent* c = page ? page->FindComponent(id) : nullptr;
    if (!c || !session.CurrentSite() || !session.Dialogs() || session.Busy())
        return false;
    Outcome outcome;
    {
        // The scope ends at the closing brace, before Redraw and RecordEdit use the manipulation.
        TEditingScope editing(session.Manipulation());
        outcome = EditByType(session, *c, *page, *session.CurrentSite());
    }
    if (outcome != Outcome::Changed)
        return false;
    Redraw(session, *c);
    session.RecordEdit("Edit Component");
    return true;
}

bool ComponentPropertiesCommand(TEditorSession& session) {
    TXMLWebPage* page = session.CurrentPage();
    if (!page || !session.Dialogs() || session.Busy())
        return false;
    const QVector<TSelectObject>& selection = session.Manipulation().Selection();
    // With nothing selected the page's properties are edited instead; otherwise the first selected
    // component's.
    if (selection.isEmpty())
        return PagePropertiesCommand(session);
    TXMLWebComponent* c = page->FindComponent(selection.front().id);
    if (!c)
        return false;
    TEditorDialogs::Outcome outcome;
    {
        TEditingScope editing(session.Manipulation());
        outcome = session.Dialogs()->ComponentProperties(*c, *page);
    }
    if (outcome != TEditorDialogs::Outcome::Changed)
        return false;
    Redraw(session, *c);
    session.RecordEdit("Edit Component Property");
    return true;
}

bool ColorsAndBordersCommand(TEditorSession& session) {
    TXMLWebPage* page = session.CurrentPage();
    if (!page || !session.Dialogs() || session.Busy())
        return false;
    const QVector<TSelectObject>& selection = session.Manipulation().Selection();
    // Colours and borders go to the first selected component; with nothing selected the command
    // does nothing.
    TXMLWebComponent* c = selection.isEmpty() ? nullptr : page->FindComponent(selection.front().id);
    if (!c)
        return false;
    TEditorDialogs::Outcome outcome;
    {
        TEditingScope editing(session.Manipulation());
        outcome = session.Dialogs()->ColorsAndBorders(*c, *page);
    }
    if (outcome != TEditorDialogs::Outcome::Changed)
        return false;
    Redraw(session, *c);
    session.RecordEdit("Edit Colors and Borders");
    return true;
}

bool LinkToCommand(TEditorSession& session) {
    TXMLWebPage* page = session.CurrentPage();
    // Also requires the session's LinkEnabled.
    if (!page || !session.Dialogs() || session.Busy() || !session.LinkEnabled())
        return false;
    const QVector<TSelectObject>& selection = session.Manipulation().Selection();
    TXMLWebComponent* c = selection.isEmpty() ? nullptr : page->FindComponent(selection.front().id);
    if (!c)
        return false;
    HyperlinkValues link{c->GetAttr("linkurl"), c->GetAttr("linktype"), QString(),
                         c->GetAttr("linktitle")};
    // before keeps the stored linkstyle while the dialog's style ends up empty. A component that
    // had a linkstyle therefore compares unequal and is written, clearing the style, even when the
    // other three values are unchanged.
    const HyperlinkValues before{link.address, link.target, c->GetAttr("linkstyle"), link.title};
    bool ok;
    {
        TEditingScope editing(session.Manipulation());
        ok = session.Dialogs()->Hyperlink(link, *page);
    }
    // The component version of the dialog has no style: "linkstyle" is
    // emptied with it.
    link.style.clear();
    if (!ok || link == before)
        return false;
    c->SetAttr("linkurl", link.address);
    c->SetAttr("linktype", link.target);
    c->SetAttr("linkstyle", link.style);
    c->SetAttr("linktitle", link.title);
    Redraw(session, *c);
    session.RecordEdit("Edit Link");
    return true;
}

bool PagePropertiesCommand(TEditorSession& session) {
    TXMLWebPage* page = session.CurrentPage();
    if (!page || !session.Dialogs() || session.Busy())
        return false;
    // Unchanged still applies the page body to the design and returns true but records nothing;
    // only Cancelled returns false.
    const TEditorDialogs::Outcome outcome = session.Dialogs()->PageProperties(*page);
    if (outcome == TEditorDialogs::Outcome::Cancelled)
        return false;
    session.Design().ApplyPageBody(*page);
    if (outcome == TEditorDialogs::Outcome::Changed)
        session.RecordEdit("Edit Body Property");
    return true;
}

bool GridSettingsCommand(TEditorSession& session) {
    GridSettingsResult result;
    // The dialog fills result and the session applies it; no undo step is recorded.
    if (!session.Dialogs() || !session.Dialogs()->GridSettings(result))
        return false;
    session.ApplyGridResult(result);
    return true;
}

bool ToggleThumbnailCommand(TEditorSession& session) {
    TXMLWebComponent* c = SoleSelected(session);
    // Only a single selected picture. thumbnail flips between 1 and 0, with any value other than 1
    // becoming 1; nothing is recorded.
    if (!c || c->Type() != ctImage)
        return false;
    c->SetIntAttr("thumbnail", c->GetIntAttr("thumbnail") == 1 ? 0 : 1);
    session.View().CommandStatesChanged();
    return true;
}

void DrawToolCommand(TEditorSession& session, int type) {
    TManipulation& manip = session.Manipulation();
    // Choosing the tool already pending, or having no page, cancels drawing, so the same command
    // both starts and stops a draw tool.
    if (!session.CurrentPage() || manip.PendingType() == type)
        manip.CancelDrawing();
    else
        manip.StartDrawing(type);
    session.View().CommandStatesChanged();
}

// ---------------------------------------------------------------- pages

bool AddNewPageCommand(TEditorSession& session) {
    TXMLWebSite* site = session.CurrentSite();
    if (!site || session.Busy())
        return false;
    // The page gets a site-made name and a first history step before AddPageAndShow takes
    // ownership; true when that returned a page.
    std::unique_ptr<TXMLWebPage> page = site->NewPage();
    page->SetName(site->NewPageName());
    page->RecordChange("New Page");
    return session.AddPageAndShow(std::move(page)) != nullptr;
}

bool ClonePageCommand(TEditorSession& session) {
    TXMLWebSite* site = session.CurrentSite();
    TXMLWebPage* current = session.CurrentPage();
    if (!site || !current || session.Busy())
        return false;
    // The clone gets a new name, not the original's, and its own first history step.
    std::unique_ptr<TXMLWebPage> clone = site->ClonePage(*current);
    clone->SetName(site->NewPageName());
    clone->RecordChange("Clone Page");
    return session.AddPageAndShow(std::move(clone)) != nullptr;
}

bool RemovePageCommand(TEditorSession& session) {
    TXMLWebSite* site = session.CurrentSite();
    // The last page cannot be removed: at least two pages are needed. Only Ok in the warning goes
    // on.
    if (!site || !session.CurrentPage() || site->PageCount() < 2 || session.Busy())
        return false;
    if (AskUser("Are you sure you want to remove the selected page?  \r\n\r\nWarning: this "
                "cannot be undone.",
                MsgButtons::OkCancel, MsgIcon::Warning) != MsgAnswer::Ok)
        return false;
    return session.RemoveCurrentPage();
}

QString RenamePageCommand(TEditorSession& session, TXMLWebPage& page, const QString& text) {
    // Returns the page's name afterwards. The trimmed text is taken when it is not empty and no
    // other page has it, ignoring case; a duplicate gets a warning and an empty text is ignored.
    // For example "  Home " gives "Home", "home" is refused when another page is "Home", and a
    // page may rename itself from "Home" to "HOME". PageRenamed runs in each case.
    TXMLWebSite* site = session.CurrentSite();
    const QString name = text.trimmed();
    if (site && !name.isEmpty()) {
        const TXMLWebPage* other = nullptr;
        for (int i = 0; i < site->PageCount() && !other; ++i)
            if (site->PageAt(i) != &page &&
                site->PageAt(i)->Name().compare(name, Qt::CaseInsensitive) == 0)
                other = site->PageAt(i);
        if (other)
            AskUser("The new page name you selected is already in use.\r\nPlease try a "
                    "different name.",
                    MsgButtons::Ok, MsgIcon::Warning);
        else
            page.SetName(name);
    }
    session.PageRenamed(&page);
    return page.Name();
}

// ---------------------------------------------------------------- grouping and locks

bool GroupCommand(TEditorSession& session) {
    // The members include existing groups of the selected items, so grouping items from several
    // groups merges them under one new name. Nothing is recorded for undo.
    const std::vector<TXMLWebComponent*> members = SelectedWithGroups(session);
    if (members.empty())
        return false;
    const QString name = TickName("gp", QString());
    for (TXMLWebComponent* c : members) {
        c->SetGrouped(true);
        c->SetGroupName(name);
    }
    session.View().CommandStatesChanged();
    return true;
}

bool UnGroupCommand(TEditorSession& session) {
    TXMLWebPage* page = session.CurrentPage();
    if (!page)
        return false;
    bool any = false;
    // Clears both the flag and the name of each group partner of the selection; true when at least
    // one was found on the page.
    for (const TSelectObject& g : session.Manipulation().GroupPartners()) {
        if (TXMLWebComponent* c = page->FindComponent(g.id)) {
            c->SetGrouped(false);
            c->SetGroupName(QString());
            any = true;
        }
    }
    session.View().CommandStatesChanged();
    return any;
}

bool SelectionLocked(const TEditorSession& session) {
    const TXMLWebPage* page = session.CurrentPage();
    const QVector<TSelectObject>& selection = session.Manipulation().Selection();
    if (!page || selection.isEmpty())
        return false;
    // True only when each selected entry has a component and it is locked. An empty selection or
    // no page counts as unlocked.
    return std::all_of(selection.begin(), selection.end(), [page](const TSelectObject& e) {
        const TXMLWebComponent* c = page->FindComponent(e.id);
        return c && c->Locked();
    });
}

namespace {

void LockComponent(TEditorSession& session, TXMLWebComponent& c, bool locked) {
    c.SetLocked(locked);
    // The surface partner's "locked" attribute follows the model flag; a component with no partner
    // only has its model flag set.
    if (TSurfaceElement partner = session.Manipulation().PartnerOf(c.Id()))
        partner.setAttribute("locked", locked ? "true" : "false");
}

} // namespace

bool SetSelectionLocked(TEditorSession& session, bool locked) {
    TXMLWebPage* page = session.CurrentPage();
    TManipulation& manip = session.Manipulation();
    if (!page || manip.Selection().isEmpty())
        return false;
    for (const TSelectObject& e : manip.Selection())
        if (TXMLWebComponent* c = page->FindComponent(e.id))
            LockComponent(session, *c, locked);
    // The locks are refreshed once after all changes; locking records no undo step.
    manip.RefreshLocks();
    session.View().CommandStatesChanged();
    return true;
}

bool ToggleLockCommand(TEditorSession& session) {
    // Locks when any selected item is unlocked, and unlocks only when all are locked.
    return SetSelectionLocked(session, !SelectionLocked(session));
}

bool LockAllCommand(TEditorSession& session, bool locked) {
    TXMLWebPage* page = session.CurrentPage();
    // Locks or unlocks every component of the page; false without a page or with no components.
    if (!page || page->ComponentCount() == 0)
        return false;
    for (int i = 0; i < page->ComponentCount(); ++i)
        LockComponent(session, *page->ComponentAt(i), locked);
    session.Manipulation().RefreshLocks();
    session.View().CommandStatesChanged();
    return true;
}

// ---------------------------------------------------------------- alignment

namespace {

// The visible area of the surface stands for the screen: with several
// monitors the size of "the" display means nothing.
int VisibleWidth(const TEditorSession& session) {
    return session.Surface().clientWidth();
}

int VisibleHeight(const TEditorSession& session) {
    return session.Surface().clientHeight();
}

// Both boxes of every selected component take the boxes' positions
// (rounded, halves to even), then the selection is stored.
void MoveSelection(TEditorSession& session, const std::vector<AlignBox>& boxes) {
    const QVector<TSelectObject>& selection = session.Manipulation().Selection();
    for (int i = 0; i < int(selection.size()) && i < int(boxes.size()); ++i) {
        // Boxes pair with selection entries by index, and extra entries on either side stay as
        // they are. In the default rounding mode 12.5 gives 12 and 13.5 gives 14.
        const int left = int(std::nearbyint(boxes[size_t(i)].left));
        const int top = int(std::nearbyint(boxes[size_t(i)].top));
        for (TSurfaceElement box : {selection[i].componentBox, selection[i].partnerBox}) {
            if (!box)
                continue;
            box.setPosLeft(left);
            box.setPosTop(top);
        }
    }
    // CommitSelection(false) stores the moved positions; the callers record the undo step
    // themselves.
    session.Manipulation().CommitSelection(false);
}

std::vector<AlignBox> SelectionBoxes(const TEditorSession& session) {
    std::vector<AlignBox> boxes;
    for (const TSelectObject& e : session.Manipulation().Selection())
        boxes.push_back({double(e.left), double(e.top), e.width, e.height});
    return boxes;
}

// One direction of the dialog: pos/size select left and width, or top and
// height.
void ArrangeAxis(std::vector<AlignBox>& boxes, const std::vector<AlignBox>& before, int choice,
                 double AlignBox::*pos, int AlignBox::*size) {
    // The first selected box is the reference, and positions are read from before, so each box
    // works from the original layout even after earlier boxes moved.
    if (before.empty())
        return;
    const AlignBox& ref = before.front();
    const int n = int(before.size());
    switch (choice) {
    case acSides:
        for (AlignBox& b : boxes)
            b.*pos = ref.*pos;
        break;
    case acCenters: {
        // The reference's centre with integer halving: a reference at 10 with width 51 gives 35,
        // and a box of width 20 then goes to 25.
        const long long c = (long long)(ref.*pos) + ref.*size / 2;
        for (AlignBox& b : boxes)
            b.*pos = double(c - b.*size / 2);
        break;
    }
    case acFarSides:
        for (AlignBox& b : boxes)
            b.*pos = ref.*pos + ref.*size - b.*size;
        break;
    case acSpaceEqually: {
        // With fewer than three boxes there is nothing between the outer two to space.
        if (n < 3)
            break;
        std::vector<int> order(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            order[size_t(i)] = i;
        // The stable sort keeps selection order among equal positions. The first and last stay put
        // and the inner ones are spread by position, not by gaps: positions 0, 7, 30 become 0, 15,
        // 30.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return before[size_t(a)].*pos < before[size_t(b)].*pos;
        });
        const double first = before[size_t(order.front())].*pos;
        const double last = before[size_t(order.back())].*pos;
        for (int k = 1; k < n - 1; ++k)
            boxes[size_t(order[size_t(k)])].*pos = first + k * (last - first) / (n - 1);
        break;
    }
    default:
        break;
    }
}

} // namespace

void ArrangeBoxes(std::vector<AlignBox>& boxes, int horizontal, int vertical) {
    const std::vector<AlignBox> before = boxes;
    // Both axes read the same before copy, so the horizontal choice cannot affect the vertical
    // one.
    ArrangeAxis(boxes, before, horizontal, &AlignBox::left, &AlignBox::width);
    ArrangeAxis(boxes, before, vertical, &AlignBox::top, &AlignBox::height);
}

bool AlignCommand(TEditorSession& session, AlignSide side) {
    if (!session.CurrentPage() || session.Busy())
        return false;
    std::vector<AlignBox> boxes = SelectionBoxes(session);
    if (boxes.empty())
        return false;
    // With several boxes each lines up with the first selected; a box alone goes to the visible
    // area's edge instead. For example, Right with client width 800 and box width 100 gives left
    // 700.
    const AlignBox ref = boxes.front();
    const bool alone = boxes.size() == 1;
    for (AlignBox& b : boxes) {
        switch (side) {
        case AlignSide::Left:
            b.left = alone ? 0 : ref.left;
            break;
        case AlignSide::Right:
            b.left = (alone ? VisibleWidth(session) : ref.left + ref.width) - b.width;
            break;
        case AlignSide::Top:
            b.top = alone ? 0 : ref.top;
            break;
        case AlignSide::Bottom:
            b.top = (alone ? VisibleHeight(session) : ref.top + ref.height) - b.height;
            break;
        }
    }
    MoveSelection(session, boxes);
    // Indexed by the AlignSide value, so the array's order must match that enum's values.
    static const char* const captions[] = {"Align Left", "Align Right", "Align Top",
                                           "Align Bottom"};
    session.RecordEdit(captions[int(side)]);
    return true;
}

bool AdvancedAlignCommand(TEditorSession& session) {
    // Needs at least two selected; a cancel, or acNone on both axes, records nothing.
    if (!session.CurrentPage() || !session.Dialogs() || session.Busy() ||
        session.Manipulation().Selection().size() < 2)
        return false;
    int horizontal = acNone;
    int vertical = acNone;
    bool ok;
    {
        TEditingScope editing(session.Manipulation());
        ok = session.Dialogs()->Alignment(horizontal, vertical);
    }
    if (!ok || (horizontal == acNone && vertical == acNone))
        return false;
    std::vector<AlignBox> boxes = SelectionBoxes(session);
    ArrangeBoxes(boxes, horizontal, vertical);
    MoveSelection(session, boxes);
    session.RecordEdit("Advanced Align");
    return true;
}

// ---------------------------------------------------------------- grid and guide

void ToggleShowGridCommand(TEditorSession& session) {
    AppSettings& s = session.Context().settings;
    // A setting, not a page edit: flipped and the grid layer shown or hidden on the current page,
    // with no undo step.
    s.ShowGrid = !s.ShowGrid;
    if (s.ShowGrid)
        session.Design().ShowGridLayer(session.CurrentPage());
    else
        session.Design().HideGridLayer(session.CurrentPage());
    session.View().CommandStatesChanged();
}

void ToggleSnapToGridCommand(TEditorSession& session) {
    AppSettings& s = session.Context().settings;
    s.SnapToGrid = !s.SnapToGrid;
    session.View().CommandStatesChanged();
}

void ToggleShowGuideCommand(TEditorSession& session) {
    AppSettings& s = session.Context().settings;
    s.ShowGuide = !s.ShowGuide;
    session.Design().ShowGuideBorder();
    session.View().CommandStatesChanged();
}

// ---------------------------------------------------------------- colour tools

namespace {

// The shape picture of a round rectangle or ellipse after its fill changed.
void RedrawShape(TEditorSession& session, TXMLWebComponent& c) {
    // Any std::exception from drawing the shape picture is shown as a message; the boxes are
    // updated either way.
    try {
        RenderShapePreview(c, session.Context().folders.workFolder);
    } catch (const std::exception& e) {
        ShowInfo(QString::fromUtf8(e.what()));
    }
    session.Design().UpdateComponentBoxes(nullptr, c);
}

// The colour on one component; true when it changed.
bool ColourComponent(TEditorSession& session, TXMLWebComponent& c, const QString& h, bool picking) {
    // Navigation bars, scripts, HTML code, bookmarks and media take no colour.
    switch (c.Type()) {
    case ctNav:
    case ctJs:
    case ctHtml:
    case ctBookmark:
    case ctEmbed:
        return false;
    case ctRoundRect:
    case ctEllipse:
        // Their picture is drawn anew for a colour: not while the pointer
        // moves over the screen.
        if (picking || (c.GetIntAttr("fillstyle") == 0 && c.GetAttr("fromcolor") == h))
            return false;
        // A plain fill already of colour h also returns false above; otherwise the fill becomes
        // plain h and the picture is drawn again.
        c.SetIntAttr("fillstyle", 0);
        c.SetAttr("fromcolor", h);
        RedrawShape(session, c);
        return true;
    case ctShape:
        // A plain fill of h is unchanged. A gradient or picture fill switches to plain and is
        // redrawn through its boxes, while a plain fill of another colour goes on to the common
        // path.
        if (c.GetIntAttr("fillstyle") == 0 && c.GetAttr("bgcolor") == h)
            return false;
        if (c.GetIntAttr("fillstyle") != 0) {
            // A gradient or picture fill becomes the plain colour.
            c.SetIntAttr("fillstyle", 0);
            c.SetAttr("bgcolor", h);
            session.Design().UpdateComponentBoxes(nullptr, c);
            return true;
        }
        break;
    default:
        if (c.GetAttr("bgcolor") == h)
            return false;
        break;
    }
    // Other types and plain-filled shapes store bgcolor and apply it through the design.
    c.SetAttr("bgcolor", h);
    session.Design().ApplyComponentBackground(c);
    return true;
}

} // namespace

bool ApplyColourCommand(TEditorSession& session, const QString& color) {
    TXMLWebPage* page = session.CurrentPage();
    if (!page || session.Busy())
        return false;
    // Colours go through HtmlToColor and back, so two ways of writing one colour compare equal
    // afterwards; an empty colour stays empty and means none.
    const QString h = color.isEmpty() ? QString() : ColorToHtml(HtmlToColor(color));
    session.SetCurrentColor(h);
    TManipulation& manip = session.Manipulation();
    const bool picking = manip.Picking();
    bool changed = false;
    // With nothing selected the page background takes the colour.
    if (manip.Selection().isEmpty()) {
        if (page->GetBodyAttr("backgroundcolor") != h) {
            page->SetBodyAttr("backgroundcolor", h);
            session.Design().ApplyBodyBackgroundColor(*page);
            changed = true;
        }
    } else {
        for (const TSelectObject& e : manip.Selection())
            if (TXMLWebComponent* c = page->FindComponent(e.id))
                changed = ColourComponent(session, *c, h, picking) || changed;
    }
    // While picking, no step is recorded here; EndScreenPick records one for the whole pick.
    if (changed && !picking)
        session.RecordEdit("Change Bg Color");
    session.View().CommandStatesChanged();
    return changed;
}

bool DefaultColorCommand(TEditorSession& session) {
    return ApplyColourCommand(session, QString());
}

bool MoreColorsCommand(TEditorSession& session) {
    if (!session.CurrentPage() || session.Busy())
        return false;
    const QString current = session.CurrentColor();
    // The colour dialog starts at the current colour, or at clWhite when there is none.
    std::uint32_t value = current.isEmpty() ? clWhite : HtmlToColor(current);
    if (!ChooseColor(value))
        return false;
    return ApplyColourCommand(session, ColorToHtml(TColor(value)));
}

// Fill effects exist only for one selected shape, round rectangle or ellipse.
bool FillEffectsAvailable(const TEditorSession& session) {
    const TXMLWebPage* page = session.CurrentPage();
    const QVector<TSelectObject>& selection = session.Manipulation().Selection();
    if (!page || selection.size() != 1)
        return false;
    const TXMLWebComponent* c = page->FindComponent(selection.front().id);
    return c && (c->Type() == ctShape || c->Type() == ctRoundRect || c->Type() == ctEllipse);
}

bool FillEffectsCommand(TEditorSession& session) {
    if (!FillEffectsAvailable(session) || !session.Dialogs() || session.Busy())
        return false;
    // Non-null here, because FillEffectsAvailable already found the sole selected component.
    TXMLWebComponent* c = SoleSelected(session);
    ShapeFill fill = ReadShapeFill(*c);
    bool ok;
    {
        TEditingScope editing(session.Manipulation());
        ok = session.Dialogs()->FillEffects(*c, fill);
    }
    if (!ok)
        return false;
    // A change counts only when writing the fill altered the attributes; after a change the
    // picture and boxes are redrawn and the current colour is cleared.
    const QMap<QString, QString> before = AttributesOf(*c);
    WriteShapeFill(*c, fill);
    if (AttributesOf(*c) == before)
        return false;
    RedrawShape(session, *c);
    Redraw(session, *c);
    session.RecordEdit("Edit Component");
    session.SetCurrentColor(QString());
    return true;
}

bool ScreenPickerAvailable(const TEditorSession& session) {
    // Not offered while a round rectangle or ellipse is the only selection, since ColourComponent
    // ignores those while picking.
    if (!session.View().ScreenPickerAvailable() || !session.CurrentPage())
        return false;
    const QVector<TSelectObject>& selection = session.Manipulation().Selection();
    if (selection.size() == 1) {
        const TXMLWebComponent* c = session.CurrentPage()->FindComponent(selection.front().id);
        if (c && (c->Type() == ctRoundRect || c->Type() == ctEllipse))
            return false;
    }
    return true;
}

bool BeginScreenPick(TEditorSession& session) {
    TXMLWebPage* page = session.CurrentPage();
    TManipulation& manip = session.Manipulation();
    if (!page || session.Busy() || manip.Picking())
        return false;
    // The snapshot for a cancel: the page colour and the attributes of each selected component,
    // keyed by id.
    TEditorSession::PickBefore& state = session.ScreenPickBefore();
    state.pageColor = page->GetBodyAttr("backgroundcolor");
    state.components.clear();
    for (const TSelectObject& e : manip.Selection())
        if (const TXMLWebComponent* c = page->FindComponent(e.id))
            state.components.emplace_back(c->Id(), AttributesOf(*c));
    // From here ApplyColourCommand sees Picking true, so colours are shown but not recorded.
    manip.SetPicking(true);
    return true;
}

void ScreenPickColour(TEditorSession& session, const QString& color) {
    if (session.Manipulation().Picking())
        ApplyColourCommand(session, color);
}

bool EndScreenPick(TEditorSession& session, bool picked) {
    TManipulation& manip = session.Manipulation();
    if (!manip.Picking())
        return false;
    // Picking is switched off first, so later colour calls are recorded normally.
    manip.SetPicking(false);
    TXMLWebPage* page = session.CurrentPage();
    TEditorSession::PickBefore& state = session.ScreenPickBefore();
    if (!page)
        return false;
    if (!picked) {
        // Cancelled: the page and the components as they were.
        page->SetBodyAttr("backgroundcolor", state.pageColor);
        session.Design().ApplyBodyBackgroundColor(*page);
        for (const auto& [id, attributes] : state.components) {
            TXMLWebComponent* c = page->FindComponent(id);
            if (!c)
                continue;
            XmlElement node = c->Node();
            for (const QString& name : node.attributeNames())
                if (!attributes.contains(name))
                    node.removeAttribute(name);
            for (auto it = attributes.begin(); it != attributes.end(); ++it)
                node.setAttribute(it.key(), it.value());
            session.Design().UpdateComponentBoxes(nullptr, *c);
        }
        // The snapshot is cleared on both the cancel and the picked path.
        state = TEditorSession::PickBefore();
        manip.UpdateToolStates();
        return false;
    }
    // Changed when the page colour or any snapshotted component's attributes differ from before
    // the pick.
    bool changed = page->GetBodyAttr("backgroundcolor") != state.pageColor;
    for (const auto& [id, attributes] : state.components)
        if (const TXMLWebComponent* c = page->FindComponent(id))
            changed = changed || AttributesOf(*c) != attributes;
    state = TEditorSession::PickBefore();
    // One step for the whole pick, and only when it changed something.
    if (changed)
        session.RecordEdit("Change Bg Color");
    return changed;
}

bool ScreenPickerCommand(TEditorSession& session) {
    if (!ScreenPickerAvailable(session) || !BeginScreenPick(session))
        return false;
    // RunScreenPicker passes each colour to the lambda while picking and returns whether a colour
    // was picked; that result decides between keeping and restoring.
    const bool picked = session.View().RunScreenPicker(
        [&session](const QString& color) { ScreenPickColour(session, color); });
    return EndScreenPick(session, picked);
}
