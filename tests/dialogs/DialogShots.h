// Pictures of dialogs: checks a grab shows something drawn, and keeps it in
// the folder QUILLON_SHOT_DIR names, for looking at.
#pragma once

#include <QDir>
#include <QImage>
#include <QSet>
#include <QWidget>

inline int DistinctColors(const QImage& image) {
    QSet<QRgb> colors;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colors.insert(image.pixel(x, y));
    return int(colors.size());
}

inline QImage GrabDialog(QWidget& widget, const QString& name) {
    const QImage image = widget.grab().toImage();
    const QString folder = qEnvironmentVariable("QUILLON_SHOT_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        image.save(folder + "/" + name + ".png");
    return image;
}
