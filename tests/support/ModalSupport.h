// Modal dialogs in window tests. A test says which modal dialog it expects
// and what to do with it; any other modal dialog or message box that opens
// fails the running test, naming its class and title, and is closed so the
// run goes on.
//
//   OnNextModal<TfrmEditorBody>([](TfrmEditorBody& d) {
//       d.controls().title->setText("Home");
//       d.controls().ok->click();
//   });
//   command->trigger();               // opens the dialog modally
//
// An expectation still waiting when the test ends fails it ("expected a modal
// TfrmEditorBody that never opened"). The dialog handed to the function is the
// test's: it is not checked again while it stays open.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace modal_detail {
struct Expectation {
    const char* typeName;
    std::function<bool(QWidget*)> matches;
    std::function<void(QWidget*)> run;
    bool seen = false;
};
void Expect(std::shared_ptr<Expectation> expectation);
} // namespace modal_detail

// What a test holds of an expectation: whether its dialog has opened.
class ModalWait {
public:
    explicit ModalWait(std::shared_ptr<modal_detail::Expectation> e) : m_e(std::move(e)) {}
    bool seen() const { return m_e->seen; }

private:
    std::shared_ptr<modal_detail::Expectation> m_e;
};

// Runs fn on the next modal Dialog once it is up (from the event loop, not
// inside the opening call, so fn may open further dialogs).
template <typename Dialog> ModalWait OnNextModal(std::function<void(Dialog&)> fn) {
    auto e = std::make_shared<modal_detail::Expectation>();
    e->typeName = Dialog::staticMetaObject.className();
    e->matches = [](QWidget* w) { return qobject_cast<Dialog*>(w) != nullptr; };
    e->run = [fn = std::move(fn)](QWidget* w) { fn(*qobject_cast<Dialog*>(w)); };
    modal_detail::Expect(e);
    return ModalWait(e);
}

// Lets w be modal without an expectation (a dialog the test runs itself with
// exec() and drives from its own timers).
void AllowModal(QWidget* w);

// Fails the running test for every expectation still waiting and drops them;
// done at the end of each test.
void ExpireModalExpectations();

// Started by the widget tests' main: watches for modal widgets and fails the
// running test on an unexpected one.
void StartModalWatch();
