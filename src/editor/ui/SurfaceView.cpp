#include "editor/ui/SurfaceView.h"

#include "dialogs/ImageLibrary.h"
#include "editor/InsertCommands.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace {

// The local files a drag carries.
QStringList LocalPaths(const QMimeData* data) {
    QStringList paths;
    if (data)
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
    return paths;
}

void Pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Pumps events until done() holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // Checked after every event that arrives, so the wait ends as soon as
    // done() holds; the tick keeps the wait from outlasting the deadline
    // when nothing else happens.
    QTimer tick;
    tick.start(10);
    QEventLoop loop;
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QString WebChannelScript() {
    QFile f(":/qtwebchannel/qwebchannel.js");
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

} // namespace

void TSurfaceBridge::post(const QString& json) {
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (doc.isObject())
        Q_EMIT message(doc.object());
}

bool TSurfacePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    Q_UNUSED(url);
    Q_UNUSED(type);
    // Only the loads the editor starts itself go through; links clicked on
    // the surface go nowhere.
    if (m_navigationAllowed && isMainFrame)
        return true;
    ++m_refused;
    return false;
}

QWebEnginePage* TSurfacePage::createWindow(WebWindowType type) {
    Q_UNUSED(type);
    ++m_refused;
    return nullptr;
}

void TSurfacePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                            const QString& message, int line,
                                            const QString& source) {
    // The design HTML of components is the user's; only our own script's
    // errors are worth reporting.
    if (level == ErrorMessageLevel && source.endsWith("surface.js"))
        qWarning("surface.js:%d: %s", line, qPrintable(message));
}

QString TSurfaceView::HostPagePath(const QString& dataFolder) {
    QString folder = dataFolder;
    if (!folder.isEmpty() && !folder.endsWith('/'))
        folder += '/';
    return folder + "Editor/surface.html";
}

TSurfaceView::TSurfaceView(TSurfaceDocument* document, const QString& hostPage, QWidget* parent)
    : QWebEngineView(parent), m_document(document), m_hostPage(hostPage) {
    m_page = new TSurfacePage(this);
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(true);
    m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    m_page->settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);

    QWebEngineScript channelScript;
    channelScript.setName("qwebchannel");
    channelScript.setSourceCode(WebChannelScript());
    channelScript.setInjectionPoint(QWebEngineScript::DocumentCreation);
    channelScript.setWorldId(QWebEngineScript::MainWorld);
    channelScript.setRunsOnSubFrames(false);
    m_page->scripts().insert(channelScript);

    m_bridge = new TSurfaceBridge(this);
    m_channel = new QWebChannel(this);
    m_channel->registerObject("surfaceBridge", m_bridge);
    m_page->setWebChannel(m_channel);

    connect(m_bridge, &TSurfaceBridge::message, this, [this](const QJsonObject& message) {
        const QString kind = message.value("kind").toString();
        if (kind == "applied")
            m_lastApplied = std::max(m_lastApplied, quint64(message.value("seq").toDouble()));
        m_document->receiveMessage(message);
    });
    connect(m_document, &TSurfaceDocument::pageReady, this, &TSurfaceView::onReady);
    connect(m_document, &TSurfaceDocument::batchReady, this, &TSurfaceView::sendBatch);
    connect(
        m_page, &QWebEnginePage::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
            if (status != QWebEnginePage::NormalTerminationStatus)
                onRendererGone();
        },
        Qt::QueuedConnection);
    connect(m_page, &QWebEnginePage::loadStarted, this, &TSurfaceView::watchFocusProxy);
    connect(m_page, &QWebEnginePage::loadFinished, this, &TSurfaceView::watchFocusProxy);
}

TSurfaceView::~TSurfaceView() {
    if (m_watched)
        m_watched->removeEventFilter(this);
}

void TSurfaceView::loadBlank() {
    m_restoring = false;
    m_document->reset();
    m_lastApplied = m_document->batchesSent();
    m_page->setNavigationAllowed(true);
    m_page->load(QUrl::fromLocalFile(m_hostPage));
}

void TSurfaceView::onRendererGone() {
    // The page and everything in it are gone; the document still knows what
    // it held. A new host page is loaded and shown the document again, unless
    // the engine keeps failing.
    m_document->setComplete(false);
    // A few losses close together mean the engine cannot show the page.
    if (!m_lastRestart.isValid() || m_lastRestart.elapsed() > 60000)
        m_restarts = 0;
    m_lastRestart.start();
    if (++m_restarts > 3) {
        qWarning("The design surface stopped working; it is not started again.");
        return;
    }
    m_restoring = true;
    m_page->setNavigationAllowed(true);
    m_page->load(QUrl::fromLocalFile(m_hostPage));
}

void TSurfaceView::onReady() {
    const bool restored = m_restoring;
    if (m_restoring) {
        m_restoring = false;
        // Batches sent to the lost page are answered by the rebuild.
        m_document->resendAll();
        m_lastApplied = m_document->batchesSent();
    }
    m_page->setNavigationAllowed(false);
    TSurfaceElement body = m_document->body();
    body.setMargin("0");
    body.setBorderWidth(1);
    m_document->focusWindow();
    watchFocusProxy();
    // Keys typed on the surface go to the page from the start.
    setFocus(Qt::OtherFocusReason);
    if (restored)
        Q_EMIT surfaceRestored();
    else
        Q_EMIT documentComplete();
}

