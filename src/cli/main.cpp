// quillon-cli: headless commands over the core library.
#include "cli/CliCommands.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    // Shape and button pictures are painted with fonts, which needs a GUI
    // application; the off-screen platform needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("quillon-cli");
    QGuiApplication::setApplicationVersion("2.0");
    return RunCli(QGuiApplication::arguments());
}
