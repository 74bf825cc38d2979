// Opening a page in the editor window: the time from choosing the page's line
// in the Site Contents panel to the surface showing it (the browser engine
// has applied everything), for a page of many components beside an empty
// page measured in the same run.
//
//   bench_ui_open_page [components=5000] [repeats=3]
#include "app/AppSettings.h"
#include "common/gwMessages.h"
#include "editor/ui/SurfaceView.h"
#include "editor/ui/wEditMain.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Prints information messages to stderr and answers every question No without showing anything, so
// no dialog can stop the run.
class QuietMessages : public MessageHandler {
public:
    void showInfo(const QString&, const QString& text) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    MsgAnswer askUser(const QString&, const QString&, MsgIcon, MsgButtons) override {
        return MsgAnswer::No;
    }
};

// Text blocks, rectangles, rules and form fields in a grid: components whose
// design HTML is small, so the list and the surface's own work dominate.
void AddMany(TXMLWebPage& page, int count) {
    // Five types cycled by n % 5, so 5000 components give 1000 of each; component 7 is ctHr (7 % 5
    // = 2).
    static const int types[] = {ctText, ctShape, ctHr, ctForm, ctBookmark};
    for (int n = 0; n < count; ++n) {
        const int type = types[n % int(std::size(types))];
        auto c = page.NewComponent(type);
        // A grid of 20 per row, 50 px apart across and 40 down: component 45 lands at left 10 +
        // 5*50 = 260, top 10 + 2*40 = 90.
        c->SetLeft(10 + (n % 20) * 50);
        c->SetTop(10 + (n / 20) * 40);
        c->SetWidth(type == ctBookmark ? 20 : 45);
        c->SetHeight(type == ctHr ? 8 : 30);
        if (type == ctText)
            c->SetAttr("html", QString("<p>Item %1</p>").arg(n));
        else if (type == ctShape)
            c->SetAttr("bgcolor", "#c0d0e0");
        else if (type == ctForm)
            c->SetAttr("formtype", "3");
        else if (type == ctBookmark)
            c->SetAttr("bookname", QString("m%1").arg(n));
        page.AddComponent(std::move(c));
    }
}

// Runs a local event loop for ms milliseconds, so queued events from the previous step are handled
// before timing starts.
void Settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Sorts a copy; for an even count it takes the upper middle (four values give index 2), and an
// empty list gives 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

struct OpenTimes {
    double editor = 0; // the editor's own work: lists, mirror, previews
    double shown = 0;  // until the engine has applied everything
};

// Milliseconds from choosing the page's line to the surface showing it.
OpenTimes TimeOpen(TfrmEditMain& window, int line) {
    // Lets the previous page's remaining work finish so that it is not counted in this open.
    Settle(200);
    QElapsedTimer t;
    t.start();
    if (!window.SelectPageLine(line)) {
        std::fprintf(stderr, "the page line %d was refused\n", line);
        std::exit(1);
    }
    OpenTimes times;
    // The time SelectPageLine took before returning; the same timer keeps running, so shown always
    // includes this editor time.
    times.editor = t.nsecsElapsed() / 1e6;
    // A failed wait ends the whole benchmark rather than recording a partial result.
    if (!window.SurfaceView()->waitUntilApplied(300000)) {
        std::fprintf(stderr, "the page was not shown in time\n");
        std::exit(1);
    }
    times.shown = t.nsecsElapsed() / 1e6;
    return times;
}

} // namespace

int main(int argc, char** argv) {
    // Both variables are set only when empty and before QApplication is created, so the run needs
    // no display but an outside setting still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine needs this attribute set before the QApplication object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // A non-numeric argument makes atoi return 0, which std::max raises to 1.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
    const int repeats = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    QuietMessages messages;
    SetMessageHandler(&messages);
    QTemporaryDir root;
    // TMP points inside root, so temporary files land in the folder that QTemporaryDir deletes at
    // exit.
    qputenv("TMP", root.path().toUtf8());
    const QString dataDir = qEnvironmentVariableIsSet("QUILLON_DATA")
                                ? qEnvironmentVariable("QUILLON_DATA")
                                : QString(QUILLON_SOURCE_DIR) + "/data";
    AppContext context;
    context.folders = AppFolders::ForRoots(root.path() + "/user", dataDir);
    QDir().mkpath(root.path() + "/user");
    context.folders.CreateMissing();
    // Paired with EndWork once the window has been destroyed.
    context.folders.BeginWork();

    const QString sitePath = root.path() + "/many.wss";
    {
        TXMLWebSite site(context);
        site.NewSite();
        auto empty = site.NewPage();
        empty->SetName("empty");
        site.AddPage(std::move(empty));
        auto full = site.NewPage();
        full->SetName("full");
        AddMany(*full, count);
        site.AddPage(std::move(full));
        site.SaveToFile(sitePath);
    }

    std::vector<double> emptyEditor, emptyShown, fullEditor, fullShown;
    {
        TfrmEditMain window(context);
        window.resize(1280, 860);
        window.show();
        window.Start(sitePath); // shows the empty page first
        if (!window.SurfaceView()->waitUntilApplied(60000)) {
            std::fprintf(stderr, "the editor did not start\n");
            return 1;
        }
        // Full then empty in each round, so every measured open starts from the other page already
        // shown.
        for (int r = 0; r < repeats; ++r) {
            const OpenTimes full = TimeOpen(window, 1);
            fullEditor.push_back(full.editor);
            fullShown.push_back(full.shown);
            const OpenTimes empty = TimeOpen(window, 0);
            emptyEditor.push_back(empty.editor);
            emptyShown.push_back(empty.shown);
        }
    }
    context.folders.EndWork();
    SetMessageHandler(nullptr);

    std::printf("%-44s %12s %16s %8s\n", "opening a page in the editor (median)", "empty (ms)",
                QString("%1 comps (ms)").arg(count).toUtf8().constData(), "ratio");
    const struct {
        const char* name;
        double empty, full;
    } rows[] = {{"the editor's work (lists, mirror)", Median(emptyEditor), Median(fullEditor)},
                {"until the surface shows the page", Median(emptyShown), Median(fullShown)}};
    for (const auto& r : rows)
        std::printf("%-44s %12.1f %16.1f %8.1f\n", r.name, r.empty, r.full,
                    r.empty > 0 ? r.full / r.empty : 0.0);
    return 0;
}
