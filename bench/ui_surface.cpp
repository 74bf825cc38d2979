// Design surface in the real browser engine: the time from LoadPageIntoSurface
// to the page's DOM being complete (the engine has applied the batch), and the
// round trip of one small batch (one box moved), for a page of 500 mixed
// components against an empty page measured in the same run.
//
//   bench_ui_surface [components=500] [repeats=5] [batches=40]
#include "app/AppSettings.h"
#include "common/gwMessages.h"
#include "editor/cwDesignSurface.h"
#include "editor/cwSurfaceDocument.h"
#include "editor/ui/SurfaceView.h"
#include "graphics/cwNavBar.h"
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
#include <ctime>
#include <vector>

namespace {

class QuietMessages : public MessageHandler {
public:
    void showInfo(const QString&, const QString& text) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    MsgAnswer askUser(const QString&, const QString&, MsgIcon, MsgButtons) override {
        return MsgAnswer::Ok;
    }
};

// One component of the cycle that fills the large page.
void AddMixed(TXMLWebPage& page, int n) {
    static const int types[] = {ctText, ctShape, ctEllipse, ctRoundRect, ctHr,   ctHtml,
                                ctForm, ctText,  ctShape,   ctMarquee,   ctForm, ctBookmark};
    const int type = types[n % int(std::size(types))];
    auto c = page.NewComponent(type);
    c->SetLeft(10 + (n % 10) * 95);
    c->SetTop(10 + (n / 10) * 70);
    c->SetWidth(type == ctBookmark ? 20 : 90);
    c->SetHeight(type == ctHr ? 8 : 60);
    switch (type) {
    case ctText:
        c->SetAttr("html", QString("<p><b>Block %1</b> with some <i>text</i> and a "
                                   "<a href=\"page2.html\">link</a>.</p>")
                               .arg(n));
        c->SetAttr("bgcolor", n % 3 ? QString() : QString("#e0f0ff"));
        c->SetAttr("borderstyle", QString::number(n % 4));
        c->SetAttr("borderwidth", "1");
        c->SetAttr("bordercolor", "#3060a0");
        break;
    case ctShape:
        c->SetAttr("fillstyle", n % 2 ? "1" : "0");
        c->SetAttr("fromcolor", "#ff8000");
        c->SetAttr("tocolor", "#ffff00");
        c->SetAttr("bgcolor", "#80c080");
        break;
    case ctEllipse:
    case ctRoundRect:
        c->SetAttr("fillstyle", "0");
        c->SetAttr("fromcolor", "#a040c0");
        break;
    case ctHr:
        c->SetAttr("hrsize", "2");
        c->SetAttr("hrcolor", "#808080");
        break;
    case ctHtml:
        c->SetAttr("script", QString("<table border=1><tr><td>cell %1</td></tr></table>").arg(n));
        break;
    case ctForm:
        c->SetAttr("formtype", n % 2 ? "3" : "2");
        c->SetAttr("formvalue", "Value");
        break;
    case ctMarquee:
        c->SetAttr("html", "Scrolling news");
        break;
    case ctBookmark:
        c->SetAttr("bookname", QString("mark%1").arg(n));
        break;
    default:
        break;
    }
    page.AddComponent(std::move(c));
}

// A navigation bar of three buttons, so that its preview is drawn as well.
void AddNavBar(TXMLWebPage& page, int left, int top) {
    auto c = page.NewComponent(ctNav);
    c->SetLeft(left);
    c->SetTop(top);
    TNavBar bar;
    for (const char* caption : {"Home", "About", "Contact"})
        bar.Add({caption, "", "", 0, 0});
    bar.SetVertical(false);
    bar.SetButtonWidth(80);
    bar.SetButtonHeight(24);
    bar.SetSpacing(4);
    bar.SaveToComponent(*c);
    c->SetWidth(bar.BarWidth());
    c->SetHeight(bar.BarHeight());
    page.AddComponent(std::move(c));
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// CPU time of this thread: the mirror's own work, whatever else the machine
// is doing.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct LoadTimes {
    double renderCpu = 0; // the same in CPU time of the editor's thread
    double render = 0;    // LoadPageIntoSurface itself (mirror and previews)
    double complete = 0;  // until the engine has applied everything
};

// Lets the engine finish what it does after a change (painting, decoding
// pictures, collecting garbage) so that it does not weigh on the next case.
void Settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

LoadTimes TimeLoad(TDesignSurface& surface, TSurfaceView& view, TXMLWebPage& page) {
    Settle(300);
    QElapsedTimer t;
    t.start();
    const double cpu0 = ThreadCpuMs();
    surface.LoadPageIntoSurface(page);
    LoadTimes times;
    times.render = t.nsecsElapsed() / 1e6;
    times.renderCpu = ThreadCpuMs() - cpu0;
    if (!view.waitUntilApplied(120000)) {
        std::fprintf(stderr, "the page did not apply the batch in time\n");
        std::exit(1);
    }
    times.complete = t.nsecsElapsed() / 1e6;
    return times;
}

double TimeSmallBatch(TSurfaceDocument& doc, TSurfaceView& view, const QString& id, int step) {
    TSurfaceElement box = doc.item(id);
    TSurfaceElement partner = doc.item("CMP-" + id);
    QElapsedTimer t;
    t.start();
    for (TSurfaceElement e : {box, partner}) {
        e.setPosLeft(e.posLeft() + (step % 2 ? 1 : -1));
        e.setPosTop(e.posTop() + (step % 2 ? 1 : -1));
    }
    if (!view.waitUntilApplied(30000)) {
        std::fprintf(stderr, "a small batch was not applied in time\n");
        std::exit(1);
    }
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    const int repeats = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const int batches = argc > 3 ? std::max(1, atoi(argv[3])) : 40;

    QuietMessages messages;
    SetMessageHandler(&messages);
    QTemporaryDir root;
    qputenv("TMP", root.path().toUtf8());
    const QString dataDir = qEnvironmentVariableIsSet("QUILLON_DATA")
                                ? qEnvironmentVariable("QUILLON_DATA")
                                : QString(QUILLON_SOURCE_DIR) + "/data";
    AppContext context;
    context.folders = AppFolders::ForRoots(root.path() + "/user", dataDir);
    QDir().mkpath(root.path() + "/user");
    context.folders.CreateMissing();
    context.folders.BeginWork();

    TXMLWebSite site(context);
    site.NewSite();
    auto emptyPage = site.NewPage();
    emptyPage->SetName("empty");
    TXMLWebPage& empty = *emptyPage;
    site.AddPage(std::move(emptyPage));
    auto fullPage = site.NewPage();
    fullPage->SetName("full");
    // Every fiftieth component is a navigation bar.
    for (int i = 0; i < count; ++i) {
        if (i % 50 == 49)
            AddNavBar(*fullPage, 10 + (i % 10) * 95, 10 + (i / 10) * 70);
        else
            AddMixed(*fullPage, i);
    }
    TXMLWebPage& full = *fullPage;
    site.AddPage(std::move(fullPage));

    TSurfaceDocument doc;
    TDesignSurface surface(doc, context);
    TSurfaceView view(&doc, TSurfaceView::HostPagePath(dataDir));
    view.resize(1024, 768);
    view.show();
    QElapsedTimer startup;
    startup.start();
    view.loadBlank();
    if (!view.waitUntilComplete(120000)) {
        std::fprintf(stderr, "the design surface did not start\n");
        return 1;
    }
    std::printf("engine start-up: %.0f ms (not part of the ratios)\n",
                startup.nsecsElapsed() / 1e6);

    // One warm-up round of each, so that both sides run with a warm engine.
    TimeLoad(surface, view, empty);
    TimeLoad(surface, view, full);

    std::vector<double> emptyRender, emptyComplete, fullRender, fullComplete, emptyCpu, fullCpu;
    // Each measured load starts from an empty page already shown and a quiet
    // engine, so that neither side pays for taking the large page down.
    for (int r = 0; r < repeats; ++r) {
        TimeLoad(surface, view, empty);
        LoadTimes e = TimeLoad(surface, view, empty);
        emptyRender.push_back(e.render);
        emptyCpu.push_back(e.renderCpu);
        emptyComplete.push_back(e.complete);
        LoadTimes f = TimeLoad(surface, view, full);
        fullRender.push_back(f.render);
        fullCpu.push_back(f.renderCpu);
        fullComplete.push_back(f.complete);
    }
    const int boxes = int(doc.tags("DIV").size());

    // Small batches on the full page (it is the one shown now), then on a page
    // holding a single box, the baseline.
    const QString fullId = full.ComponentAt(count / 2)->Id();
    std::vector<double> fullBatch;
    Settle(300);
    for (int i = 0; i < batches; ++i)
        fullBatch.push_back(TimeSmallBatch(doc, view, fullId, i));

    auto single = empty.NewComponent(ctText);
    single->SetLeft(100);
    single->SetTop(100);
    single->SetWidth(90);
    single->SetHeight(60);
    const QString singleId = single->Id();
    empty.AddComponent(std::move(single));
    TimeLoad(surface, view, empty);
    Settle(300);
    std::vector<double> emptyBatch;
    for (int i = 0; i < batches; ++i)
        emptyBatch.push_back(TimeSmallBatch(doc, view, singleId, i));

    const double eC = Median(emptyComplete), fC = Median(fullComplete);
    const double eR = Median(emptyRender), fR = Median(fullRender);
    const double eB = Median(emptyBatch), fB = Median(fullBatch);
    std::printf("page of %d components (%d boxes in the DOM), median of %d loads, %d batches\n",
                count, boxes, repeats, batches);
    std::printf("%-44s %10s %10s %8s\n", "", "empty ms", "full ms", "ratio");
    std::printf("%-44s %10.2f %10.2f %8.1f\n", "LoadPageIntoSurface (mirror, previews)", eR, fR,
                fR / std::max(eR, 0.001));
    const double eU = Median(emptyCpu), fU = Median(fullCpu);
    std::printf("%-44s %10.2f %10.2f %8.1f\n", "  the same, CPU time of the editor thread", eU, fU,
                fU / std::max(eU, 0.001));
    std::printf("%-44s %10.2f %10.2f %8.1f\n", "LoadPageIntoSurface -> DOM complete", eC, fC,
                fC / std::max(eC, 0.001));
    std::printf("%-44s %10.2f %10.2f %8.2f\n", "one small batch round trip", eB, fB,
                fB / std::max(eB, 0.001));
    std::printf("per component, load to DOM complete: %.3f ms\n", (fC - eC) / count);

    context.folders.EndWork();
    SetMessageHandler(nullptr);
    return 0;
}
