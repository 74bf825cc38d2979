/*
 * Converts between the stored application settings and the GridSettings value the dialog edits.
 * ReadGridSettings copies the fields, clamps the grid size into kMinGridSize..kMaxGridSize and
 * turns the guide sizes into text. WriteGridSettings stores snapping, the guide flag and the
 * parsed guide sizes. It rebuilds the grid picture only when the clamped size or the colour
 * differs from the stored one. ShowGrid is not written; it is handed back in the result.
 */
#include "editor/GridSettings.h"
#include "graphics/GridImage.h"

#include <QDir>

#include <algorithm>
#include <stdexcept>

namespace {

// A guide size is a whole number of pixels, at least one.
void readSize(const QString& text, int& target) {
    // Text that does not parse, or parses below 1, leaves target as it was. For example "abc" or
    // "0" keep the stored size, while " 40 " gives 40 because the text is trimmed first.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok && value >= 1)
        target = value;
}

} // namespace

GridSettings ReadGridSettings(const AppSettings& s) {
    GridSettings g;
    g.showGrid = s.ShowGrid;
    g.snapToGrid = s.SnapToGrid;
    // An out-of-range stored size shows as its nearest bound, so 200 shows as 99.
    g.gridSize = std::clamp(s.GridSize, kMinGridSize, kMaxGridSize);
    g.gridColor = s.GridColor;
    g.showGuide = s.ShowGuide;
    g.guideWidth = QString::number(s.GuideWidth);
    g.guideHeight = QString::number(s.GuideHeight);
    return g;
}

GridSettingsResult WriteGridSettings(AppSettings& s, const GridSettings& g,
                                     const QString& gridImagePath) {
    GridSettingsResult result;
    s.SnapToGrid = g.snapToGrid;
    s.ShowGuide = g.showGuide;
    readSize(g.guideWidth, s.GuideWidth);
    readSize(g.guideHeight, s.GuideHeight);
    const int size = std::clamp(g.gridSize, kMinGridSize, kMaxGridSize);
    // The comparison uses the clamped size, so a dialog value of 3 against a stored 5 changes
    // nothing.
    if (size != s.GridSize || g.gridColor != s.GridColor) {
        s.GridSize = size;
        s.GridColor = g.gridColor == clNone ? kDefaultGridColor : g.gridColor;
        result.gridPictureChanged = true;
        // The values are assigned before the picture is written, so a failed write throws with the
        // settings already updated.
        if (!WriteGridImage(gridImagePath, s.GridSize, s.GridColor))
            throw std::runtime_error(QString("Cannot write the grid picture %1.")
                                         .arg(QDir::toNativeSeparators(gridImagePath))
                                         .toStdString());
    }
    result.showGrid = g.showGrid;
    return result;
}
