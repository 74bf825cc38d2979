// quillon-cli: headless commands over the core library.
#include "cli/CliCommands.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <unistd.h>

namespace {
// A session without a desktop has no runtime folder; give the platform layer
// a private one, as it would choose itself, so it has nothing to warn about.
void EnsureRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString folder = QDir::tempPath() + QStringLiteral("/runtime-%1").arg(getuid());
    if (!QDir().mkpath(folder))
        return;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}
} // namespace

int main(int argc, char** argv) {
    // Shape and button pictures are painted with fonts, which needs a GUI
    // application; the off-screen platform needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    EnsureRuntimeFolder();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("quillon-cli");
    QGuiApplication::setApplicationVersion("2.0");
    return RunCli(QGuiApplication::arguments());
}
