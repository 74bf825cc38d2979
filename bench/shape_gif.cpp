// Drawing an 800 x 600 ellipse with a concentric gradient and writing it as a
// transparent GIF, against ImageMagick's convert producing a radial gradient
// GIF of the same size in the same run. Prints one line per measure:
//   shape_gif.<measure> <value>
// convert's time includes starting the program, which is printed on its own.
// SHAPE_GIF_KEEP=1 keeps the pictures (their folder is printed).
// Usage: bench_shape_gif [runs]   (default 7; the median of the runs counts)
#include "graphics/cwWebShape.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double MedianMs(int runs, const std::function<bool()>& job) {
    std::vector<double> times;
    if (!job()) // warm-up: caches, fonts, the first process start
        return -1;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!job())
            return -1;
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("SHAPE_GIF_KEEP"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "shape_gif: cannot create a temporary folder\n");
        return 1;
    }
    const QString convert = QStandardPaths::findExecutable("convert");
    if (convert.isEmpty()) {
        std::fprintf(stderr, "shape_gif: ImageMagick's convert is not installed\n");
        return 1;
    }

    const QString ours = dir.filePath("ellipse.gif");
    const double oursMs = MedianMs(runs, [&] {
        TWebShape shape;
        shape.Width = 800;
        shape.Height = 600;
        shape.ShapeType = skEllipse;
        shape.FillStyle = 17; // concentric: red outside, blue at the centre
        shape.FromColor = RGBColor(255, 0, 0);
        shape.ToColor = RGBColor(0, 0, 255);
        shape.HasBorder = true;
        shape.BorderColor = RGBColor(0, 0, 0);
        shape.RenderShape(ours);
        return QFileInfo(ours).size() > 0;
    });

    const QString theirs = dir.filePath("convert.gif");
    const double convertMs = MedianMs(runs, [&] {
        return QProcess::execute(convert,
                                 {"-size", "800x600", "radial-gradient:blue-red", theirs}) == 0 &&
               QFileInfo(theirs).size() > 0;
    });
    // What of convert's time is only starting the program.
    const double startMs = MedianMs(runs, [&] {
        return QProcess::execute(convert, {"-size", "1x1", "xc:white", "null:"}) == 0;
    });
    if (oursMs < 0 || convertMs < 0 || startMs < 0) {
        std::fprintf(stderr, "shape_gif: a run failed (%s)\n", oursMs < 0 ? "ours" : "convert");
        return 1;
    }
    std::printf("shape_gif.runs %d\n", runs);
    if (!dir.autoRemove())
        std::printf("shape_gif.folder %s\n", qPrintable(dir.path()));
    std::printf("shape_gif.quillon_ellipse_800x600_ms %.2f\n", oursMs);
    std::printf("shape_gif.convert_radial_gradient_800x600_ms %.2f\n", convertMs);
    std::printf("shape_gif.convert_startup_ms %.2f\n", startMs);
    std::printf("shape_gif.quillon_bytes %lld\n", QFileInfo(ours).size());
    std::printf("shape_gif.convert_bytes %lld\n", QFileInfo(theirs).size());
    std::printf("shape_gif.ratio_quillon_to_convert %.3f\n", oursMs / convertMs);
    return 0;
}
