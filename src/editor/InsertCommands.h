// Every way a new component gets onto the current page: the Insert menu's
// commands, pictures from files and dropped files, text pasted from another
// program and the ready-made e-mail form. Each command makes the component
// with the page's NewComponent, gives it its size and attributes, asks what
// its dialog asks (a cancelled dialog inserts nothing) and places it as one
// undo step "Insert Component".
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TEditorSession;
class TXMLWebComponent;
class TXMLWebPage;

// ---- placing a prepared component (also for the script and picture
// libraries)

// Adds component to the current page and the surface (its previews made)
// and selects it. Unless batch, the selection is cleared first and "Insert
// Component" recorded; a batch adds to the selection and records nothing.
// Returns the placed component, null when there is no page.
TXMLWebComponent* PlaceComponent(TEditorSession& session,
                                 std::unique_ptr<TXMLWebComponent> component, bool batch = false);
// left = the body's scrollLeft + a random 0 .. 399, top = scrollTop + a
// random 0 .. 299, then PlaceComponent as one step.
TXMLWebComponent* PlaceAtRandom(TEditorSession& session,
                                std::unique_ptr<TXMLWebComponent> component);
// A whole number from 0 to bound - 1, from a generator seeded by the clock.
int RandomOffset(int bound);

// ---- pictures
// The picture file extensions the program loads, lower case without dot.
const QStringList& PictureExtensions();
bool IsPictureFile(const QString& path);
// The picture dialog's filter (file dialog form).
QString PictureFilter();
// A picture component of the file on page: width x height and originwidth x
// originheight the picture's size, src and previewfile the path; not placed
// and without a position. Null (after the message about the picture) when
// its size cannot be read.
std::unique_ptr<TXMLWebComponent> NewPictureComponent(TXMLWebPage& page, const QString& path);
// Each readable picture file of paths at (left, top) in page coordinates,
// one undo step each; files that are no picture by their extension are
// passed over silently, unreadable pictures after their message. Returns
// how many were placed; the last one is selected.
int InsertPicturesAt(TEditorSession& session, const QStringList& paths, int left, int top);

// ---- drops on the surface
// Whether a drag of these files may enter the surface: refused only when it
// is exactly one file and that is no picture by its extension.
bool DropAccepted(const QStringList& paths);
// Files dropped at (clientX, clientY) of the view: the pictures among them
// land on that point (plus the scroll offsets). Returns how many were placed.
int DropFilesCommand(TEditorSession& session, const QStringList& paths, int clientX, int clientY);

// ---- the Insert commands; each returns the component placed, or null when
// nothing was inserted (no page, an edit in progress, a cancelled dialog)
TXMLWebComponent* InsertTextCommand(TEditorSession& session);
TXMLWebComponent* InsertRectangleCommand(TEditorSession& session);
TXMLWebComponent* InsertRoundRectCommand(TEditorSession& session);
TXMLWebComponent* InsertEllipseCommand(TEditorSession& session);
TXMLWebComponent* InsertMarqueeCommand(TEditorSession& session);
// screenWidth: the width of the screen the editor shows on; the line is
// three fifths of it.
TXMLWebComponent* InsertHorizontalLineCommand(TEditorSession& session, int screenWidth);
TXMLWebComponent* InsertBookmarkCommand(TEditorSession& session);
// The picture dialog (several files, starting in ImagePath, the folder kept
// back there), then each picture at the scroll offset + random 0 .. 199,
// one step each. Returns how many were placed.
int InsertPicturesCommand(TEditorSession& session);
// The style chooser, then the bar editor with its style button "&Back".
TXMLWebComponent* InsertNavigationBarCommand(TEditorSession& session);
// The new-table dialog, then the table editor.
TXMLWebComponent* InsertTableCommand(TEditorSession& session);
// The Flash dialog (starting in FlashPath, the folder kept back there); a
// file without a readable movie header gives "Invalid Flash File!".
TXMLWebComponent* InsertFlashCommand(TEditorSession& session);
TXMLWebComponent* InsertRolloverCommand(TEditorSession& session);
// The script library; the new component takes the chosen entry's
// attributes and is 0 x 0 for a link image (its picture sizes it when it is
// drawn), 104 x 31 otherwise.
TXMLWebComponent* InsertScriptCommand(TEditorSession& session);
// The HTML code editor; after placing, the hint about HTML objects (once,
// unless switched off).
TXMLWebComponent* InsertHtmlCodeCommand(TEditorSession& session);
TXMLWebComponent* InsertFrameCommand(TEditorSession& session);

// The media files of the Object submenu (embedtype 1 .. 4).
enum class MediaKind { Audio = 1, WindowsMedia = 2, RealMedia = 3, PublishingFile = 4 };
// The open dialog's filter for kind (file dialog form; empty for a
// publishing file, which takes any file).
QString MediaFilter(MediaKind kind);
// The open dialog (starting in SoundPath, the folder kept back there except
// for a publishing file), then the player at random.
TXMLWebComponent* InsertMediaCommand(TEditorSession& session, MediaKind kind);

// Form items by formtype (1 form ... 9 drop-down list): a unique name as
// formname and id, attached to the page's last form; the image button asks
// for its picture first. Placed at the scroll offset + random 0 .. 199.
TXMLWebComponent* InsertFormItemCommand(TEditorSession& session, int formType);
// The ready-made e-mail form: six components placed as one step "Insert
// Sample form", all selected afterwards; false when nothing was inserted.
bool InsertSampleFormCommand(TEditorSession& session);
// The address the sample form sends to, for the user to change in the
// form's properties.
QString SampleFormAddress();

// Text from another program: a text component 412 wide at the last mouse
// down point, filled with the text, as tall as the text needs. Null when
// the clipboard holds no text.
TXMLWebComponent* PasteTextCommand(TEditorSession& session);
