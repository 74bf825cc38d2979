// The design pictures of a page's components: shapes, navigation bar buttons
// and the pictures of script effects, drawn or decoded into the work folder.
#pragma once

#include "common/UserError.h"

#include <QFuture>
#include <QString>

#include <memory>

#include <vector>

class TPictureCache;
class TPictureNames;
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

// Whether path is a shape or button picture DrawPagePictures drew into
// workFolder. Those are only ever replaced whole, never changed in place,
// so an export may give them a second name instead of copying them.
bool IsDrawnPicture(const QString& path, const QString& workFolder);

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

// DrawPagePictures in two halves, so that the caller can go on with other
// work (writing the pages drawn before) while the pictures are drawn: the
// constructor plans the pictures on the calling thread and starts drawing
// them on the thread pool (it throws PagePicturesError when planning fails;
// nothing runs then); Finish waits for them and then clears the flags or
// throws as DrawPagePictures does. Dropped unfinished, it waits for the
// drawing and forgets its failures.
class TPagePicturesDrawing {
public:
    TPagePicturesDrawing(std::vector<TXMLWebPage*> pages, TPictureCache* cache);
    // Drawings that run side by side share their names: a picture two of
    // them need is drawn once, by the one planned first (wait for that one
    // before using the picture).
    TPagePicturesDrawing(std::vector<TXMLWebPage*> pages, std::shared_ptr<TPictureNames> names);
    static std::shared_ptr<TPictureNames> NewNames(TPictureCache* cache);
    ~TPagePicturesDrawing();
    TPagePicturesDrawing(const TPagePicturesDrawing&) = delete;
    TPagePicturesDrawing& operator=(const TPagePicturesDrawing&) = delete;
    void Finish();

private:
    struct Job;
    static void Run(Job& job);

    std::vector<TXMLWebPage*> m_pages;
    std::shared_ptr<TPictureNames> m_names;
    std::vector<Job> m_jobs; // fixed once the drawing runs: the pool holds its items
    QFuture<void> m_running;
};
