// Import of V1 page files (".qlv"): the choice of the page that receives a
// file, and the rules that turn an old page into a current one.
#pragma once

#include <QString>

class TXMLWebPage;
class TXMLWebSite;

// The folder that receives the embedded files of one V1 file: the import
// folder + the file's name without folder and extension + "/".
QString V1ResourceFolder(const QString& importFolder, const QString& v1Path);

// Replaces the page's body by the file's, gives its components new ids,
// writes embedded files into resourceFolder, rebuilds rich text and merges
// the file's link styles into the site. False, without a message, for a
// file that is not well-formed, has another root than "document" or no
// "body", or fails half-way; the page is then left as it was.
bool ImportV1Page(TXMLWebPage& page, const QString& path, const QString& resourceFolder);

struct V1ImportResult {
    TXMLWebPage* page = nullptr; // the filled page; null when the import failed
    bool reused = false;         // an existing empty "index" page was filled
};

// Imports one V1 file as a page of site. A site page of the file's base name
// that is exactly "index" and still empty (no components, no background
// picture or sound) receives the file; otherwise a new page named after the
// file (about, or about2, about3 ... when taken) is made and, on success,
// added to the site. On success the page needs its first show. On failure no
// page is added, nothing is shown and the result's page is null. Selecting
// and redrawing the page is the editor's part.
V1ImportResult ImportV1File(TXMLWebSite& site, const QString& path);

// What the editor does with the page after one import.
enum class V1ImportFollowUp {
    Nothing,
    SelectPage, // select it in the pages tree (which shows it)
    ShowAgain,  // it is the page on screen: rebuild the view from scratch
};
// Alone (not batch): a new page is selected, a reused page shown on screen is
// shown again, another reused page is selected. In a batch only a reused
// page on screen is shown again; the caller selects the last page at the end.
V1ImportFollowUp FollowUpOfV1Import(const V1ImportResult& result, bool batch,
                                    const TXMLWebPage* shownPage);
