/*
 * Reads and writes the editor's settings in Config.Dat through IniFile. Each function loads the
 * file, reads or changes its own keys and, when writing, saves the file again. LoadSettings
 * supplies defaults for missing keys, corrects values a hand edit could break, and fills
 * ExportPath and ImagePath from the documents folder when ExportPath is empty. The custom colour
 * list and the one-time hint flag sit in the Misc and Hint sections, each with its own read and
 * write functions.
 */
#include "app/AppSettings.h"

#include "app/IniFile.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

AppSettings LoadSettings(const QString& configFile, const AppFolders& folders,
                         const QString& documentsFolder) {
    const IniFile ini = IniFile::load(configFile);
    AppSettings s;
    // The slash is dropped so that base + "/flash" does not give a double slash.
    const QString base = ExcludeTrailingSlash(folders.userFolder);
    s.OpenPath = ini.readString("Path", "OpenPath", "");
    s.SavePath = ini.readString("Path", "SavePath", "");
    s.ImagePath = ini.readString("Path", "ImagePath", "");
    s.ExportPath = ini.readString("Path", "ExportPath", "");
    s.FlashPath = ini.readString("Path", "FlashPath", base + "/flash");
    s.SoundPath = ini.readString("Path", "SoundPath", base + "/sound");
    s.ImagesSubDir = ini.readString("Export", "SubDir", "images").toLower();
    s.DefaultPageExt = ini.readString("Export", "DefaultExt", ".html");
    s.ShowGrid = ini.readBool("Editor", "ShowGrid", false);
    s.SnapToGrid = ini.readBool("Editor", "SnapToGrid", false);
    s.GridSize = ini.readInt("Editor", "GridSize", 20);
    // A hand-edited size below 1 would make the grid picture meaningless.
    if (s.GridSize < 1)
        s.GridSize = 20;
    s.GridColor = TColor(ini.readInt("Editor", "GridColor", 12632256));
    s.ShowGuide = ini.readBool("Editor", "ShowGuide", false);
    s.GuideWidth = ini.readInt("Editor", "GuideWidth", 800);
    s.GuideHeight = ini.readInt("Editor", "GuideHeight", 600);
    s.ShowContent = ini.readBool("Editor", "ShowContent", true);
    s.PanelFloat = ini.readBool("Editor", "PanelFloat", false);
    s.PanelLeft = ini.readInt("Editor", "PanelLeft", -1);
    s.PanelTop = ini.readInt("Editor", "PanelTop", -1);
    // A negative stored value reads as 0, which turns the recovery copies off.
    s.AutoSaveMinutes = std::max(0, ini.readInt("Editor", "AutoSaveMinutes", 2));
    // Taken from the system, not the file, and SaveSettings never writes it.
    s.IEVersion = IEMajorVersion();

    // For example, with documents "/home/u" existing, ExportPath becomes "/home/u/My Webs/" and an
    // empty ImagePath becomes "/home/u/My Pictures/". If "/home/u/" does not exist, ExportPath
    // stays "/home/u/" and that folder is created.
    if (s.ExportPath.isEmpty()) {
        QString documents = documentsFolder.isEmpty() ? DocumentsFolder() : documentsFolder;
        // A system that names no documents folder: the home folder stands in.
        if (documents.isEmpty())
            documents = QDir::homePath();
        const QString docs = IncludeTrailingSlash(documents);
        s.ExportPath = docs;
        if (s.ImagePath.isEmpty())
            s.ImagePath = docs + "My Pictures/";
        if (DirExists(docs))
            s.ExportPath += "My Webs/";
        if (!DirExists(s.ExportPath))
            ForceDirectories(s.ExportPath);
    }
    return s;
}

