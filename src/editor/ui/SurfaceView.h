// The design surface's view: a browser view holding our host page, which
// applies the surface document's batches and reports the page's mouse and key
// events back to it; and the hidden view that draws page snapshots.
#pragma once

#include "editor/cwSurfaceDocument.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWebEnginePage>
#include <QWebEngineView>

class QWebChannel;

// The object the host page's script talks to.
class TSurfaceBridge : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public Q_SLOTS:
    // One message of the page (JSON text).
    void post(const QString& json);

Q_SIGNALS:
    // A batch of operations for the page (JSON text) and its number.
    void batch(const QString& operations, double seq);
    void message(const QJsonObject& message);
};

// Refuses navigation away from the host page and every new window.
class TSurfacePage : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;
    // Set before a load the editor starts itself; cleared on document complete.
    void setNavigationAllowed(bool allowed) { m_navigationAllowed = allowed; }
    bool navigationAllowed() const { return m_navigationAllowed; }
    int refusedNavigations() const { return m_refused; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override;

private:
    bool m_navigationAllowed = false;
    int m_refused = 0;
};

class TSurfaceView : public QWebEngineView {
    Q_OBJECT
public:
    // hostPage: the path of the host page file (data folder "Editor/surface.html").
    TSurfaceView(TSurfaceDocument* document, const QString& hostPage, QWidget* parent = nullptr);
    ~TSurfaceView() override;

    TSurfaceDocument* surface() const { return m_document; }
    TSurfacePage* surfacePage() const { return m_page; }

    // Loads an empty host page (the surface's "about:blank"); the surface
    // document starts over and is complete once the page reports ready.
    void loadBlank();
    bool isComplete() const { return m_document->isComplete(); }
    // Pumps events until the page is complete; false on time-out.
    bool waitUntilComplete(int timeoutMs = 30000);
    // Sends the queued changes and pumps events until the page applied them.
    bool waitUntilApplied(int timeoutMs = 30000);
    // Draws what the view shows into a picture.
    QImage drawContents();

    static QString HostPagePath(const QString& dataFolder);

Q_SIGNALS:
    // The host page has loaded: the body has margin 0 and border width 1.
    void documentComplete();
    // The engine lost the page (its process ended) and the view has shown
    // the surface document again on a new host page.
    void surfaceRestored();
    // Files dropped on the view, at the client point of the drop.
    void filesDropped(const QStringList& paths, const QPoint& clientPos);
    // A picture dragged from the picture library, with the library's drag
    // data, dropped at the client point.
    void libraryPictureDropped(const QByteArray& dragData, const QPoint& clientPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The drag and drop events of the view and its input widget; true when
    // the event was one of them.
    bool takeDrag(QEvent* event);
    void onReady();
    void onRendererGone();
    void sendBatch(const QJsonArray& operations, quint64 seq);
    void watchFocusProxy();

    TSurfaceDocument* m_document;
    TSurfacePage* m_page;
    QWebChannel* m_channel;
    TSurfaceBridge* m_bridge;
    QString m_hostPage;
    quint64 m_lastApplied = 0;
    // The engine's input widget; it is replaced (and deleted) when the
    // engine starts a new page process.
    QPointer<QObject> m_watched;
    // Set while the host page is loaded again after the engine lost it.
    bool m_restoring = false;
    int m_restarts = 0;
    QElapsedTimer m_lastRestart;
};

// The hidden second view that draws page snapshots: a body copied from the
// design surface, drawn at a given size.
class TSurfaceSnapshotView : public QObject {
    Q_OBJECT
public:
    explicit TSurfaceSnapshotView(const QString& hostPage, QObject* parent = nullptr);
    ~TSurfaceSnapshotView() override;

    // Copies the body (innerHTML, text, bgColor, link, aLink, vLink,
    // background) of source, with margin 0, no scroll bars and no border, and
    // draws it at width x height once its pictures have loaded. A null
    // picture when the engine did not finish in time.
    QImage draw(const TSurfaceDocument& source, int width, int height, int timeoutMs = 30000);

private:
    TSurfaceDocument m_document;
    TSurfaceView* m_view;
};
