/*
 * Backs the predefined JavaScript dialog. It covers a library of script entries read from XML, the
 * settings that each component kind (text, image, scroll bar, linked image) exposes, a preview
 * page built from them, and the write-back on OK. ReadScriptSettings starts from
 * DefaultScriptSettings and reports whether the kind's controls hold stored values.
 * AdaptScriptPreview then fills the component's script template from those settings, and
 * WriteScriptPreviewPage wraps the result into a page in the work folder. WriteScriptSettings
 * stores the chosen values through AttrWriter, after which FinishScriptEdit settles a linked
 * image's design picture and sizes the component from it.
 */
#include "dialogs/ScriptLibrary.h"

#include "common/gwBase64.h"
#include "common/gwMessages.h"
#include "common/UserError.h"
#include "html/gwHtmlText.h"
#include "model/dwWebComponent.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSize>
#include <QUrl>

const char* const kScriptDialogCaption = "Predefined JavaScript ";
const char* const kScriptEditModeLabel = "Predefined Java Script: ";
const char* const kScriptTreeRoot = "Java Script";
const char* const kScriptDefaultImage = "Default Image";
const char* const kScriptNoSettingsNote =
    "This java script effect does not need any configuration.\r\nJust click \"OK\" to finish.";
const char* const kScriptPreviewFile = "jspreview.htm";
const char* const kScriptInvalidImage = "Invalid image file type or with wrong extension.";

namespace {

// Each row holds the placeholder in the script, the attribute the choice is stored in, and the
// HTML attribute prefix that replaces the placeholder in the preview.
const char* const kFontPlaceholders[][3] = {{"%fontname%", "jsfontname", "name="},
                                            {"%fontsize%", "jsfontsize", "size="},
                                            {"%fontcolor%", "jsfontcolor", "color="}};

// Sets an attribute and notes whether its text changed (missing reads as '').
class AttrWriter {
public:
    explicit AttrWriter(TXMLWebComponent& c) : m_c(c) {}
    void set(const QString& name, const QString& value) {
        if (m_c.GetAttr(name) != value)
            m_changed = true;
        m_c.SetAttr(name, value);
    }
    bool changed() const { return m_changed; }

private:
    TXMLWebComponent& m_c;
    bool m_changed = false;
};

QString SlotName(int i) {
    // Slots 0 to 6 map to the attributes color1 to color7.
    return QStringLiteral("color") + QString::number(i + 1);
}

bool IsDefaultImage(const QString& path) {
    // The label DefaultScriptSettings puts in the path box; it stands for the picture stored in
    // paramdata rather than for a file.
    return path == QLatin1String(kScriptDefaultImage);
}

// A path box that names an existing file (not a folder).
bool NamesFile(const QString& path) {
    return !path.isEmpty() && !IsDefaultImage(path) && QFileInfo(path).isFile();
}

// The picture's file name as an address relative to the preview page.
QString RelativeAddress(const QString& path) {
    // Only the file name is kept, percent-encoded, because the picture is placed in the same work
    // folder as the preview page; "my pic.gif" becomes "my%20pic.gif".
    return QString::fromLatin1(QUrl::toPercentEncoding(ExtractFileName(path)));
}

} // namespace

QStringList ScriptFontNames() {
    return {"Default", "Arial", "Courier", "Tahoma", "Times", "Verdana"};
}

QStringList ScriptFontSizes() {
    return {"Default", "1", "2", "3", "4", "5", "6", "7"};
}

