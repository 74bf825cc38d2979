#include "SurfaceViewTestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

void PumpEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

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

QVariant RunScript(QWebEngineView* view, const QString& script, int timeoutMs) {
    struct Result {
        bool done = false;
        QVariant value;
    };
    auto result = std::make_shared<Result>();
    view->page()->runJavaScript(script, [result](const QVariant& v) {
        result->value = v;
        result->done = true;
    });
    PumpUntil([&] { return result->done; }, timeoutMs);
    return result->value;
}

namespace {

QWidget* InputTarget(QWebEngineView* view) {
    return view->focusProxy() ? view->focusProxy() : view;
}

void SendMouse(QWebEngineView* view, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    QWidget* target = InputTarget(view);
    QMouseEvent e(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons,
                  modifiers);
    // The engine counts clicks by the events' times: without one, any two
    // presses at a point would be a double click.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    e.setTimestamp(quint64(clock.elapsed()) + 1);
    QApplication::sendEvent(target, &e);
}

} // namespace

void MoveMouse(QWebEngineView* view, const QPoint& clientPos, Qt::MouseButtons buttons) {
    SendMouse(view, QEvent::MouseMove, clientPos, Qt::NoButton, buttons, Qt::NoModifier);
}

void PressMouse(QWebEngineView* view, const QPoint& clientPos, Qt::MouseButton button,
                Qt::KeyboardModifiers modifiers) {
    MoveMouse(view, clientPos, Qt::NoButton);
    SendMouse(view, QEvent::MouseButtonPress, clientPos, button, button, modifiers);
}

void ReleaseMouse(QWebEngineView* view, const QPoint& clientPos, Qt::MouseButton button) {
    SendMouse(view, QEvent::MouseButtonRelease, clientPos, button, Qt::NoButton, Qt::NoModifier);
}
