// Files made a piece at a time, so a large one is never held whole in memory.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

using FileBytesSink = std::function<void(const QByteArray&)>;

// Writes the pieces produce hands to its sink into path atomically, as
// WriteFileAtomically does: a link standing at path is replaced, a failed
// write leaves the old file whole, and FileWriteError says why.
void WriteFileInPieces(const QString& path,
                       const std::function<void(const FileBytesSink&)>& produce);
