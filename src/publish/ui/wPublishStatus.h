// The "Publish State" window: runs one publish to a server and shows the
// conversation, the progress and the outcome. Exit leaves the window (and
// the Publish dialog with it); Stop aborts the run.
#pragma once

#include "publish/cwPublishRun.h"

#include <QDialog>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TXMLWebSite;

class TfrmPublishState : public QDialog {
    Q_OBJECT
public:
    // The result of a window left by Exit after the run ended.
    static constexpr int ExitResult = QDialog::Accepted;

    // site must outlive the window.
    TfrmPublishState(TXMLWebSite& site, const TPublishRunOptions& options,
                     QWidget* parent = nullptr);
    ~TfrmPublishState() override;

    TPublishRun& run() { return *m_run; }

    struct Controls {
        QProgressBar* progress = nullptr;
        QPlainTextEdit* log = nullptr;
        QPushButton* stop = nullptr;
        QPushButton* exit = nullptr;
    };
    const Controls& controls() const { return m_c; }

    // Leaving the window while the run goes on stops it first, so the
    // session never outlives the window.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startRun();
    void onFinished();

    TPublishRun* m_run;
    Controls m_c;
    bool m_timerStarted = false;
};

// The name the status window goes by elsewhere in the program.
using TfrmPublishStatus = TfrmPublishState;
