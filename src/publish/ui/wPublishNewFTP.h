// The "Remote Site Settings" dialog: edits one server profile record. A
// record without a name is a new profile and gets a free default name. The
// record is written on OK only, after the name and host checks.
#pragma once

#include "publish/cwPublishProfiles.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TfrmPublishNewSite : public QDialog {
    Q_OBJECT
public:
    // list holds the profiles already there; editingIndex is the record's
    // place in it, -1 for a new one. record and list must outlive the dialog.
    TfrmPublishNewSite(TFTPSiteInfo& record, const TPublishProfiles& list, int editingIndex,
                       QWidget* parent = nullptr);

    bool IsNewProfile() const { return m_editingIndex < 0; }
    // The record the controls describe.
    TFTPSiteInfo Values() const;

    struct Controls {
        QLineEdit* name = nullptr;
        QLineEdit* host = nullptr;
        QSpinBox* port = nullptr;
        QLineEdit* remoteFolder = nullptr;
        QLineEdit* userName = nullptr;
        QLineEdit* password = nullptr;
        QCheckBox* passive = nullptr;
        QComboBox* security = nullptr;
        QLineEdit* keyFile = nullptr;
        QPushButton* browseKey = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

private:
    void btnOkClick();
    // The protocol chosen: the port follows when it was the old one's
    // default, and the key file and passive mode apply to their kind only.
    void onSecurityChanged(int index);
    void browseKeyFile();

    int m_security = 0;
    TFTPSiteInfo& m_record;
    const TPublishProfiles& m_list;
    int m_editingIndex;
    Controls m_c;
};

// The name the profile dialog goes by elsewhere in the program.
using TfrmPublishNewFTP = TfrmPublishNewSite;
