// The editor: quillon [SITE.wss]
#include "app/AppSettings.h"
#include "app/ui/ChoiceDialogHandler.h"
#include "app/ui/MessageBoxHandler.h"
#include "common/gwChoices.h"
#include "common/gwMessages.h"
#include "editor/ui/wEditMain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>

// Message and choice handlers are installed before anything is loaded, so start-up errors can be
// shown; they are cleared only after the editor is gone.
int main(int argc, char** argv) {
    // The browser engine of the design surface shares the window's GL context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quillon");
    // The frame's own name, which the desktop shows after the site's.
    QApplication::setApplicationDisplayName("Quillon V2");
    QApplication::setApplicationVersion("2.0");

    QCommandLineParser parser;
    parser.setApplicationDescription("Quillon, a desktop editor for small web sites.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("site", "A site file (.wss) to open.", "[SITE.wss]");
    parser.process(app);

    TMessageBoxHandler messages;
    SetMessageHandler(&messages);
    TChoiceDialogHandler choices;
    SetChoiceHandler(&choices);

    AppContext context;
    context.folders = AppFolders::Locate();
    // Folders are created before settings, custom colours and recent URLs are read from them.
    context.folders.CreateMissing();
    context.settings = LoadSettings(context.folders.configFile(), context.folders);
    choices.SetCustomColors(LoadCustomColors(context.folders.configFile()));
    context.settings.IEVersion = IEMajorVersion();
    context.recentUrls.LoadFromFile(context.folders.recentUrlsFile());
    // Pairs with EndWork after the editor has closed.
    context.folders.BeginWork();

    int rc = 0;
    {
        // The editor lives in its own scope so it is destroyed before settings are saved and
        // handlers cleared.
        TfrmEditMain editor(context);
        // The whole screen also where no window manager maximises windows.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            editor.setGeometry(screen->availableGeometry());
        editor.showMaximized();
        const QStringList args = parser.positionalArguments();
        // With no positional argument, Start receives an empty name.
        editor.Start(args.isEmpty() ? QString() : args.front());
        rc = app.exec();
    }
    SaveSettings(context.folders.configFile(), context.settings);
    SaveCustomColors(context.folders.configFile(), choices.CustomColors());
    context.recentUrls.SaveToFile(context.folders.recentUrlsFile());
    context.folders.EndWork();
    // messages and choices are destroyed at return, so the global handler pointers are reset
    // first.
    SetChoiceHandler(nullptr);
    SetMessageHandler(nullptr);
    return rc;
}
