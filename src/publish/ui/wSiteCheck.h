// The findings of the site check in a list: page, component and what is
// wrong. Before publishing it offers "Publish anyway" and "Cancel"; opened on
// its own it has "Close". A double-click on a finding asks the owner to show
// its component (selectComponent).
#pragma once

#include "publish/cwSiteCheck.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

class TfrmSiteCheck : public QDialog {
    Q_OBJECT
public:
    enum class Mode { BeforePublish, CheckOnly };
    TfrmSiteCheck(const std::vector<TSiteFinding>& findings, Mode mode, QWidget* parent = nullptr);

    // Called with a finding's page index and component id ('' for the page
    // itself) when it is double-clicked; the dialog closes when it is set.
    std::function<void(int pageIndex, const QString& componentId)> selectComponent;

    // Double-click on row as the list does it.
    void activateRow(int row);

    struct Controls {
        QLabel* summary = nullptr;
        QTreeWidget* list = nullptr;
        QPushButton* proceed = nullptr; // "Publish anyway"; null in CheckOnly
        QPushButton* cancel = nullptr;  // "Cancel" or "Close"
    };
    const Controls& controls() const { return m_c; }

private:
    std::vector<TSiteFinding> m_findings;
    Controls m_c;
};
