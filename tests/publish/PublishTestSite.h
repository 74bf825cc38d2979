// A small site for the publishing tests, built in code: pages with picture
// components whose files live in the test's temporary folder.
#pragma once

#include "SiteBuilder.h"
#include "TestSupport.h"

#include "model/dwWebSite.h"

#include <QColor>

class PublishTestSite {
public:
    explicit PublishTestSite(TestEnvironment& env);

    TXMLWebPage* addPage(const QString& name);
    // A picture component showing file, with its name as alternative text;
    // the design preview is preview when given (the site file keeps file, the
    // export sends preview).
    TXMLWebComponent* addImage(TXMLWebPage* page, const QString& file,
                               const QString& preview = QString());
    // Writes a PNG picture of its own colour under the test folder.
    QString picture(const QString& relativePath, QColor color, int size = 8);
    // Two pages, index (logo.png) and about (photo.png); the site is saved
    // as site/mysite.wss unless unsaved. The pictures' folder is the user's
    // picture folder, so the site check finds nothing.
    void standard(bool saved = true);

    SiteBuilder build;
    TXMLWebSite& site = build.site;
    QString sitePath; // '' while never saved
    QString logo, photo;

private:
    TestEnvironment& m_env;
};
