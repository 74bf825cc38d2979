#include "publish/ui/wPublishNewFTP.h"

#include "common/gwMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmPublishNewSite::TfrmPublishNewSite(TFTPSiteInfo& record, const TPublishProfiles& list,
                                       int editingIndex, QWidget* parent)
    : QDialog(parent), m_record(record), m_list(list),
      m_editingIndex(record.Name.isEmpty() ? -1 : editingIndex) {
    setWindowTitle("Remote Site Settings");
    setModal(true);

    m_c.name = new QLineEdit(this);
    m_c.host = new QLineEdit(this);
    m_c.port = new QSpinBox(this);
    m_c.port->setRange(1, 99999); // at most five digits
    m_c.remoteFolder = new QLineEdit(this);
    m_c.userName = new QLineEdit(this);
    m_c.password = new QLineEdit(this);
    m_c.password->setEchoMode(QLineEdit::Password);
    m_c.passive = new QCheckBox("Passive mode", this);
    m_c.security = new QComboBox(this);
    m_c.security->addItems({"None (plain FTP)", "Explicit TLS (AUTH TLS)", "Implicit TLS"});

    auto* form = new QFormLayout;
    form->addRow("Profile Name:", m_c.name);
    form->addRow("Host Name:", m_c.host);
    form->addRow("Port:", m_c.port);
    form->addRow("Remote Folder:", m_c.remoteFolder);
    form->addRow("User Name:", m_c.userName);
    form->addRow("Password:", m_c.password);
    form->addRow("Security:", m_c.security);
    form->addRow(QString(), m_c.passive);

    auto* buttons = new QDialogButtonBox(this);
    m_c.ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    m_c.cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    m_c.ok->setDefault(true);
    connect(m_c.ok, &QPushButton::clicked, this, &TfrmPublishNewSite::btnOkClick);
    connect(m_c.cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(380);

    if (IsNewProfile()) {
        // A fresh record: a free default name, every other field cleared.
        m_c.name->setText(m_list.ProposeNewName());
        m_c.port->setValue(21);
        m_c.passive->setChecked(false);
        m_c.security->setCurrentIndex(0);
    } else {
        m_c.name->setText(record.Name);
        m_c.host->setText(record.Host);
        m_c.port->setValue(qBound(1, record.Port, 99999));
        m_c.remoteFolder->setText(record.RemoteFolder);
        m_c.userName->setText(record.UserName);
        m_c.password->setText(record.Password);
        m_c.passive->setChecked(record.Passive);
        m_c.security->setCurrentIndex(int(record.Security));
    }
}

TFTPSiteInfo TfrmPublishNewSite::Values() const {
    TFTPSiteInfo v;
    v.Name = m_c.name->text();
    v.Host = m_c.host->text();
    v.Port = m_c.port->value();
    v.RemoteFolder = m_c.remoteFolder->text();
    v.UserName = m_c.userName->text();
    v.Password = m_c.password->text();
    v.Passive = m_c.passive->isChecked();
    v.Security = FtpSecurity(qMax(0, m_c.security->currentIndex()));
    return v;
}

void TfrmPublishNewSite::btnOkClick() {
    const TFTPSiteInfo v = Values();
    const QString problem = m_list.Validate(v, m_editingIndex);
    if (!problem.isEmpty()) {
        ShowInfo(problem);
        return;
    }
    m_record = v;
    accept();
}
