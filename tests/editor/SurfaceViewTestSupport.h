// Helpers for tests that drive the real browser view: waiting, reading the
// live page back, and synthesised mouse input.
#pragma once

#include <QPoint>
#include <QVariant>

#include <functional>

class QWebEngineView;

void PumpEvents(int ms);
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 30000);
// Runs a script in the view's page and waits for its result.
QVariant RunScript(QWebEngineView* view, const QString& script, int timeoutMs = 30000);
// A press (and release) of a mouse button at a client point of the view.
void PressMouse(QWebEngineView* view, const QPoint& clientPos, Qt::MouseButton button,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void ReleaseMouse(QWebEngineView* view, const QPoint& clientPos, Qt::MouseButton button);
void MoveMouse(QWebEngineView* view, const QPoint& clientPos, Qt::MouseButtons buttons);
