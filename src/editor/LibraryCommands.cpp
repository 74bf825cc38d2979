/*
 * Picture-library actions reach the page by two routes: the picture either becomes an image
 * component placed through PlaceComponent, or it becomes the page background through body
 * attributes and a redraw of the surface body. Both routes go through TargetPage first, so nothing
 * happens without a page or while the session is busy. The double-click and drop commands differ
 * only in where the position comes from: a fixed inset or the drop point, each added to the
 * surface's scroll offsets.
 */
#include "editor/LibraryCommands.h"

#include "editor/EditorSession.h"
#include "editor/InsertCommands.h"
#include "model/dwWebComponent.h"
#include "model/dwWebPage.h"

namespace {

// The offset of a double-clicked picture from the visible part's corner.
constexpr int kLibraryInset = 100;

// Null both when no page is open and while Busy() is true, which turns every command here into a
// no-op.
TXMLWebPage* TargetPage(TEditorSession& session) {
    if (!session.CurrentPage() || session.Busy())
        return nullptr;
    return session.CurrentPage();
}

} // namespace

void ShowImageLibraryCommand(TEditorSession& session) {
    session.View().ShowImageLibrary();
}

TXMLWebComponent* InsertLibraryPictureAt(TEditorSession& session, const QString& path, QSize size,
                                         int left, int top) {
    TXMLWebPage* page = TargetPage(session);
    if (!page || path.isEmpty())
        return nullptr;
    // The given size serves as both the shown size and the origin size, so the picture starts
    // unscaled.
    std::unique_ptr<TXMLWebComponent> c = page->NewComponent(ctImage);
    c->SetWidth(size.width());
    c->SetHeight(size.height());
    c->SetIntAttr("originwidth", size.width());
    c->SetIntAttr("originheight", size.height());
    c->SetAttr("src", path);
    c->SetAttr("previewfile", path);
    c->SetLeft(left);
    c->SetTop(top);
    return PlaceComponent(session, std::move(c));
}

bool SetLibraryBackground(TEditorSession& session, const QString& path) {
    TXMLWebPage* page = TargetPage(session);
    if (!page || path.isEmpty())
        return false;
    // The call is a no-op only when both attributes already equal path; if just one matches, both
    // are rewritten and a step is recorded.
    if (page->GetBodyAttr("bgimage") == path && page->GetBodyAttr("bgpreview") == path)
        return false;
    page->SetBodyAttr("bgimage", path);
    page->SetBodyAttr("bgpreview", path);
    session.Design().ApplyPageBody(*page);
    session.RecordEdit("Change Background");
    return true;
}

bool LibraryPictureCommand(TEditorSession& session, const TLibraryPicture& picture) {
    if (picture.background)
        return SetLibraryBackground(session, picture.path);
    return InsertLibraryPictureAt(session, picture.path, picture.size,
                                  session.Surface().scrollLeft() + kLibraryInset,
                                  session.Surface().scrollTop() + kLibraryInset) != nullptr;
}

bool DropLibraryPictureCommand(TEditorSession& session, const QByteArray& dragData, int clientX,
                               int clientY) {
    bool background = false;
    TLibraryPicture picture;
    // The picture comes from the library view, not from the drag data, which only supplies the
    // background flag; a failed parse or no picture in the view ends with false.
    if (!ParseLibraryDragData(dragData, &background) || !session.View().LibraryPicture(picture))
        return false;
    if (background)
        return SetLibraryBackground(session, picture.path);
    return InsertLibraryPictureAt(session, picture.path, picture.size,
                                  session.Surface().scrollLeft() + clientX,
                                  session.Surface().scrollTop() + clientY) != nullptr;
}
