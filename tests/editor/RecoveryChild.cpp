// An editor run that dies: it opens (or starts) a site in a headless session
// with recovery copies on, adds a text block, switches pages (which writes
// the copy), prints "ready" and waits to be killed.
//
//   recovery_child USERFOLDER DATAFOLDER [SITE.wss]
#include "app/AppSettings.h"
#include "editor/cwRecovery.h"
#include "editor/EditorCommands.h"
#include "editor/EditorSession.h"
#include "model/dwWebComponent.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include <QGuiApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: recovery_child USERFOLDER DATAFOLDER [SITE.wss]\n");
        return 2;
    }
    AppContext context;
    context.folders =
        AppFolders::ForRoots(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    context.folders.CreateMissing();
    context.folders.BeginWork();
    TSurfaceDocument doc;
    doc.setComplete(true);
    TEditorSession session(doc, context);
    TRecoveryStore store(context.folders.userFolder + "Recovery/");
    session.SetRecovery(&store);
    if (argc > 3)
        session.OpenFile(QString::fromLocal8Bit(argv[3]));
    else
        session.StartNewSite();
    TXMLWebPage* page = session.CurrentPage();
    if (!page)
        return 3;
    auto text = page->NewComponent(ctText);
    text->SetLeft(70);
    text->SetTop(80);
    text->SetWidth(200);
    text->SetHeight(40);
    text->SetAttr("html", "Written just before the crash");
    page->AddComponent(std::move(text));
    session.RecordEdit("Insert Component");
    // A page switch writes the copy.
    if (!AddNewPageCommand(session) || !store.HasCopy())
        return 4;
    std::printf("ready %s\n", qPrintable(store.CopyFile()));
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}
