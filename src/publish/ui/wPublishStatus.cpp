/*
 * Builds the window around a TPublishRun it owns as a child: log lines go straight to the
 * read-only log, progress to the bar, and the run's end re-enables Exit. The run starts once, from
 * a timer armed on the first show. While it runs Exit is off and Stop on; done() stops a run still
 * going and reports Rejected, so ExitResult only comes from a run that had ended.
 */
#include "publish/ui/wPublishStatus.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfrmPublishState::TfrmPublishState(TXMLWebSite& site, const TPublishRunOptions& options,
                                   QWidget* parent)
    : QDialog(parent), m_run(new TPublishRun(site, options, this)) {
    setWindowTitle("Publish State");
    setModal(true);

    m_c.progress = new QProgressBar(this);
    // A 0..1 range at 0 shows an empty bar until the first progress report sets the real maximum.
    m_c.progress->setRange(0, 1);
    m_c.progress->setValue(0);
    m_c.progress->setTextVisible(false);
    m_c.log = new QPlainTextEdit(this);
    m_c.log->setReadOnly(true);
    m_c.log->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_c.stop = new QPushButton("&Stop", this);
    m_c.exit = new QPushButton("&Exit", this);
    m_c.stop->setAutoDefault(false);
    m_c.exit->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_c.stop);
    buttons->addWidget(m_c.exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_c.progress);
    layout->addWidget(m_c.log, 1);
    layout->addLayout(buttons);
    resize(520, 360);

    connect(m_run, &TPublishRun::logLine, m_c.log, &QPlainTextEdit::appendPlainText);
    connect(m_run, &TPublishRun::progressChanged, this, [this](int value, int maximum) {
        // qMax keeps the maximum at least 1, so a report of 0 of 0 never gives a 0..0 range, which
        // QProgressBar shows as a busy indicator.
        m_c.progress->setMaximum(qMax(1, maximum));
        m_c.progress->setValue(value);
    });
    connect(m_run, &TPublishRun::finished, this, &TfrmPublishState::onFinished);
    connect(m_c.stop, &QPushButton::clicked, m_run, &TPublishRun::stop);
    connect(m_c.exit, &QPushButton::clicked, this, [this] { done(ExitResult); });
}

// The run is a child and is destroyed after this body, so its abort must not reach the progress
// lambda or onFinished of a half-destroyed window.
TfrmPublishState::~TfrmPublishState() {
    // The run's own destructor aborts a session still under way.
    m_run->disconnect(this);
}

void TfrmPublishState::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_timerStarted)
        return;
    m_timerStarted = true;
    // m_timerStarted keeps a later show from arming a second start.
    QTimer::singleShot(200, this, &TfrmPublishState::startRun);
}

void TfrmPublishState::startRun() {
    // Closed during the 200 ms delay, or already ended: nothing starts.
    if (m_run->hasEnded() || !isVisible())
        return;
    m_c.exit->setEnabled(false);
    m_c.stop->setEnabled(true);
    m_run->start();
}

void TfrmPublishState::onFinished() {
    m_c.exit->setEnabled(true);
    m_c.stop->setEnabled(false);
}

void TfrmPublishState::done(int result) {
    if (m_run->isRunning()) {
        m_run->stop();
        // A run cut short never counts as ExitResult, whichever button or close led here.
        result = QDialog::Rejected;
    }
    QDialog::done(result);
}
