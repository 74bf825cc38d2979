/*
 * Enforces one size budget for every drawn picture. CheckPictureSize refuses a side below 1 or
 * above kMaxPictureSide, or an area above kMaxPicturePixels. NewPicture runs that check before
 * allocating the QImage, then refuses an image that came back null.
 */
#include "graphics/PictureBudget.h"

#include "common/UserError.h"

void CheckPictureSize(qint64 width, qint64 height, const QString& what) {
    // The product is taken in qint64 so it cannot overflow: 32767 x 32767 is 1073676289 pixels,
    // which passes the side checks but is above the 67108864-pixel limit and is refused.
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide ||
        width * height > kMaxPicturePixels)
        throw UserError(QStringLiteral("%1 is too large to draw (%2 x %3 pixels).")
                            .arg(what)
                            .arg(width)
                            .arg(height),
                        QStringLiteral("A picture may be at most %1 pixels wide or high and hold "
                                       "at most %2 million pixels.")
                            .arg(kMaxPictureSide)
                            .arg(kMaxPicturePixels / (1024 * 1024)));
}

QImage NewPicture(int width, int height, QImage::Format format, const QString& what) {
    CheckPictureSize(width, height, what);
    QImage image(width, height, format);
    if (image.isNull())
        throw UserError(QStringLiteral("%1 could not be drawn (%2 x %3 pixels).")
                            .arg(what)
                            .arg(width)
                            .arg(height),
                        QStringLiteral("There is not enough memory for the picture."));
    return image;
}
