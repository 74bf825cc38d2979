#include "PublishTestSite.h"

#include "model/dwWebPage.h"

#include <QImage>

PublishTestSite::PublishTestSite(TestEnvironment& env) : build(env.context()), m_env(env) {}

TXMLWebPage* PublishTestSite::addPage(const QString& name) {
    return &build.addPage(name);
}

TXMLWebComponent* PublishTestSite::addImage(TXMLWebPage* page, const QString& file,
                                            const QString& preview) {
    return &build.addComponent(
        *page, ctImage, {10, 20, 8, 8},
        {{"src", file}, {"previewfile", preview.isEmpty() ? file : preview}});
}

QString PublishTestSite::picture(const QString& relativePath, QColor color, int size) {
    const QString path = m_env.tempPath(relativePath);
    WriteAll(path, QByteArray()); // makes the folder
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(color);
    image.save(path, "PNG");
    return path;
}

void PublishTestSite::standard(bool saved) {
    logo = picture("pictures/logo.png", Qt::red);
    photo = picture("pictures/photo.png", Qt::blue, 16);
    addImage(addPage("index"), logo);
    addImage(addPage("about"), photo);
    if (saved) {
        sitePath = m_env.tempPath("site/mysite.wss");
        WriteAll(sitePath, QByteArray());
        site.SaveToFile(sitePath);
    }
}
