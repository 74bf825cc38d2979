// Small helpers of the graphics tests: components built in code, GIF files
// read back, colour comparison.
#pragma once

#include "model/dwWebComponent.h"

#include <QImage>
#include <QString>

#include <initializer_list>
#include <utility>

// A detached "Component" element of a fresh document with the given attributes.
TXMLWebComponent MakeComponent(std::initializer_list<std::pair<const char*, QString>> attrs);

// The picture file read through QImageReader as ARGB32 (transparent pixels have
// alpha 0); a null image when it cannot be read.
QImage ReadPicture(const QString& path);

// Channels of a and b differ by at most tolerance.
bool Near(QRgb a, QRgb b, int tolerance);
QString Describe(QRgb c);
