/*
 * Builds small sites for tests through a SiteBuilder tied to the environment's context. Pages and
 * picture components are added through build. picture() writes one-colour PNG files under the
 * test's temporary folder, and those paths become the components' sources. standard() puts these
 * pieces together into a two-page site and, when asked, saves it, which sets sitePath.
 */
#include "PublishTestSite.h"

#include "model/dwWebPage.h"

#include <QFileInfo>
#include <QImage>

PublishTestSite::PublishTestSite(TestEnvironment& env) : build(env.context()), m_env(env) {}

TXMLWebPage* PublishTestSite::addPage(const QString& name) {
    return &build.addPage(name);
}

TXMLWebComponent* PublishTestSite::addImage(TXMLWebPage* page, const QString& file,
                                            const QString& preview) {
    // Every picture gets the same box {10, 20, 8, 8}. The alternative text drops only the last
    // suffix, so pictures/logo.png gives "logo". An empty preview falls back to file itself.
    return &build.addComponent(*page, ctImage, {10, 20, 8, 8},
                               {{"src", file},
                                {"previewfile", preview.isEmpty() ? file : preview},
                                {"alt", QFileInfo(file).completeBaseName()}});
}

QString PublishTestSite::picture(const QString& relativePath, QColor color, int size) {
    const QString path = m_env.tempPath(relativePath);
    WriteAll(path, QByteArray()); // makes the folder
    // A single fill makes each picture one flat colour, so logo (red, 8 pixels) and photo (blue,
    // 16 pixels) differ in their bytes as well as their names.
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(color);
    image.save(path, "PNG");
    return path;
}

void PublishTestSite::standard(bool saved) {
    logo = picture("pictures/logo.png", Qt::red);
    photo = picture("pictures/photo.png", Qt::blue, 16);
    // A site the check before publishing finds nothing wrong with: titled
    // pages, pictures with their text, taken from the user's picture folder.
    m_env.context().settings.ImagePath = m_env.tempPath("pictures");
    TXMLWebPage* index = addPage("index");
    index->SetBodyAttr("title", "Home");
    addImage(index, logo);
    TXMLWebPage* about = addPage("about");
    about->SetBodyAttr("title", "About");
    addImage(about, photo);
    if (saved) {
        // sitePath stays empty for an unsaved site. The empty write comes before SaveToFile so
        // that the site folder exists, as in picture().
        sitePath = m_env.tempPath("site/mysite.wss");
        WriteAll(sitePath, QByteArray());
        site.SaveToFile(sitePath);
    }
}
