// Base64 embedding of files in attributes: 57-byte input lines of 76
// characters joined by CR LF; decoding skips anything outside the alphabet.
#pragma once

#include <QByteArray>
#include <QString>

QString EncodeBase64Lines(const QByteArray& data);
QByteArray DecodeBase64Loose(const QString& text);

// The file's bytes encoded, every line (the last one too) ended by CR LF;
// '' for an empty or unreadable file.
QString EncodeFileBase64(const QString& path);
// Writes the decoded bytes to path, replacing it; false when it cannot be
// written.
bool DecodeBase64ToFile(const QString& text, const QString& path);