const std::vector<ScriptNamedColor>& ScriptFontColors() {
    static const std::vector<ScriptNamedColor> colors = {
        {"Black", RGBColor(0, 0, 0)},           {"Maroon", RGBColor(0x80, 0, 0)},
        {"Green", RGBColor(0, 0x80, 0)},        {"Olive", RGBColor(0x80, 0x80, 0)},
        {"Navy", RGBColor(0, 0, 0x80)},         {"Purple", RGBColor(0x80, 0, 0x80)},
        {"Teal", RGBColor(0, 0x80, 0x80)},      {"Gray", RGBColor(0x80, 0x80, 0x80)},
        {"Silver", RGBColor(0xc0, 0xc0, 0xc0)}, {"Red", RGBColor(0xff, 0, 0)},
        {"Lime", RGBColor(0, 0xff, 0)},         {"Yellow", RGBColor(0xff, 0xff, 0)},
        {"Blue", RGBColor(0, 0, 0xff)},         {"Fuchsia", RGBColor(0xff, 0, 0xff)},
        {"Aqua", RGBColor(0, 0xff, 0xff)},      {"White", RGBColor(0xff, 0xff, 0xff)},
    };
    return colors;
}

QStringList ScriptColorSlotLabels() {
    return {"Face Color: ",  "Hightlight Color: ", "Shadow Color: ",       "3DLight Color: ",
            "Arrow Color: ", "Tracker Color: ",    "DarkShadow\r\nColor: "};
}

QString ScriptLibraryPath(const QString& componentFolder) {
    return IncludeTrailingSlash(componentFolder) + QStringLiteral("JavaScripts/js.dat");
}

// ---------------------------------------------------------------- library

bool TScriptLibrary::Load(const QString& path) {
    // Entries and document are reset first, so a failed load leaves an empty library rather than
    // the previous one.
    m_entries.clear();
    m_doc = XmlDocument();
    if (!FileExists(path) || m_doc.loadFile(path) != 0) {
        // The document is reset again after a failure to drop any partly loaded content.
        m_doc = XmlDocument();
        return false;
    }
    collect();
    return true;
}

bool TScriptLibrary::LoadText(const QString& xml) {
    m_entries.clear();
    m_doc = XmlDocument();
    if (m_doc.loadText(xml) != 0) {
        m_doc = XmlDocument();
        return false;
    }
    collect();
    return true;
}

// Keeps each element child of the root in document order; the index that Title takes follows this
// order.
void TScriptLibrary::collect() {
    const XmlElement root = m_doc.documentElement();
    if (!root)
        return;
    for (XmlElement e = root.firstChild(); e; e = e.nextSibling())
        if (e.isElement())
            m_entries.push_back(e);
}

QString TScriptLibrary::Title(int index) const {
    return Entry(index).getAttribute("jsname");
}

// The first entry matching both the title and the "jspaser" kind is returned; no match gives a
// null element.
XmlElement TScriptLibrary::Find(const QString& title, int kind) const {
    for (const XmlElement& e : m_entries)
        if (e.getAttribute("jsname") == title && GetIntAttr(e, "jspaser") == kind)
            return e;
    return XmlElement();
}

// ---------------------------------------------------------------- settings

ScriptSettings DefaultScriptSettings(const TXMLWebComponent& c) {
    ScriptSettings s;
    // The text is kept only for text scripts, since for the other kinds paramdata holds base64
    // picture data or code appended to the template.
    s.kind = c.GetIntAttr("jspaser");
    s.text = c.GetAttr("paramdata");
    if (s.kind != skText)
        s.text.clear();
    s.imagePath = QString::fromLatin1(kScriptDefaultImage);
    // There are always seven slots, with '' for a missing attribute, so indices 0 to 6 of s.colors
    // are valid.
    for (int i = 0; i < 7; ++i)
        s.colors << c.GetAttr(SlotName(i));
    s.linkUrl = c.GetAttr("linkurl");
    s.linkType = c.GetAttr("linktype");
    // Only a stored "1" turns light-to-blur on.
    s.lightToBlur = c.GetIntAttr("highlightmode") == 1;
    return s;
}

