// libFuzzer entry point for the V1 page importer.
#include "V1ImportInput.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

// Runs once before any input. The offscreen platform lets a QGuiApplication, needed for fonts,
// start without a display, and the static keeps it alive for the whole process.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString problem = RunV1ImportInput(data, size);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "V1 import check failed: %s\n", qPrintable(problem));
        std::abort();
    }
    return 0;
}
