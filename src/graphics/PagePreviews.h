// The design pictures of a page's components: shapes, navigation bar buttons
// and the pictures of script effects, drawn or decoded into the work folder.
#pragma once

#include "common/UserError.h"

#include <QString>

#include <vector>

class TPictureCache;
class TXMLWebComponent;
class TXMLWebPage;

// Draws or decodes the design pictures of a shape, navigation bar or script
// component into workFolder, under new names (a script's own picture under
// its "filename"), and stores their paths in the component; other types are
// left alone. Throws std::runtime_error with a readable text when a picture
// cannot be written.
void RebuildComponentPreview(TXMLWebComponent& component, const QString& workFolder);
// Decodes base64 into the scratch file path; throws std::runtime_error with a
// readable text when it cannot be written.
void WritePreviewData(const QString& base64, const QString& path);
// Regenerates the pictures the design view and the export read into the
// work folder, for a page the editor has not shown yet.
void BuildPreviews(TXMLWebPage& page);

// A picture of pages[Page()] of DrawPagePictures could not be drawn or
// written; Text() says why.
class PagePicturesError : public UserError {
public:
    PagePicturesError(int page, const QString& text) : UserError(text), m_page(page) {}
    int Page() const { return m_page; }

private:
    int m_page;
};

// BuildPreviews for every page of pages that needs its pictures
// (NeedsPictures), the drawing spread over every core; the flags are then
// cleared. Names are chosen on the calling thread. A drawn picture is named
// after everything that draws it, so one drawn before in this session is not
// drawn again, and with a cache one drawn in an earlier run is copied from
// it (and a new one kept there). Throws PagePicturesError for the first page,
// in list order, whose pictures fail (other pages' pictures may be drawn by
// then).
void DrawPagePictures(const std::vector<TXMLWebPage*>& pages, TPictureCache* cache = nullptr);