// fromControls may be null.
ScriptSettings ReadScriptSettings(const TXMLWebComponent& c, bool* fromControls) {
    ScriptSettings s = DefaultScriptSettings(c);
    bool controls = false;
    switch (s.kind) {
    case skText:
        s.fontName = c.GetAttr("jsfontname");
        s.fontSize = c.GetAttr("jsfontsize");
        s.fontColor = HtmlToColor(c.GetAttr("jsfontcolor"));
        controls = true;
        break;
    case skImage:
    case skLinkImage:
        // An image kind without a jsimagesrc keeps the default label and reports false, so the
        // preview uses the stored picture.
        if (!c.GetAttr("jsimagesrc").isEmpty()) {
            s.imagePath = c.GetAttr("jsimagesrc");
            controls = true;
        }
        break;
    case skScrollBar:
        controls = true;
        break;
    default:
        break;
    }
    if (fromControls)
        *fromControls = controls;
    return s;
}

// ---------------------------------------------------------------- preview

QString AdaptScriptPreview(const TXMLWebComponent& c, const ScriptSettings& s, bool fromControls,
                           const QString& workFolder) {
    // A linked image in light-to-blur mode takes the second template, "script2".
    QString code = c.GetAttr(s.kind == skLinkImage && s.lightToBlur ? "script2" : "script");
    const QString paramName = c.GetAttr("paramname");
    switch (s.kind) {
    case skText:
        if (fromControls) {
            const QString chosen[3] = {s.fontName, s.fontSize,
                                       s.fontColor == clNone ? QString()
                                                             : ColorToHtml(s.fontColor)};
            // Only placeholders with a choice are replaced; a size "3" turns "%fontsize%" into
            // "size=3", while an empty choice leaves its placeholder in the code.
            for (int i = 0; i < 3; ++i)
                if (!chosen[i].isEmpty())
                    code = FastReplace(code, QString::fromLatin1(kFontPlaceholders[i][0]),
                                       QString::fromLatin1(kFontPlaceholders[i][2]) + chosen[i],
                                       true, true);
            code = FastReplace(code, paramName, s.text);
        } else {
            code = FastReplace(code, paramName, c.GetAttr("paramdata"));
        }
        break;
    case skImage:
    case skLinkImage: {
        QString picture;
        // With the default label, or when the controls hold no stored values, the picture in
        // paramdata is decoded under a new name in the work folder.
        if (!fromControls || IsDefaultImage(s.imagePath)) {
            picture = GenerateName(workFolder, "jsp", ".gif");
            DecodeBase64ToFile(c.GetAttr("paramdata"), picture);
        } else {
            picture = IncludeTrailingSlash(workFolder) + ExtractFileName(s.imagePath);
            const QFileInfo source(s.imagePath);
            // The picture is copied under its own file name, replacing an older copy, unless
            // source and target are already the same file.
            if (source.isFile() &&
                source.absoluteFilePath() != QFileInfo(picture).absoluteFilePath()) {
                QFile::remove(picture);
                QFile::copy(s.imagePath, picture);
            }
        }
        code = FastReplace(code, paramName, RelativeAddress(picture));
        break;
    }
    case skScrollBar:
        // The seven colours fill the template through FormatStrings, and paramdata is appended
        // after it.
        code = FormatStrings(code, s.colors) + c.GetAttr("paramdata");
        break;
    default:
        break;
    }
    return code;
}

QString WriteScriptPreviewPage(const QString& code, const QString& workFolder) {
    // The file name is fixed, so each preview replaces the one before.
    const QString path = IncludeTrailingSlash(workFolder) + QString::fromLatin1(kScriptPreviewFile);
    const QString page =
        QStringLiteral("<html><body><div>") + code + QStringLiteral("</div></body></html>");
    // The byte order mark tells the engine the text is UTF-8; a page without
    // a character set would be read in a guessed one.
    WriteFileAtomically(path, QByteArray("\xEF\xBB\xBF") + page.toUtf8());
    return path;
}

// ---------------------------------------------------------------- OK

