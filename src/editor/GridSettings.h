// The grid and guide-border values of the settings record as one plain value
// the settings dialog edits, and the rules that write them back.
#pragma once

#include "app/AppSettings.h"

#include <QString>

constexpr int kMinGridSize = 5;
constexpr int kMaxGridSize = 99;
constexpr TColor kDefaultGridColor = 12632256; // silver

struct GridSettings {
    bool showGrid = false;
    bool snapToGrid = false;
    int gridSize = 20;
    TColor gridColor = kDefaultGridColor; // clNone is "Default Color"
    bool showGuide = false;
    // As typed; a text that is not a size keeps the stored value.
    QString guideWidth;
    QString guideHeight;

    bool operator==(const GridSettings&) const = default;
};

// What the editor has to do after the values were written.
struct GridSettingsResult {
    bool gridPictureChanged = false;
    bool showGrid = false; // the "Display Grid" box; the editor applies it
};

GridSettings ReadGridSettings(const AppSettings& settings);
// Writes snapping, the guide and, when size or colour changed, the grid with a
// new cell picture at gridImagePath. ShowGrid itself is left to the editor.
// Throws std::runtime_error with a readable text when the picture cannot be
// written (the values are stored all the same).
GridSettingsResult WriteGridSettings(AppSettings& settings, const GridSettings& values,
                                     const QString& gridImagePath);
