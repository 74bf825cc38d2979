// Pictures from the picture library: the window's double-click inserts a
// picture near the top left of the visible page or, from a background
// folder, makes it the page background; a picture dragged from the window
// lands where it is dropped.
#pragma once

#include "dialogs/ImageLibrary.h"

#include <QSize>
#include <QString>

class TEditorSession;
class TXMLWebComponent;

// Opens the library window ("From library..."); inserts nothing.
void ShowImageLibraryCommand(TEditorSession& session);

// A picture component of path with the given size (width, height and the
// origin size), at left, top in page coordinates, placed as one step
// "Insert Component". Null when there is no page or an edit is in progress.
TXMLWebComponent* InsertLibraryPictureAt(TEditorSession& session, const QString& path, QSize size,
                                         int left, int top);
// The page background becomes the picture: bgimage and bgpreview, the
// surface's body redrawn and "Change Background" recorded. False when there
// is no page, an edit is in progress, or the page had that background
// already (nothing is recorded then).
bool SetLibraryBackground(TEditorSession& session, const QString& path);

// A double-click in the library: the background, or the picture 100 pixels
// right of and below the visible part's top-left corner.
bool LibraryPictureCommand(TEditorSession& session, const TLibraryPicture& picture);
// The library's drag data dropped at (clientX, clientY) of the view: the
// picture last picked in the window (when there is a window) becomes the
// background when the data's flag says so, else a picture at that point
// (plus the scroll offsets). False when nothing changed.
bool DropLibraryPictureCommand(TEditorSession& session, const QByteArray& dragData, int clientX,
                               int clientY);
