// "Preview on Phone": a page in a view of the browser engine the size of a
// phone's screen (390 x 844), asked for with a phone browser's user agent,
// so the page's small-screen layout shows as a phone would show it.
#pragma once

#include <QDialog>

class QWebEngineProfile;
class QWebEngineView;

class TfrmPhonePreview : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPhoneWidth = 390;
    static constexpr int kPhoneHeight = 844;

    explicit TfrmPhonePreview(const QString& pagePath, QWidget* parent = nullptr);
    QWebEngineView* View() const { return m_view; }

private:
    QWebEngineProfile* m_profile;
    QWebEngineView* m_view;
};
