// One budget for every picture the program draws (shapes, navigation
// buttons, grids): a picture beyond it is refused with a message before any
// memory is taken, and a picture Qt could not allocate is never drawn into.
#pragma once

#include <QImage>
#include <QString>

// Far beyond any page, small enough to allocate a few of at once.
constexpr qint64 kMaxPicturePixels = 64LL * 1024 * 1024;
// The painter's raster engine works in 16-bit coordinates beyond this side.
constexpr int kMaxPictureSide = 32767;

// Throws UserError when a picture of width x height cannot be drawn (what
// names it in the message: "The shape", "The navigation button" ...).
void CheckPictureSize(qint64 width, qint64 height, const QString& what);

// A new picture of width x height in format, checked against the budget and
// checked to have been allocated; throws UserError otherwise.
QImage NewPicture(int width, int height, QImage::Format format, const QString& what);
