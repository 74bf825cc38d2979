// The export step of publishing: the site export's ExportSite (without
// copying) and ExportPage, held as functions so a test can watch or replace
// them. Both throw ExportError.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TXMLWebPage;
class TXMLWebSite;

struct TPublishExport {
    // Writes every page into folder and fills pairs.
    std::function<void(TXMLWebSite& site, const QString& folder, const QString& subDir,
                       QStringList& pairs)>
        exportSite;
    // Writes one page into folder, fills pairs, returns the page file's path.
    std::function<QString(TXMLWebPage& page, const QString& folder, const QString& subDir,
                          QStringList& pairs)>
        exportPage;

    // The site export itself.
    static TPublishExport Standard();
};

// Writes the pages of a publish into folder (all pages, or the site's current
// page) and returns their paths in page order; pairs receives the files the
// pages use.
QStringList ExportPagesForPublish(const TPublishExport& exporter, TXMLWebSite& site, bool allPages,
                                  const QString& folder, const QString& subDir, QStringList& pairs);

// The image folder name as publishing uses it: trailing "\" and "/" removed.
QString PublishImageFolder(const QString& text);
