// The site leaves the program: export of every page to a folder with one
// sub-folder of copied files, and the preview-mode pages in the preview folder.
#pragma once

#include "common/UserError.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class TXMLWebPage;
class TXMLWebSite;

// A page file or the base style sheet could not be written or read; Text()
// is the user-facing text, Detail() the reason when known. Pages written
// before stay on disk.
class ExportError : public UserError {
public:
    using UserError::UserError;
};

// The text every page of a run carries after its head: default.css of
// componentFolder, CR LF, and the site's link style sheet. Throws ExportError
// when default.css cannot be read.
QString BuildSiteCss(const QString& componentFolder, const TXMLWebSite& site);

// Throws ExportError when a page's file name would not lie in the folder
// written to (a separator or ".." in its name); export and preview check this
// before anything is written.
void CheckPageFileNames(const TXMLWebSite& site);

// Names the page's files for an export into folder with the sub-folder subDir
// ('' puts them beside the pages), records the addresses in the document and
// appends (source, target name) pairs.
void PrepareExportFiles(TXMLWebPage& page, const QString& folder, const QString& subDir,
                        QStringList& pairs);

// Told before each page is written: its index, the page count and its name;
// false stops the run there.
using ExportProgress = std::function<bool(int index, int count, const QString& pageName)>;

// Writes every page in export mode into folder and, with copyFiles, copies the
// collected files into folder/subDir. Throws ExportError on a page or file
// that cannot be written (naming it and what was written before) or a page
// name that would leave the folder. False when progress stopped the run: the
// pages written so far are whole (each is written atomically) and no file has
// been copied.
bool ExportSite(TXMLWebSite& site, const QString& folder, const QString& subDir, QStringList& pairs,
                bool copyFiles, const ExportProgress& progress = {});

// One page alone, as publishing the current page needs it: PrepareExportFiles
// for the page, then its export-mode HTML saved as folder + its file name.
// Returns the written file's path. Throws ExportError.
QString ExportPage(TXMLWebPage& page, const QString& folder, const QString& subDir,
                   QStringList& pairs);

// Copies each (source, target name) pair into folder/subDir, replacing files
// of the same name (a link standing there is replaced, never written
// through). A source that is gone or no regular file, or a name that would
// leave the folder, is skipped. Throws ExportError when the folder cannot be
// made, subDir is not a folder inside folder (or a link leading out of it), or
// a copy fails: the message names the file and lists written, to which each
// copied file's name (subDir/name) is appended.
// Throws ExportError when target, a folder inside folder, is a link leading
// out of it: the pictures would be written elsewhere.
void CheckFolderStaysInside(const QString& folder, const QString& target);

// "Nothing was written." or "Written before the failure: " and the names.
QString WrittenText(const QStringList& written);

void CopyExportFiles(const QString& folder, const QString& subDir, const QStringList& pairs,
                     QStringList* written = nullptr);

// Saves a page's text atomically with CR LF after every line, the last one
// included: ASCII, every other character of text and attributes a numeric
// reference; the content of script and style elements encoded in charset
// ('' = ISO-8859-1, characters the set cannot hold as references). Preview
// pages name no character set and use ISO-8859-1 there. Throws ExportError.
void SavePageText(const QString& html, const QString& charset, const QString& path,
                  bool exportMode);

// Writes every page in preview mode into previewFolder and returns the path of
// the page at site.CurrentPageIndex (the caller opens it). Throws ExportError.
QString WritePreview(TXMLWebSite& site, const QString& previewFolder);
