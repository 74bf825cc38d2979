// Common helpers shared by every subsystem: the attribute read/write
// convention, colour and name encodings, path and folder helpers, pictures.
#pragma once

#include "common/XmlDocument.h"

#include <QFile>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// A colour as stored in memory: red in the low byte, green, then blue.
using TColor = std::uint32_t;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor RGBColor(int r, int g, int b) {
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
constexpr int RedOf(TColor c) { return int(c & 0xFF); }
constexpr int GreenOf(TColor c) { return int((c >> 8) & 0xFF); }
constexpr int BlueOf(TColor c) { return int((c >> 16) & 0xFF); }

// ---- attributes (a null element reads '' / 0 and ignores writes)
QString GetAttr(const XmlElement& e, QAnyStringView name);
void SetAttr(XmlElement e, const QString& name, const QString& value);
void RemoveAttr(XmlElement e, const QString& name);
int GetIntAttr(const XmlElement& e, QAnyStringView name);
void SetIntAttr(XmlElement e, const QString& name, int value);
bool GetBoolAttr(const XmlElement& e, QAnyStringView name);
void SetBoolAttr(XmlElement e, const QString& name, bool value);

// '' or any text that is not a whole decimal number reads as 0.
int StrToIntDef0(const QString& text);
// Strict whole-number read; ok tells whether text was one.
int ParseWholeNumber(const QString& text, bool* ok);

// ---- colours
QString ColorToHtml(TColor color);
TColor HtmlToColor(const QString& text);

// ---- names
QString Base32Code(std::uint32_t n);
// The random start of GenerateName; tests replace it to get a known order.
void SetGenerateNameSeed(std::function<std::uint32_t()> source);
QString GenerateName(const QString& folder, const QString& prefix, const QString& suffix);
QString TickName(const QString& prefix, const QString& suffix);
QString IncrementName(const QString& name);

// ---- paths (native "/" paths; file-name helpers also cut at "\" and ":")
QString IncludeTrailingSlash(const QString& path);
QString ExcludeTrailingSlash(const QString& path);
// A regular file, after following links: what the program reads and copies.
// A folder, FIFO, socket or device is not a file here.
bool FileExists(const QString& path);
// Something other than a regular file or folder stands at path (a FIFO, a
// device, a socket, a dangling link).
bool IsSpecialFile(const QString& path);
bool DirExists(const QString& path);
bool PathExists(const QString& path);
bool ForceDirectories(const QString& path);
// Deletes a file or a whole folder tree silently; true when nothing is left.
bool DeleteTree(const QString& path);
// Text after the last "\", "/" or ":".
QString ExtractFileName(const QString& path);
// Same, for URLs.
QString ExtractUrlFileName(const QString& url);
// Text before the last "." of the name; '' when the name has no ".".
QString ExtractNameWithoutExt(const QString& fileName);
// The extension of the file name including its "." ('' when none).
QString ExtractFileExt(const QString& path);
QString ExtractFilePath(const QString& path);
// A bare file name safe to write inside a folder: no separator, not "." or
// "..", not empty. Returns '' when nothing usable remains.
QString SafeFileName(const QString& name);
bool IsSafeFileName(const QString& name);

// Whether text holds a control character (C0, DEL or C1), which no page or
// file name of ours may contain.
bool HasControlChars(const QString& text);
// text fit for a terminal: control characters become visible escapes (\r,
// \t, \x1b ...), so names from a site file cannot move the cursor, ring the
// bell or rewrite the screen. With keepLineBreaks, LF (and CR LF) stay line
// breaks.
QString EscapeControlChars(const QString& text, bool keepLineBreaks = false);

qint64 FileSizeOf(const QString& path);
QStringList SubFolderNames(const QString& folder);
QStringList ListFiles(const QString& folder, const QString& extension, bool recursive);
QString TempFolder();
QString DocumentsFolder();
QString ReadTextFile(const QString& path);
// Size caps of the files the program reads whole.
constexpr qint64 kMaxSettingsFileBytes = qint64(16) << 20; // settings, profiles, recent lists
constexpr qint64 kMaxSiteFileBytes = qint64(256) << 20;    // site and V1 page files
// Opens path for reading when it is a regular file; never blocks on a FIFO or
// device (the open itself would). Throws UserError naming the file.
void OpenRegularFile(QFile& file, const QString& path);
// The whole of a regular file of at most maxBytes; throws UserError (not a
// regular file, too large, unreadable) naming the file.
QByteArray ReadRegularFile(const QString& path, qint64 maxBytes);
// Writes text atomically (QSaveFile); throws FileWriteError on failure. A link
// standing at path is replaced by the new file; its target is never written.
void WriteFileAtomically(const QString& path, const QByteArray& bytes);
// Makes path ready to be replaced by a new file: a symbolic link standing
// there is removed (QSaveFile would write through it). False when a link
// could not be removed.
bool RemoveLinkAt(const QString& path);
// Copies the regular file source over target through a temporary file (a
// failed copy leaves the old target whole; a link at target is replaced, not
// written through). The copy never gets wider permission bits than source.
// Throws UserError naming the file and the reason.
void CopyFileReplacing(const QString& source, const QString& target);

// ---- pictures
// Width and height of a picture file; on failure shows "Invalid image file
// type or with wrong extension.", returns false and reports 100 x 100.
bool GetImageSize(const QString& path, int& width, int& height);
// ---- platform look-ups
// The design surface runs on a current browser engine: it counts as version 6
// or higher (11 here).
int IEMajorVersion();
bool OpenInBrowser(const QString& target);
QString LocalFileUrl(const QString& path);
