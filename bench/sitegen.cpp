// Writes a generated site for the benchmarks (or for trying the editor on a
// large site): bench_sitegen --pages P --components C [--seed N] <folder>
// gives <folder>/site.wss and the files it refers to in <folder>/media.
#include "BenchSupport.h"
#include "SiteGenerator.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

// Turns the command line into SiteGeneratorOptions and writes the site through GenerateSiteFile,
// then prints its path and size.
int main(int argc, char** argv) {
    // Defaults to the offscreen platform so the program runs without a display; a value already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Writes a reproducible site of P pages x C components.");
    parser.addHelpOption();
    const QCommandLineOption pages("pages", "Number of pages.", "P", "5");
    const QCommandLineOption components("components", "Components per page.", "C", "20");
    const QCommandLineOption seed("seed", "Seed of the random choices.", "N", "20261212");
    parser.addOptions({pages, components, seed});
    parser.addPositionalArgument("folder", "Folder to write the site into.");
    parser.process(app);

    // Each toInt or toUInt call reports through its flag, so text such as "ten" fails the check
    // below instead of becoming 0.
    bool ok1 = false, ok2 = false, ok3 = false;
    SiteGeneratorOptions options;
    options.pages = parser.value(pages).toInt(&ok1);
    options.components = parser.value(components).toInt(&ok2);
    options.seed = parser.value(seed).toUInt(&ok3);
    if (!ok1 || !ok2 || !ok3 || options.pages < 1 || options.components < 1 ||
        parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "bench_sitegen: give --pages and --components as positive numbers, "
                             "a numeric --seed and one folder\n");
        // Exits with 64 on bad usage and with 1 when generation throws, so callers can tell the
        // two cases apart.
        return 64;
    }
    try {
        // Holds the program folders for the call. They sit under a temporary root that is removed
        // when env goes out of scope.
        BenchEnvironment env;
        const QString path =
            GenerateSiteFile(env.context(), options, parser.positionalArguments().first());
        std::printf("%s (%lld bytes)\n", path.toUtf8().constData(),
                    static_cast<long long>(QFileInfo(path).size()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_sitegen: %s\n", e.what());
        return 1;
    }
    return 0;
}
