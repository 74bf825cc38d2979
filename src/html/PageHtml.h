// The page writer: one page as a whole HTML document, its working values and
// the writing context of a whole site.
#pragma once

#include "html/cwComponentPaser.h"

#include <QHash>
#include <QMap>
#include <QString>

#include <functional>

class TXMLWebPage;
class TXMLWebSite;

// The smallest left edge and the largest right edge over the page's laid-out
// components; both 0 when there is none.
struct TContentBounds {
    int minLeft = 0;
    int maxRight = 0;
};

// Whether the component takes a place in the page's layout: not a script or
// HTML code written without a box, a bookmark, a form or a hidden field.
bool IsLaidOut(const TXMLWebComponent& c);
TContentBounds ContentBounds(const TXMLWebPage& page);
// A navigation bar or a rollover image needs the swap-image script.
bool NeedsRolloverScript(const TXMLWebPage& page);
// "bgsoundloop" as a number; '' or any other text means -1 (endless).
int BackgroundSoundLoop(const TXMLWebPage& page);

// How a stacked page (small screens "Stack") meets a narrow window, by
// component id: its wrapper's kind ("qb" box, "qp" picture, "ql" line or shape,
// "qn" navigation bar, "qf" form, "qi" loose form field, "qa" bookmark, "qh" a
// backdrop left out), its place in reading order (top, then left), and the
// backdrop whose colour or picture it takes as its background. A text that
// lies wholly inside the box a form and its fields cover is that form's
// label (by form id) and is written among the fields. Reading order takes
// tops less than 10 pixels apart as one row.
struct TStackPlan {
    QHash<QString, QString> kind;
    QMap<QString, int> order; // sorted, so every export writes the same rules
    QHash<QString, QString> backdrop;
    QHash<QString, QString> label;
};
TStackPlan PlanStack(const TXMLWebPage& page);
// The small-screen style sheet of a stacked page: the general rules of
// stack.css and the page's order and backdrop rules.
QString StackCss(const TXMLWebPage& page, const TStackPlan& plan, const THtmlContext& context,
                 bool exportMode);
// A form's items and labels in reading order, each in a row of its own.
QString StackedFormItems(const TXMLWebPage& page, const TStackPlan& plan, const QString& formId,
                         bool forExport, const THtmlContext& context);

// What the writers of one run read: the site's pages (for links), the program's
// data folder, the scratch folder and the style text every page carries.
THtmlContext SiteHtmlContext(const TXMLWebSite& site, const QString& siteCss);

// The whole page as an HTML document. Export mode reads the addresses the
// export preparation stored; preview mode refers to the local files.
QString PageHtml(const TXMLWebPage& page, bool exportMode, const THtmlContext& context);
// The same page handed to sink a piece at a time (the head, then each
// component's text), so a page holding a huge text is never built whole. No
// <script> or <style> element spans two pieces.
using PageHtmlSink = std::function<void(const QString&)>;
void WritePageHtml(const TXMLWebPage& page, bool exportMode, const THtmlContext& context,
                   const PageHtmlSink& sink);
// The published HTML of every form item whose "parentform" is formId
// (exact case), each followed by CR LF, in list order.
QString FormItemsHtml(const TXMLWebPage& page, const QString& formId, bool forExport,
                      const THtmlContext& context);
