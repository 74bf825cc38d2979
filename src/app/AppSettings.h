// The settings record and Config.Dat: the keys of the Path, Export and Editor
// sections, the custom colour list and the one-time hints.
#pragma once

#include "app/AppFolders.h"
#include "app/cwMruManager.h"
#include "common/gwCommonFunc.h"

#include <QString>
#include <QStringList>

#include <functional>

struct AppSettings {
    // [Path]
    QString OpenPath;
    QString SavePath;
    QString ImagePath;
    QString ExportPath;
    QString FlashPath;
    QString SoundPath;
    // [Export] (read only)
    QString ImagesSubDir = "images"; // key SubDir, lower-cased
    QString DefaultPageExt = ".html"; // key DefaultExt
    // [Editor]
    bool ShowGrid = false;
    bool SnapToGrid = false;
    int GridSize = 20;
    TColor GridColor = 12632256; // silver, stored as a decimal colour value
    bool ShowGuide = false;
    int GuideWidth = 800;
    int GuideHeight = 600;
    bool ShowContent = true;
    bool PanelFloat = false;
    int PanelLeft = -1;
    int PanelTop = -1;
    // Minutes between recovery copies of a changed site; 0 turns them off.
    int AutoSaveMinutes = 2;
    // Not stored: the design surface's engine version.
    int IEVersion = 11;
};

// Reads the Path, Export and Editor keys with their defaults, then applies the
// ExportPath / ImagePath rules (documentsFolder '' means the user's documents
// folder from the system).
AppSettings LoadSettings(const QString& configFile, const AppFolders& folders,
                         const QString& documentsFolder = QString());
// Writes the Path and Editor keys, keeping every other section and key.
void SaveSettings(const QString& configFile, const AppSettings& settings);

// The 16 custom colours of the colour dialog: "ColorA=FFFFFF" ... "ColorP=...";
// always 16 entries in letter order, white where the stored list has none.
QStringList LoadCustomColors(const QString& configFile);
void SaveCustomColors(const QString& configFile, const QStringList& colors);
QStringList DefaultCustomColors();

// One-time hints; index 0 is the hint shown when an HTML code component is
// inserted (key [Hint] ShowHtmlHint).
enum class HintIndex { HtmlCode = 0 };
bool HintWanted(const QString& configFile, HintIndex hint);
void SetHintWanted(const QString& configFile, HintIndex hint, bool wanted);
QString HintText(HintIndex hint);
// Shows the hint through show (which answers whether "Don't show this
// message again" was ticked) when its key reads true, and writes the key as
// 0 at once when it was ticked. Returns the value read.
bool ShowHintOnce(const QString& configFile, HintIndex hint,
                  const std::function<bool(const QString& text)>& show);

// The settings and folders that the document model and the writers read.
struct AppContext {
    AppFolders folders;
    AppSettings settings;
    // The recent link addresses (RecentUrl.Dat): loaded at start-up, saved
    // at exit, offered by the hyperlink dialog and the navigation bar editor.
    TMRUManager recentUrls{20};
};