// The Export keys are not written, so SubDir and DefaultExt keep whatever the file holds.
void SaveSettings(const QString& configFile, const AppSettings& s) {
    IniFile ini = IniFile::load(configFile);
    ini.writeString("Path", "OpenPath", s.OpenPath);
    ini.writeString("Path", "SavePath", s.SavePath);
    ini.writeString("Path", "ImagePath", s.ImagePath);
    ini.writeString("Path", "ExportPath", s.ExportPath);
    ini.writeString("Path", "FlashPath", s.FlashPath);
    ini.writeString("Path", "SoundPath", s.SoundPath);
    ini.writeBool("Editor", "ShowGrid", s.ShowGrid);
    ini.writeBool("Editor", "SnapToGrid", s.SnapToGrid);
    ini.writeInt("Editor", "GridSize", s.GridSize);
    ini.writeInt("Editor", "GridColor", int(s.GridColor));
    ini.writeBool("Editor", "ShowGuide", s.ShowGuide);
    ini.writeInt("Editor", "GuideWidth", s.GuideWidth);
    ini.writeInt("Editor", "GuideHeight", s.GuideHeight);
    ini.writeBool("Editor", "ShowContent", s.ShowContent);
    ini.writeBool("Editor", "PanelFloat", s.PanelFloat);
    ini.writeInt("Editor", "PanelLeft", s.PanelLeft);
    ini.writeInt("Editor", "PanelTop", s.PanelTop);
    ini.writeInt("Editor", "AutoSaveMinutes", s.AutoSaveMinutes);
    ini.save(configFile);
}

QStringList DefaultCustomColors() {
    QStringList list;
    // The letters 'A' to 'P' give exactly 16 entries in letter order.
    for (char letter = 'A'; letter <= 'P'; ++letter)
        list << QStringLiteral("Color%1=FFFFFF").arg(QLatin1Char(letter));
    return list;
}

QStringList LoadCustomColors(const QString& configFile) {
    const QString value = IniFile::load(configFile).readString("Misc", "CustomColor", "");
    QStringList list = DefaultCustomColors();
    // Every well-formed entry takes its letter's place; a hand-edited or cut
    // list still gives the colour dialog its 16 colours.
    static const QRegularExpression entry(QStringLiteral("^Color([A-P])=[0-9A-F]{1,8}$"),
                                          QRegularExpression::CaseInsensitiveOption);
    // For example, "ColorC=ff00ff, junk ,colorb=1" puts "ColorC=ff00ff" at index 2 and "colorb=1"
    // at index 1, keeping the case as typed, and ignores "junk".
    for (const QString& item : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = entry.match(item.trimmed());
        if (m.hasMatch())
            list[m.captured(1).toUpper().front().unicode() - 'A'] = item.trimmed();
    }
    return list;
}

void SaveCustomColors(const QString& configFile, const QStringList& colors) {
    IniFile ini = IniFile::load(configFile);
    ini.writeString("Misc", "CustomColor", colors.join(QLatin1Char(',')));
    ini.save(configFile);
}

namespace {
// The enum has one value; the return after the switch covers any value outside it.
const char* hintKey(HintIndex hint) {
    switch (hint) {
    case HintIndex::HtmlCode:
        return "ShowHtmlHint";
    }
    return "ShowHtmlHint";
}
} // namespace

bool HintWanted(const QString& configFile, HintIndex hint) {
    // A missing key means the hint is still wanted.
    return IniFile::load(configFile).readBool("Hint", hintKey(hint), true);
}

void SetHintWanted(const QString& configFile, HintIndex hint, bool wanted) {
    IniFile ini = IniFile::load(configFile);
    ini.writeBool("Hint", hintKey(hint), wanted);
    ini.save(configFile);
}

bool ShowHintOnce(const QString& configFile, HintIndex hint,
                  const std::function<bool(const QString& text)>& show) {
    const bool wanted = HintWanted(configFile, hint);
    // The key is cleared only when show is set and reports the box ticked; an empty function shows
    // nothing and leaves the key as it is.
    if (wanted && show && show(HintText(hint)))
        SetHintWanted(configFile, hint, false);
    return wanted;
}

// Every index gets the same text. The lines are joined with CR LF, and the blank first line makes
// the text begin with a line break.
QString HintText(HintIndex) {
    const QStringList lines = {
        "",
        "Use your mouse to drag the HTML Object to position it on your ",
        "page.  Make sure you resize this HTML Object to the same size",
        "as (or larger than) what appears in the browser for this HTML. ",
        "Otherwise the alignment of other items on this web page will be ",
        "incorrect when viewed in the browser.",
        "",
        "NOTE: If the snippet of code you are using is non standard or ",
        "incorrect, Quillon will not automatically correct it."};
    return lines.join("\r\n");
}
