// Ready-made scripts: the library file "JavaScripts/js.dat" of the component
// folder, and the settings the script dialog adapts an entry or a script
// component with, as one plain value: reading them, building the live preview
// page from them and writing them back on OK.
#pragma once

#include "common/gwCommonFunc.h"
#include "common/XmlDocument.h"

#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

class TXMLWebComponent;

extern const char* const kScriptDialogCaption;  // "Predefined JavaScript "
extern const char* const kScriptEditModeLabel;  // "Predefined Java Script: "
extern const char* const kScriptTreeRoot;       // "Java Script"
extern const char* const kScriptDefaultImage;   // "Default Image"
extern const char* const kScriptNoSettingsNote; // the kind 0 page's note
extern const char* const kScriptPreviewFile;    // "jspreview.htm"
extern const char* const kScriptInvalidImage;   // unreadable picture after an edit

// How an entry is adapted ("jspaser").
enum ScriptKind { skNone = 0, skText = 1, skImage = 2, skScrollBar = 3, skLinkImage = 4 };

// The choices of the text page: "Default" first; the font colours as
// "#rrggbb" with their names.
QStringList ScriptFontNames();
QStringList ScriptFontSizes();
struct ScriptNamedColor {
    const char* name;
    TColor color;
};
const std::vector<ScriptNamedColor>& ScriptFontColors();

// The labels of the seven colour slots, color1 to color7.
QStringList ScriptColorSlotLabels();

// The library path inside a component folder (which ends with a separator).
QString ScriptLibraryPath(const QString& componentFolder);

// The library as read from js.dat: every child element of the root, in
// document order, is an entry. The document is the library's own copy in
// memory; nothing writes it back to disk.
class TScriptLibrary {
public:
    // Reads the file; a missing or unreadable file gives an empty library
    // (false).
    bool Load(const QString& path);
    bool LoadText(const QString& xml);

    int Count() const { return int(m_entries.size()); }
    XmlElement Entry(int index) const { return m_entries.at(size_t(index)); }
    QString Title(int index) const;
    // The first entry of the given title and kind; a null element when none.
    XmlElement Find(const QString& title, int kind) const;

private:
    void collect();

    XmlDocument m_doc;
    std::vector<XmlElement> m_entries;
};

// What the dialog's controls hold.
struct ScriptSettings {
    int kind = skNone;
    // Text page: '' stands for "Default" (font, size) and clNone for "none".
    QString text;
    QString fontName;
    QString fontSize;
    TColor fontColor = clNone;
    // Image and link-image pages: the path box ("Default Image" for the
    // library's own picture).
    QString imagePath;
    // Scroll bar page: color1 to color7.
    QStringList colors;
    // Link-image page.
    QString linkUrl;
    QString linkType;
    bool lightToBlur = false; // "Light -> Blur" (highlightmode 1)

    bool operator==(const ScriptSettings&) const = default;
};

// The settings "with defaults": the stored text with every font choice on
// "Default", "Default Image" in the path box, and the stored colours, link
// and highlight mode.
ScriptSettings DefaultScriptSettings(const TXMLWebComponent& c);
// The settings an existing component opens with: as the defaults, and also
// the chosen font, size and colour (kind 1) and the chosen picture (kinds 2
// and 4). fromControls tells whether the first preview is built from these
// controls (true) or with the defaults.
ScriptSettings ReadScriptSettings(const TXMLWebComponent& c, bool* fromControls = nullptr);

// The adapted template of the preview. With defaults the text is the stored
// parameter and the picture the library's own, decoded into a new "jsp"
// file of workFolder; from the controls the chosen font, size, colour and
// text are put in and a chosen picture is copied into workFolder under its
// own name. The picture's file name (relative to workFolder) stands for the
// parameter.
QString AdaptScriptPreview(const TXMLWebComponent& c, const ScriptSettings& s, bool fromControls,
                           const QString& workFolder);
// The preview page "<html><body><div>" + code + "</div></body></html>",
// written into workFolder under "jspreview.htm"; its path. Throws a
// UserError when it cannot be written.
QString WriteScriptPreviewPage(const QString& code, const QString& workFolder);

// OK: writes what the kind's page holds into c. A picture path that names no
// file is left alone; "Default Image" on the link-image page returns c to
// the library's own picture (libraryEntry's "paramdata" when an entry is
// given). True when any stored text changed.
bool WriteScriptSettings(TXMLWebComponent& c, const ScriptSettings& s,
                         const XmlElement& libraryEntry = XmlElement());

// After OK in edit mode: a link-image script takes its picture's size
// ("jspreview" follows "jsimagesrc", or the library picture decoded into a
// new file of workFolder). An unreadable picture shows kScriptInvalidImage
// and keeps the size. Other kinds are left alone.
void FinishScriptEdit(TXMLWebComponent& c, const QString& workFolder);

// The attributes a new script component takes from a library entry, in the
// entry's order. The component's own identity (type, id, zorder, filename)
// and place are never taken from an entry.
QList<QPair<QString, QString>> ScriptEntryAttributes(const XmlElement& entry);
// The size of a new script component of that kind: 0 x 0 for a link image,
// 104 x 31 otherwise.
QSize NewScriptSize(int kind);
