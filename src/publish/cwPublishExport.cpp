/*
 * Wraps the site export for publishing. Standard binds ExportSite and ExportPage into a
 * TPublishExport. ExportPagesForPublish calls whichever functions it is given and gathers the page
 * paths. PublishImageFolder trims the image folder name.
 */
#include "publish/cwPublishExport.h"

#include "html/cwSiteExport.h"
#include "common/gwCommonFunc.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

TPublishExport TPublishExport::Standard() {
    TPublishExport e;
    e.exportSite = [](TXMLWebSite& site, const QString& folder, const QString& subDir,
                      QStringList& pairs) { ExportSite(site, folder, subDir, pairs, false); };
    e.exportPage = [](TXMLWebPage& page, const QString& folder, const QString& subDir,
                      QStringList& pairs) { return ExportPage(page, folder, subDir, pairs); };
    return e;
}

QStringList ExportPagesForPublish(const TPublishExport& exporter, TXMLWebSite& site, bool allPages,
                                  const QString& folder, const QString& subDir,
                                  QStringList& pairs) {
    QStringList pages;
    // A site with no pages exports nothing; without this return, the qBound range below would run
    // from 0 to -1.
    if (site.PageCount() == 0)
        return pages;
    const QString dir = IncludeTrailingSlash(folder);
    if (allPages) {
        exporter.exportSite(site, dir, subDir, pairs);
        for (int i = 0; i < site.PageCount(); ++i)
            pages << dir + site.PageAt(i)->PageFileName();
    } else {
        // An out-of-range current index is clamped. With 3 pages, -1 gives page 0 and 7 gives page
        // 2.
        const int current = qBound(0, site.CurrentPageIndex, site.PageCount() - 1);
        pages << exporter.exportPage(*site.PageAt(current), dir, subDir, pairs);
    }
    return pages;
}

QString PublishImageFolder(const QString& text) {
    QString name = text;
    while (name.endsWith(QLatin1Char('\\')) || name.endsWith(QLatin1Char('/')))
        name.chop(1);
    return name;
}