bool WriteScriptSettings(TXMLWebComponent& c, const ScriptSettings& s,
                         const XmlElement& libraryEntry) {
    AttrWriter w(c);
    switch (s.kind) {
    case skText:
        w.set("paramdata", s.text);
        // The "Default" entry is stored as an empty attribute.
        w.set("jsfontname", s.fontName == QLatin1String("Default") ? QString() : s.fontName);
        w.set("jsfontsize", s.fontSize == QLatin1String("Default") ? QString() : s.fontSize);
        w.set("jsfontcolor", s.fontColor == clNone ? QString() : ColorToHtml(s.fontColor));
        break;
    case skImage:
        // A path that is not an existing file, the default label included, leaves the stored
        // picture as it was; otherwise the file is embedded as base64 in paramdata.
        if (NamesFile(s.imagePath)) {
            w.set("jsimagesrc", s.imagePath);
            w.set("jspreview", s.imagePath);
            w.set("paramdata", EncodeFileBase64(s.imagePath));
        }
        break;
    case skScrollBar:
        for (int i = 0; i < 7; ++i)
            w.set(SlotName(i), s.colors.value(i));
        break;
    case skLinkImage:
        if (NamesFile(s.imagePath)) {
            w.set("jsimagesrc", s.imagePath);
            w.set("paramdata", EncodeFileBase64(s.imagePath));
        } else if (IsDefaultImage(s.imagePath)) {
            // Clearing jsimagesrc makes FinishScriptEdit rebuild the design copy from paramdata.
            w.set("jsimagesrc", QString());
            // The picture stored last is the user's own; the library's
            // picture takes its place again.
            if (libraryEntry && libraryEntry.hasAttribute("paramdata"))
                w.set("paramdata", libraryEntry.getAttribute("paramdata"));
        }
        // For a linked image, the link and highlight mode are written whatever its picture is.
        w.set("linkurl", s.linkUrl);
        w.set("linktype", s.linkType);
        w.set("highlightmode", s.lightToBlur ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    default:
        break;
    }
    return w.changed();
}

void FinishScriptEdit(TXMLWebComponent& c, const QString& workFolder) {
    // Only linked images get a design copy and a size here.
    if (c.GetIntAttr("jspaser") != skLinkImage)
        return;
    const QString source = c.GetAttr("jsimagesrc");
    if (!source.isEmpty()) {
        c.SetAttr("jspreview", source);
    } else {
        // Back on the library's picture: the design copy is made again from
        // the stored picture unless it already holds it.
        const QString current = c.GetAttr("jspreview");
        QFile file(current);
        // Compares the current design file byte for byte with the decoded paramdata; an empty or
        // unreadable path counts as different.
        const bool same = !current.isEmpty() && file.open(QIODevice::ReadOnly) &&
                          file.readAll() == DecodeBase64Loose(c.GetAttr("paramdata"));
        if (!same) {
            const QString path = GenerateName(workFolder, "js", ".gif");
            // jspreview is changed only when decoding succeeded, under a newly generated name.
            if (DecodeBase64ToFile(c.GetAttr("paramdata"), path))
                c.SetAttr("jspreview", path);
        }
    }
    // Only the picture's size is read; a picture whose size cannot be read shows the invalid-image
    // message and leaves width and height as they were.
    const QSize size = QImageReader(c.GetAttr("jspreview")).size();
    if (!size.isValid()) {
        ShowInfo(kScriptInvalidImage);
        return;
    }
    c.SetWidth(size.width());
    c.SetHeight(size.height());
}

QList<QPair<QString, QString>> ScriptEntryAttributes(const XmlElement& entry) {
    // Attributes the component sets for itself (type, id, position, size and the others listed)
    // are skipped, matched ignoring case; the rest are copied in the entry's order.
    static const QStringList kOwn = {"type", "id",  "zorder", "filename",
                                     "left", "top", "width",  "height"};
    QList<QPair<QString, QString>> attributes;
    for (const QString& name : entry.attributeNames())
        if (!kOwn.contains(name, Qt::CaseInsensitive))
            attributes.append({name, entry.getAttribute(name)});
    return attributes;
}

QSize NewScriptSize(int kind) {
    // A linked image starts at 0 x 0, and FinishScriptEdit later sets its size from the picture;
    // other kinds start at 104 x 31.
    return kind == skLinkImage ? QSize(0, 0) : QSize(104, 31);
}
