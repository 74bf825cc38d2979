// The frame size of a Flash movie, read from its file header.
#pragma once

#include <QSize>
#include <QString>

// Width and height of a Flash movie from its header (plain or
// zlib-compressed); false when the file is no Flash movie.
bool ReadFlashFrameSize(const QString& path, QSize& size);
