/*
 * Opens a local page in a web view fixed at phone size. The page loads through a profile owned by
 * the dialog, which sends a fixed phone user agent string.
 */
#include "editor/ui/wPhonePreview.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

const char* const kPhoneUserAgent =
    "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/120.0 Mobile Safari/537.36";

} // namespace

TfrmPhonePreview::TfrmPhonePreview(const QString& pagePath, QWidget* parent)
    : QDialog(parent), m_profile(new QWebEngineProfile(this)), m_view(new QWebEngineView(this)) {
    setWindowTitle("Preview on Phone");
    m_profile->setHttpUserAgent(QString::fromLatin1(kPhoneUserAgent));
    // The page must be built on m_profile for its user agent to apply, and the view owns the page.
    m_view->setPage(new QWebEnginePage(m_profile, m_view));
    m_view->setFixedSize(kPhoneWidth, kPhoneHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->load(QUrl::fromLocalFile(pagePath));
}
