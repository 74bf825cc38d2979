/*
 * Edits one server profile in a modal form. The constructor fills the fields from the record, or,
 * for a record without a name, from a proposed free name and defaults. onSecurityChanged keeps the
 * port and the key-file and passive controls in step with the chosen security, remembering the
 * previous choice in m_security. On OK, Values gathers the fields, m_list.Validate checks them
 * against the other profiles, and only a result with no problem is written to the caller's record
 * before the dialog accepts.
 */
#include "publish/ui/wPublishNewFTP.h"

#include "common/gwChoices.h"
#include "common/gwMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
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
    m_c.security->addItems(
        {"None (plain FTP)", "Explicit TLS (AUTH TLS)", "Implicit TLS", "SFTP (SSH)"});
    m_c.keyFile = new QLineEdit(this);
    m_c.keyFile->setPlaceholderText("none: log in with the password");
    m_c.browseKey = new QPushButton("Browse...", this);
    m_c.browseKey->setAutoDefault(false);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(m_c.keyFile, 1);
    keyRow->addWidget(m_c.browseKey);

    auto* form = new QFormLayout;
    form->addRow("Profile Name:", m_c.name);
    form->addRow("Host Name:", m_c.host);
    form->addRow("Port:", m_c.port);
    form->addRow("Remote Folder:", m_c.remoteFolder);
    form->addRow("User Name:", m_c.userName);
    form->addRow("Password:", m_c.password);
    form->addRow("Security:", m_c.security);
    form->addRow("Key File:", keyRow);
    form->addRow(QString(), m_c.passive);

    auto* buttons = new QDialogButtonBox(this);
    m_c.ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    m_c.cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    m_c.ok->setDefault(true);
    connect(m_c.ok, &QPushButton::clicked, this, &TfrmPublishNewSite::btnOkClick);
    connect(m_c.cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_c.browseKey, &QPushButton::clicked, this, &TfrmPublishNewSite::browseKeyFile);

    // Keys move through the fields in the order they are shown.
    QWidget* order[] = {m_c.name,     m_c.host,     m_c.port,    m_c.remoteFolder, m_c.userName,
                        m_c.password, m_c.security, m_c.keyFile, m_c.browseKey,    m_c.passive};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(380);

    if (IsNewProfile()) {
        // A fresh record: a free default name, every other field cleared.
        m_c.name->setText(m_list.ProposeNewName());
        // Port 21, active mode and plain FTP; host, folder, user, password and key file stay
        // empty.
        m_c.port->setValue(21);
        m_c.passive->setChecked(false);
        m_c.security->setCurrentIndex(0);
    } else {
        m_c.name->setText(record.Name);
        m_c.host->setText(record.Host);
        // A stored port outside the spin box's range is pulled in, e.g. 0 shows as 1.
        m_c.port->setValue(qBound(1, record.Port, 99999));
        m_c.remoteFolder->setText(record.RemoteFolder);
        m_c.userName->setText(record.UserName);
        m_c.password->setText(record.Password);
        m_c.passive->setChecked(record.Passive);
        // The combo index is the FtpSecurity value, as DefaultPort and Values also take it.
        m_c.security->setCurrentIndex(int(record.Security));
        m_c.keyFile->setText(record.KeyFile);
    }
    // m_security is set before the first call, so that call only sets the enabled states and
    // leaves the port alone. The signal is connected afterwards so filling the fields above never
    // adjusts the port.
    m_security = m_c.security->currentIndex();
    onSecurityChanged(m_security);
    connect(m_c.security, &QComboBox::currentIndexChanged, this,
            &TfrmPublishNewSite::onSecurityChanged);
}

namespace {
// 22 for SFTP, 21 for every other choice.
int DefaultPort(int security) {
    return FtpSecurity(security) == FtpSecurity::Sftp ? 22 : 21;
}
} // namespace

// The port follows the security only while it still holds the old choice's default: None to SFTP
// with port 21 gives 22, but a port of 2121 is kept. The key file applies to SFTP alone, passive
// mode to the FTP choices alone.
void TfrmPublishNewSite::onSecurityChanged(int index) {
    if (index < 0)
        return;
    if (index != m_security && m_c.port->value() == DefaultPort(m_security))
        m_c.port->setValue(DefaultPort(index));
    m_security = index;
    const bool sftp = FtpSecurity(index) == FtpSecurity::Sftp;
    m_c.keyFile->setEnabled(sftp);
    m_c.browseKey->setEnabled(sftp);
    m_c.passive->setEnabled(!sftp);
}

void TfrmPublishNewSite::browseKeyFile() {
    FileChoice choice;
    choice.caption = "Select Private Key";
    // Starts in the .ssh folder under the home folder when no key is set, otherwise at the current
    // key path.
    choice.folder =
        m_c.keyFile->text().isEmpty() ? QDir::homePath() + "/.ssh" : m_c.keyFile->text();
    choice.filter = "All files (*)";
    const QString path = ChooseOpenFile(choice);
    if (!path.isEmpty())
        m_c.keyFile->setText(QDir::toNativeSeparators(path));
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
    // A combo with no current item (-1) counts as the first choice.
    v.Security = FtpSecurity(qMax(0, m_c.security->currentIndex()));
    // A key file means something to SFTP alone.
    if (v.Security == FtpSecurity::Sftp)
        v.KeyFile = m_c.keyFile->text().trimmed();
    return v;
}

// On a problem its message is shown and the dialog stays open, leaving the caller's record
// untouched.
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
