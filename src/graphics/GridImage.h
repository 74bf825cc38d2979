// The picture of one grid cell the design surface tiles as its grid layer.
#pragma once

#include "common/gwCommonFunc.h"

#include <QString>

// The grid cell picture: white square, one-pixel grid-colour line along left
// and top, white transparent. Written to path as GIF.
bool WriteGridImage(const QString& path, int gridSize, TColor gridColor);
