// The settings of an inline frame as one plain value the frame dialog edits:
// the source kind (a page of the site or an external file), the source, the
// border and the scroll bar; and the pages the frame can show.
#pragma once

#include "model/cwLinks.h"

#include <QString>

class TXMLWebComponent;
class TXMLWebPage;
class TXMLWebSite;

extern const char* const kFrameBrowseFilter;

enum FrameType : int { ftInternalPage = 0, ftExternalFile = 1 };

struct FrameProperties {
    int frameType = ftExternalFile;
    QString src;        // page id (internal page) or a path or address as typed
    bool border = true; // "frameborder" 1
    bool scroll = true; // "scroll" "yes"

    bool operator==(const FrameProperties&) const = default;
};

FrameProperties ReadFrameProperties(const TXMLWebComponent& c);
// Writes "frametype", "src", "frameborder" (1/0) and "scroll" ("yes"/"no");
// true when any stored text changed.
bool WriteFrameProperties(TXMLWebComponent& c, const FrameProperties& p);

// Every page of the site but the current one (compared by id), in site order.
LinkPageList FramePageChoices(const TXMLWebSite& site, const TXMLWebPage& current);
// Index in choices of the page whose id is id (ignoring case), -1 for none.
int FramePageIndex(const LinkPageList& choices, const QString& id);