void TSurfaceView::sendBatch(const QJsonArray& operations, quint64 seq) {
    const QString text =
        QString::fromUtf8(QJsonDocument(operations).toJson(QJsonDocument::Compact));
    Q_EMIT m_bridge->batch(text, double(seq));
}

bool TSurfaceView::waitUntilComplete(int timeoutMs) {
    return PumpUntil([this] { return m_document->isComplete(); }, timeoutMs);
}

bool TSurfaceView::waitUntilApplied(int timeoutMs) {
    if (!waitUntilComplete(timeoutMs))
        return false;
    m_document->flush();
    const quint64 target = m_document->batchesSent();
    return PumpUntil([this, target] { return m_lastApplied >= target; }, timeoutMs);
}

QImage TSurfaceView::drawContents() {
    return grab().toImage();
}

void TSurfaceView::watchFocusProxy() {
    // The engine draws into a child widget that receives the drag events;
    // drops are taken there before the engine would open the file.
    QWidget* proxy = focusProxy();
    if (!proxy || proxy == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = proxy;
    proxy->setAcceptDrops(true);
    proxy->installEventFilter(this);
}

bool TSurfaceView::eventFilter(QObject* watched, QEvent* event) {
    if (watched && watched == m_watched.data() && takeDrag(event))
        return true;
    return QWebEngineView::eventFilter(watched, event);
}

bool TSurfaceView::event(QEvent* event) {
    // A drag the engine's input widget refused comes on to the view: it
    // follows the same rules, so the engine never opens a dropped file.
    if (takeDrag(event))
        return true;
    return QWebEngineView::event(event);
}

bool TSurfaceView::takeDrag(QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDropEvent*>(event);
        // Files come in; a single file that is no picture is refused.
        const QStringList paths = LocalPaths(e->mimeData());
        if (!paths.isEmpty() && DropAccepted(paths)) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        return true;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        const QStringList paths = LocalPaths(e->mimeData());
        e->setDropAction(Qt::CopyAction);
        e->accept();
        // A thumbnail of the picture library carries its own data.
        const QString library = QString::fromLatin1(kLibraryDragFormat);
        if (e->mimeData() && e->mimeData()->hasFormat(library))
            Q_EMIT libraryPictureDropped(e->mimeData()->data(library), e->position().toPoint());
        else if (!paths.isEmpty() && DropAccepted(paths))
            Q_EMIT filesDropped(paths, e->position().toPoint());
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------- snapshot view

TSurfaceSnapshotView::TSurfaceSnapshotView(const QString& hostPage, QObject* parent)
    : QObject(parent) {
    m_view = new TSurfaceView(&m_document, hostPage);
    m_view->setAttribute(Qt::WA_DontShowOnScreen);
    m_view->resize(100, 100);
    m_view->show();
    m_view->loadBlank();
}

TSurfaceSnapshotView::~TSurfaceSnapshotView() {
    delete m_view;
}

QImage TSurfaceSnapshotView::draw(const TSurfaceDocument& source, int width, int height,
                                  int timeoutMs) {
    if (width <= 0 || height <= 0 || !m_view->waitUntilComplete(timeoutMs))
        return QImage();
    m_view->resize(width, height);
    TSurfaceElement body = m_document.body();
    body.setMargin("0");
    m_document.setBodyProperty(BodyProperty::Scroll, "no");
    body.setBorder("none");
    body.setInnerHTML(source.body().innerHTML());
    for (BodyProperty p : {BodyProperty::Text, BodyProperty::BgColor, BodyProperty::Link,
                           BodyProperty::ALink, BodyProperty::VLink, BodyProperty::Background})
        m_document.setBodyProperty(p, source.bodyProperty(p));
    if (!m_view->waitUntilApplied(timeoutMs))
        return QImage();
    // Wait until the pictures have loaded and the view has its new size.
    struct Probe {
        bool pending = false;
        bool loaded = false;
    };
    auto probe = std::make_shared<Probe>();
    const QSize wanted(width, height);
    const bool ok = PumpUntil(
        [&] {
            if (probe->loaded && m_view->size() == wanted)
                return true;
            if (!probe->pending) {
                probe->pending = true;
                m_view->page()->runJavaScript(
                    "(function(){var a=document.images;for(var i=0;i<a.length;++i)"
                    "if(!a[i].complete)return false;return document.readyState==='complete';})()",
                    [probe](const QVariant& v) {
                        probe->pending = false;
                        probe->loaded = v.toBool();
                    });
            }
            return false;
        },
        timeoutMs);
    if (!ok)
        return QImage();
    // What was laid out is painted with the next frames: wait for two of
    // them (a busy machine draws them late), then a little longer for the
    // painted frame to reach the widget.
    auto painted = std::make_shared<int>(0); // 0 asked, 1 waiting, 2 painted
    m_view->page()->runJavaScript(
        "window.qlvPainted=false;requestAnimationFrame(function(){"
        "requestAnimationFrame(function(){window.qlvPainted=true;});});");
    const bool framed = PumpUntil(
        [&] {
            if (*painted == 2)
                return true;
            if (*painted == 0) {
                *painted = 1;
                m_view->page()->runJavaScript("window.qlvPainted===true",
                                              [painted](const QVariant& v) {
                                                  *painted = v.toBool() ? 2 : 0;
                                              });
            }
            return false;
        },
        timeoutMs);
    if (!framed)
        return QImage();
    Pump(100);
    QImage image = m_view->drawContents();
    if (image.size() != wanted)
        image = image.copy(0, 0, width, height);
    return image;
}
