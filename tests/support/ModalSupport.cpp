/*
 * Watches for modal widgets and fails the running test on any that no test expected. A 20 ms timer
 * calls Check, which takes the active modal widget and matches it against the pending expectations
 * in the order they were registered. A match is claimed and its function is run later from the
 * event loop; a widget that matches nothing fails the test and is rejected or closed. All of this
 * shares one static Watch, and a gtest listener resets it at the start and end of each test.
 */
#include "ModalSupport.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

// pending keeps registration order, so the earliest matching expectation wins; claimed holds
// widgets Check must skip, and QPointer lets destroyed ones be dropped.
struct Watch {
    std::deque<std::shared_ptr<modal_detail::Expectation>> pending;
    std::vector<QPointer<QWidget>> claimed;
};

Watch& State() {
    static Watch watch;
    return watch;
}

bool Claimed(QWidget* w) {
    auto& claimed = State().claimed;
    // Destroyed dialogs are pruned first, so the list does not grow over the run and a freed
    // address cannot match a new widget.
    std::erase_if(claimed, [](const QPointer<QWidget>& p) { return p.isNull(); });
    for (const QPointer<QWidget>& p : claimed)
        if (p == w)
            return true;
    return false;
}

void Check() {
    QWidget* w = QApplication::activeModalWidget();
    // A modal widget that is not yet visible is left alone; a later tick picks it up.
    if (!w || !w->isVisible() || Claimed(w))
        return;
    Watch& state = State();
    // If two expectations are for the same class, the one registered first takes the first dialog.
    for (auto it = state.pending.begin(); it != state.pending.end(); ++it) {
        if (!(*it)->matches(w))
            continue;
        std::shared_ptr<modal_detail::Expectation> e = *it;
        // Returning right after the erase means the invalidated iterator is never advanced.
        state.pending.erase(it);
        // Claiming keeps later ticks from reporting this dialog as unexpected while fn drives it.
        state.claimed.push_back(w);
        e->seen = true;
        QPointer<QWidget> dialog(w);
        // Out of this timer's call, so fn may open further modal dialogs and
        // they are watched too.
        QTimer::singleShot(0, w, [e, dialog] {
            // The dialog may have closed before the timer fires, so run is skipped once the
            // QPointer is null.
            if (dialog)
                e->run(dialog);
        });
        return;
    }
    ADD_FAILURE() << "unexpected modal " << w->metaObject()->className() << " \""
                  << w->windowTitle().toStdString() << "\"";
    // Rejecting ends the dialog's exec(), so the code that opened it returns and the test goes on.
    if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
    else
        w->close();
}

// Expectations belong to one test.
class ModalListener : public ::testing::EmptyTestEventListener {
public:
    // Drops expectations registered outside any test, so they are never charged to this one.
    void OnTestStart(const ::testing::TestInfo&) override { State().pending.clear(); }
    void OnTestEnd(const ::testing::TestInfo&) override { ExpireModalExpectations(); }
};

} // namespace

void modal_detail::Expect(std::shared_ptr<Expectation> expectation) {
    State().pending.push_back(std::move(expectation));
}

void ExpireModalExpectations() {
    for (const auto& e : State().pending)
        ADD_FAILURE() << "expected a modal " << e->typeName << " that never opened";
    State().pending.clear();
}

// No expectation is needed for w; Claimed drops it once it is destroyed.
void AllowModal(QWidget* w) {
    State().claimed.push_back(w);
}

// Must run after the QApplication exists, since the timer is parented to qApp and lives for the
// whole run.
void StartModalWatch() {
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, &Check);
    timer->start();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ModalListener);
}
