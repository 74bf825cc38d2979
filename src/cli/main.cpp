// quillon-cli: headless commands over the core library.
#include "cli/CliCommands.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("quillon-cli");
    QCoreApplication::setApplicationVersion("2.0");
    return RunCli(QCoreApplication::arguments());
}
