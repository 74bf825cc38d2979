// The settings of a rollover image (two pictures, alternative text, a sound
// and a link) as one plain value the rollover dialog edits, with the reading
// and writing rules and the placement of the dialog's preview picture.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

class TXMLWebComponent;

extern const char* const kRolloverBlankMessage;
extern const char* const kRolloverSoundFilter;

struct RolloverProperties {
    QString src;        // "&Original image:"
    QString preloadImg; // "&Mouseover image:"
    QString alt;
    QString sound; // "mouseoversound"
    QString linkUrl;
    QString linkType; // target frame
    QString linkTitle;
    // Design-time copies of the two pictures; read for the preview only.
    QString previewFile;
    QString preloadPreviewFile;

    bool operator==(const RolloverProperties&) const = default;
};

RolloverProperties ReadRolloverProperties(const TXMLWebComponent& c);
// Writes the link, alternative text and sound; a picture path and its design
// copy only when the path differs from the stored one (exact comparison), so
// a copy made elsewhere is kept. The size is never touched. True when any
// stored text changed.
bool WriteRolloverProperties(TXMLWebComponent& c, const RolloverProperties& p);
// OK needs both picture paths.
bool RolloverPathsFilled(const RolloverProperties& p);

// Top-left corner of a picture inside a preview box: centred on an axis where
// it is smaller than the box (half the difference, rounded down), else 0.
QPoint PreviewOffset(const QSize& picture, const QSize& box);
// Where a file dialog for a path starts: at the path when one is given, else
// in the last folder used.
QString BrowseStart(const QString& currentPath, const QString& lastFolder);
