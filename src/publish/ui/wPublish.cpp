/*
 * Runs the Publish dialog. One tab picks a server profile or a local folder, the page range, the
 * file range, the backup and the image subfolder; the other renames each page's file name and
 * extension on the server. The constructor loads the profiles and saved choices into the controls,
 * and m_publishType (1 server, 0 local folder) decides which controls are live and what keeps
 * Publish enabled. Publish saves the choices, runs the site check, then either hides behind a
 * status window for a server or calls LocalPublish for a folder. Profile edits stay in m_profiles
 * until done() or the destructor writes them, and m_profilesSaved keeps the destructor from
 * writing them again.
 */
#include "publish/ui/wPublish.h"

#include "common/gwChoices.h"
#include "common/gwCommonFunc.h"
#include "common/gwMessages.h"
#include "common/UserError.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "publish/cwLocalPublish.h"
#include "publish/cwPublishExport.h"
#include "publish/cwPublishManifest.h"
#include "publish/cwPublishPages.h"
#include "publish/cwSiteCheck.h"
#include "publish/FtpSession.h"
#include "publish/ui/wPublishNewFTP.h"
#include "publish/ui/wPublishStatus.h"
#include "publish/ui/wSiteCheck.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
// The extensions offered in the extension box; the box is editable, so any other text can be typed
// too.
const char* const kPageExts[] = {".html", ".htm", ".shtml", ".php", ".asp"};
} // namespace

// The signal goes out before the base class opens the list, and a direct connection runs
// onPagePopup first, so a refill of stale names is what the list shows.
void TPublishPageBox::showPopup() {
    Q_EMIT aboutToShowPopup();
    QComboBox::showPopup();
}

TfrmPublish::TfrmPublish(TXMLWebSite* site, const AppContext& context, const QString& siteFilePath,
                         QWidget* parent)
    : QDialog(parent), m_site(site), m_context(context), m_siteFilePath(siteFilePath) {
    setWindowTitle("Publish");
    setModal(true);

    // Both tabs are built before anything below, because the rest of the constructor fills their
    // controls (subFolder, profiles, the radio buttons, pageBox).
    m_c.tabs = new QTabWidget(this);
    m_c.tabs->addTab(buildPublishTab(), "Publish Settings");
    m_c.tabs->addTab(buildPageTab(), "Page Options");

    auto* buttons = new QDialogButtonBox(this);
    m_c.publish = buttons->addButton("&Publish", QDialogButtonBox::AcceptRole);
    m_c.cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    m_c.checkSite = buttons->addButton("Check Site...", QDialogButtonBox::ActionRole);
    // Not auto-default, so Enter still presses Publish while this button has focus.
    m_c.checkSite->setAutoDefault(false);
    // With no site there is nothing to check.
    m_c.checkSite->setEnabled(site != nullptr);
    m_c.publish->setDefault(true);
    connect(m_c.publish, &QPushButton::clicked, this, &TfrmPublish::Publish);
    connect(m_c.checkSite, &QPushButton::clicked, this, &TfrmPublish::CheckSiteNow);
    // The default passphrase prompt. publishRemote calls it only for an SFTP profile whose key
    // file is encrypted; false (cancelled) stops that publish and leaves the dialog open.
    askPassphrase = [this](const QString& keyFile, QString& passphrase) {
        bool ok = false;
        passphrase = QInputDialog::getText(
            this, "Key Passphrase",
            QStringLiteral("The key file %1 is protected by a passphrase. Passphrase:")
                .arg(QDir::toNativeSeparators(keyFile)),
            QLineEdit::Password, QString(), &ok);
        return ok;
    };
    connect(m_c.cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_c.tabs);
    layout->addWidget(buttons);

    // Opening: first tab, the image subfolder, the profiles, the choices.
    m_c.tabs->setCurrentIndex(0);
    m_c.subFolder->setText(context.settings.ImagesSubDir);
    // Each profile's Name becomes a list row, so list row i and m_profiles index i name the same
    // profile; NewProfile and DeleteProfile keep that pairing.
    m_profiles = TPublishProfiles::Load(context.folders.publishFile());
    for (const TFTPSiteInfo& info : m_profiles.Items())
        m_c.profiles->addItem(info.Name);
    // The first profile is selected, or none when there are no profiles.
    selectProfile(m_profiles.IsEmpty() ? -1 : 0);

    const TPublishChoices choices = LoadPublishChoices(context.folders.configFile());
    (choices.SitePublish ? m_c.allPages : m_c.currentPage)->setChecked(true);
    (choices.PublishAll ? m_c.allFiles : m_c.htmlOnly)->setChecked(true);
    m_c.backup->setChecked(choices.Backup);
    m_c.localFolder->setText(choices.LastPath);
    m_lastChoice = choices.LastChoice;
    // Any stored type other than 0 counts as server publishing.
    m_publishType = choices.PublishType == 0 ? 0 : 1;
    (m_publishType == 1 ? m_c.remote : m_c.local)->setChecked(true);
    // reselect is true only here: for a server it replaces the row chosen above with the one
    // m_profiles.SelectionFor finds for the last choice.
    applyPublishType(true);

    // m_page starts as the first page the box lists for the chosen range, and its extension is
    // shown.
    fillPageBox();
    selectPage(0);
}

// done() normally saves the profiles; this covers a dialog destroyed without closing through done.
TfrmPublish::~TfrmPublish() {
    if (!m_profilesSaved)
        saveProfiles();
}

QWidget* TfrmPublish::buildPublishTab() {
    auto* page = new QWidget(this);

    auto* destination = new QGroupBox("Publish to", page);
    m_c.remote = new QRadioButton("Remote Sites", destination);
    m_c.local = new QRadioButton("Local Directory", destination);
    auto* typeGroup = new QButtonGroup(this);
    typeGroup->addButton(m_c.remote);
    typeGroup->addButton(m_c.local);

    m_c.profiles = new QListWidget(destination);
    m_c.profiles->setSelectionMode(QAbstractItemView::SingleSelection);
    m_c.newProfile = new QPushButton("&New...", destination);
    m_c.modify = new QPushButton("&Modify...", destination);
    m_c.remove = new QPushButton("&Delete", destination);
    // Not auto-default, so Enter in the dialog presses Publish rather than a focused profile
    // button.
    for (QPushButton* b : {m_c.newProfile, m_c.modify, m_c.remove})
        b->setAutoDefault(false);
    auto* profileButtons = new QVBoxLayout;
    profileButtons->addWidget(m_c.newProfile);
    profileButtons->addWidget(m_c.modify);
    profileButtons->addWidget(m_c.remove);
    profileButtons->addStretch();

    m_c.host = new QLabel(destination);
    m_c.port = new QLabel(destination);
    m_c.remoteFolder = new QLabel(destination);
    m_c.userName = new QLabel(destination);
    auto* details = new QFormLayout;
    details->addRow("Host:", m_c.host);
    details->addRow("Port:", m_c.port);
    details->addRow("Remote Folder:", m_c.remoteFolder);
    details->addRow("User Name:", m_c.userName);

    auto* profileRow = new QHBoxLayout;
    profileRow->addWidget(m_c.profiles, 1);
    profileRow->addLayout(profileButtons);

    m_c.localFolder = new QLineEdit(destination);
    m_c.browse = new QPushButton("Browse...", destination);
    m_c.browse->setAutoDefault(false);
    auto* folderRow = new QHBoxLayout;
    // Indents the folder row under the Local Directory button.
    folderRow->addSpacing(20);
    folderRow->addWidget(m_c.localFolder, 1);
    folderRow->addWidget(m_c.browse);

    auto* destLayout = new QVBoxLayout(destination);
    destLayout->addWidget(m_c.remote);
    destLayout->addLayout(profileRow);
    destLayout->addLayout(details);
    destLayout->addWidget(m_c.local);
    destLayout->addLayout(folderRow);

    auto* range = new QGroupBox("Pages", page);
    m_c.currentPage = new QRadioButton("Publish current page", range);
    m_c.allPages = new QRadioButton("Publish all pages in my site", range);
    auto* rangeLayout = new QVBoxLayout(range);
    rangeLayout->addWidget(m_c.currentPage);
    rangeLayout->addWidget(m_c.allPages);

    auto* send = new QGroupBox("Files", page);
    m_c.allFiles = new QRadioButton("Publish all files", send);
    m_c.htmlOnly = new QRadioButton("Publish html files only ", send);
    auto* sendLayout = new QVBoxLayout(send);
    sendLayout->addWidget(m_c.allFiles);
    sendLayout->addWidget(m_c.htmlOnly);

    auto* choiceRow = new QHBoxLayout;
    choiceRow->addWidget(range);
    choiceRow->addWidget(send);

    m_c.backup = new QCheckBox("Auto backup .wss file when publishing", page);
    m_c.sendAll = new QCheckBox("Send everything", page);
    m_c.sendAll->setToolTip("Send every file, even those an earlier publish to the same place "
                            "already sent unchanged.");
    m_c.subFolder = new QLineEdit(page);
    auto* subRow = new QHBoxLayout;
    subRow->addWidget(new QLabel("Subfolder for images:", page));
    subRow->addWidget(m_c.subFolder, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(destination, 1);
    layout->addLayout(choiceRow);
    auto* backupRow = new QHBoxLayout;
    backupRow->addWidget(m_c.backup);
    backupRow->addStretch();
    backupRow->addWidget(m_c.sendAll);
    layout->addLayout(backupRow);
    layout->addLayout(subRow);

    // clicked, not toggled: only a user's click changes the type, so the constructor's setChecked
    // calls do not run these handlers.
    connect(m_c.remote, &QRadioButton::clicked, this, [this] {
        m_publishType = 1;
        applyPublishType(false);
    });
    connect(m_c.local, &QRadioButton::clicked, this, [this] {
        m_publishType = 0;
        applyPublishType(false);
    });
    // A mouse click moves the current row before it selects the row: the
    // details follow the selection as well.
    connect(m_c.profiles, &QListWidget::currentRowChanged, this, &TfrmPublish::showProfileDetails);
    connect(m_c.profiles, &QListWidget::itemSelectionChanged, this,
            &TfrmPublish::showProfileDetails);
    connect(m_c.profiles, &QListWidget::itemDoubleClicked, this, &TfrmPublish::ModifyProfile);
    connect(m_c.newProfile, &QPushButton::clicked, this, &TfrmPublish::NewProfile);
    connect(m_c.modify, &QPushButton::clicked, this, &TfrmPublish::ModifyProfile);
    connect(m_c.remove, &QPushButton::clicked, this, &TfrmPublish::DeleteProfile);
    connect(m_c.localFolder, &QLineEdit::textChanged, this,
            &TfrmPublish::updateLocalPublishEnabled);
    connect(m_c.browse, &QPushButton::clicked, this, &TfrmPublish::browseFolder);
    // The range decides which pages the Page Options tab lists, so the box is refilled and
    // restarts at its first page.
    for (QRadioButton* b : {m_c.currentPage, m_c.allPages})
        connect(b, &QRadioButton::clicked, this, [this] {
            fillPageBox();
            selectPage(0);
        });
    return page;
}

QWidget* TfrmPublish::buildPageTab() {
    auto* page = new QWidget(this);
    m_c.pageBox = new TPublishPageBox(page);
    // Typing in the box renames the current page (onPageTextEdited); NoInsert keeps typed text
    // from ever adding an entry.
    m_c.pageBox->setEditable(true);
    m_c.pageBox->setInsertPolicy(QComboBox::NoInsert);
    m_c.pageBox->setMinimumWidth(200);
    m_c.extBox = new QComboBox(page);
    m_c.extBox->setEditable(true);
    m_c.extBox->setInsertPolicy(QComboBox::NoInsert);
    for (const char* ext : kPageExts)
        m_c.extBox->addItem(QString::fromLatin1(ext));
    // eventFilter watches this line edit to complete the extension when it loses focus.
    m_c.extBox->lineEdit()->installEventFilter(this);

    auto* row = new QHBoxLayout;
    row->addWidget(m_c.pageBox, 1);
    row->addWidget(m_c.extBox);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel("File Names and Extensions:", page));
    layout->addLayout(row);
    auto* note = new QLabel("Choose a page to set the name and extension of its file on the "
                            "server. Changes take effect at once.",
                            page);
    note->setWordWrap(true);
    note->setEnabled(false);
    layout->addWidget(note);
    layout->addStretch();

    // activated fires on a user's choice only, so selectPage setting the index itself does not
    // call back into selectPage.
    connect(m_c.pageBox, &QComboBox::activated, this, &TfrmPublish::selectPage);
    connect(m_c.pageBox->lineEdit(), &QLineEdit::textEdited, this, &TfrmPublish::onPageTextEdited);
    connect(m_c.pageBox, &TPublishPageBox::aboutToShowPopup, this, &TfrmPublish::onPagePopup);
    connect(m_c.extBox, &QComboBox::editTextChanged, this, &TfrmPublish::onExtTextChanged);
    return page;
}

// A row counts only when it is current and selected as well, since a click can move the current
// row before selecting it. The bound against Count() keeps At(row) valid. Returns -1 for no
// profile.
int TfrmPublish::selectedProfile() const {
    const int row = m_c.profiles->currentRow();
    if (row < 0 || row >= m_profiles.Count() || !m_c.profiles->item(row)->isSelected())
        return -1;
    return row;
}

// ClearAndSelect makes the row both current and selected, as selectedProfile needs; a negative
// index clears both.
void TfrmPublish::selectProfile(int index) {
    if (index < 0) {
        m_c.profiles->setCurrentRow(-1);
        m_c.profiles->clearSelection();
    } else {
        m_c.profiles->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    }
    showProfileDetails();
}

// Each branch then sets Publish's enabled state by its own rule: a selected profile for a server,
// non-empty folder text for local.
void TfrmPublish::applyPublishType(bool reselect) {
    const bool server = m_publishType == 1;
    m_c.localFolder->setEnabled(!server);
    m_c.browse->setEnabled(!server);
    m_c.profiles->setEnabled(server);
    m_c.newProfile->setEnabled(server);
    m_c.modify->setEnabled(server);
    m_c.remove->setEnabled(server);
    if (server) {
        if (reselect)
            selectProfile(m_profiles.SelectionFor(m_lastChoice));
        showProfileDetails();
    } else {
        updateLocalPublishEnabled();
    }
}

void TfrmPublish::showProfileDetails() {
    // Skipped in local mode so it cannot override the folder rule for the Publish button.
    if (m_publishType != 1)
        return;
    const int index = selectedProfile();
    if (index >= 0) {
        const TFTPSiteInfo& info = m_profiles.At(index);
        m_c.host->setText(info.Host);
        m_c.port->setText(QString::number(info.Port));
        m_c.remoteFolder->setText(info.RemoteFolder);
        m_c.userName->setText(info.UserName);
    } else {
        m_c.host->clear();
        m_c.port->clear();
        m_c.remoteFolder->clear();
        m_c.userName->clear();
    }
    // With no selected profile the labels are cleared and Publish, Modify and Delete are disabled.
    m_c.publish->setEnabled(index >= 0);
    m_c.modify->setEnabled(index >= 0);
    m_c.remove->setEnabled(index >= 0);
}

void TfrmPublish::updateLocalPublishEnabled() {
    // Publish needs only some folder text; whether the folder exists is not checked here.
    if (m_publishType == 0)
        m_c.publish->setEnabled(!m_c.localFolder->text().isEmpty());
}

void TfrmPublish::NewProfile() {
    // A record without a Name is what TfrmPublishNewSite treats as a new profile.
    TFTPSiteInfo record; // no name: a new profile
    TfrmPublishNewSite dialog(record, m_profiles, -1, this);
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    // The new row goes last in the list, and the index Append returns is the one selected.
    const int index = m_profiles.Append(record);
    m_c.profiles->addItem(record.Name);
    selectProfile(index);
}

void TfrmPublish::ModifyProfile() {
    const int index = selectedProfile();
    // Does nothing unless a profile is selected in server mode.
    if (index < 0 || m_publishType != 1)
        return;
    // The dialog holds this stored record by reference and overwrites it only on OK; the row text
    // then follows a rename.
    TFTPSiteInfo& record = m_profiles.At(index);
    TfrmPublishNewSite dialog(record, m_profiles, index, this);
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    m_c.profiles->item(index)->setText(record.Name);
    showProfileDetails();
}

void TfrmPublish::DeleteProfile() {
    const int index = selectedProfile();
    if (index < 0)
        return;
    if (AskUser(DeleteProfileQuestion(m_profiles.At(index).Name), MsgButtons::YesNo,
                MsgIcon::Question) != MsgAnswer::Yes)
        return;
    // Remove returns the index to select next; the list row at the same index is taken out and
    // deleted so rows and profiles stay paired.
    const int next = m_profiles.Remove(index);
    delete m_c.profiles->takeItem(index);
    selectProfile(next);
}

void TfrmPublish::browseFolder() {
    const QString folder = ChooseFolder("Select Publish Folder", m_c.localFolder->text());
    // A chosen folder is stored with native separators and a trailing slash; a cancelled choice
    // (empty) keeps the text. setText fires textChanged, which updates Publish's state.
    if (!folder.isEmpty())
        m_c.localFolder->setText(IncludeTrailingSlash(QDir::toNativeSeparators(folder)));
}

void TfrmPublish::fillPageBox() {
    // The box's signals are blocked while it is rebuilt. With no site the box stays empty and
    // m_listStale is left as it was.
    const QSignalBlocker block(m_c.pageBox);
    m_c.pageBox->clear();
    if (!m_site)
        return;
    for (TXMLWebPage* page : PublishPageList(*m_site, m_c.allPages->isChecked()))
        m_c.pageBox->addItem(page->Name(), QVariant::fromValue<void*>(page));
    // The entries now show the current names.
    m_listStale = false;
}

void TfrmPublish::selectPage(int index) {
    // An index outside the box is ignored, e.g. 0 on a box left empty because no site is open.
    if (index < 0 || index >= m_c.pageBox->count())
        return;
    {
        const QSignalBlocker block(m_c.pageBox);
        m_c.pageBox->setCurrentIndex(index);
    }
    m_page = static_cast<TXMLWebPage*>(m_c.pageBox->itemData(index).value<void*>());
    // The extension box's signals are blocked so onExtTextChanged does not write the shown
    // extension back to the page.
    const QSignalBlocker block(m_c.extBox);
    m_c.extBox->setEditText(m_page ? PageExtShown(*m_page) : QString());
}

// textEdited fires on typing only, so each keystroke renames m_page at once. Renamed marks the
// site changed and the entries stale; NameInUse only warns.
void TfrmPublish::onPageTextEdited(const QString& text) {
    if (!m_site || !m_page)
        return;
    switch (RenamePageFromBox(*m_site, *m_page, text)) {
    case PageRenameResult::Unchanged:
        break;
    case PageRenameResult::NameInUse:
        AskUser(QString::fromLatin1(kPageNameInUseText), MsgButtons::Ok, MsgIcon::Warning);
        break;
    case PageRenameResult::Renamed:
        m_nameChanged = true;
        m_listStale = true;
        break;
    }
}

// Refills only after a rename. m_page is left as it is, so further typing keeps renaming the same
// page.
void TfrmPublish::onPagePopup() {
    if (!m_listStale)
        return;
    // The entries show the old names: refill, keeping the page being edited
    // and the text typed.
    const QString text = m_c.pageBox->currentText();
    fillPageBox();
    const QSignalBlocker block(m_c.pageBox);
    // Index -1 so no entry's old text replaces the typed text, which is then put back.
    m_c.pageBox->setCurrentIndex(-1);
    m_c.pageBox->setEditText(text);
}

// Every change of the extension text, typed or chosen from the list, is applied to m_page; a true
// result from ApplyPageExtText marks a change.
void TfrmPublish::onExtTextChanged(const QString& text) {
    if (m_page && ApplyPageExtText(*m_page, text))
        m_nameChanged = true;
}

// When the extension field loses focus, its text is replaced by DottedExt's form if that differs.
// setEditText fires editTextChanged, so onExtTextChanged applies the dotted form to the page too.
// The event always passes on.
bool TfrmPublish::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_c.extBox->lineEdit() && event->type() == QEvent::FocusOut) {
        const QString text = m_c.extBox->currentText();
        const QString dotted = DottedExt(text);
        if (dotted != text)
            m_c.extBox->setEditText(dotted);
    }
    return QDialog::eventFilter(watched, event);
}

TPublishChoices TfrmPublish::Choices() const {
    TPublishChoices c;
    c.PublishType = m_publishType;
    const int index = selectedProfile();
    // For a server, LastChoice is the selected profile's name (empty when none); for local it is
    // the folder text.
    if (m_publishType == 1)
        c.LastChoice = index >= 0 ? m_profiles.At(index).Name : QString();
    else
        c.LastChoice = m_c.localFolder->text();
    // LastPath keeps the folder text in both modes, so switching back to local finds it again.
    c.LastPath = m_c.localFolder->text();
    c.Backup = m_c.backup->isChecked();
    c.SitePublish = m_c.allPages->isChecked();
    c.PublishAll = m_c.allFiles->isChecked();
    return c;
}

void TfrmPublish::Publish() {
    // The choices are saved first, even with no site open; a save error shows its message and
    // stops the publish.
    try {
        SavePublishChoices(m_context.folders.configFile(), Choices());
    } catch (const UserError& e) {
        ShowInfo(e.Message());
        return;
    }
    if (!m_site)
        return;
    // A server publish needs a selected profile with a host.
    if (m_publishType == 1) {
        const int index = selectedProfile();
        if (index < 0 || m_profiles.At(index).Host.isEmpty())
            return;
    }
    // The site check can still stop the publish here.
    if (!checkBeforePublish())
        return;
    if (m_publishType == 1)
        publishRemote();
    else
        publishLocal();
}

// The editor's callback is handed on only if one was set; it records the chosen finding instead of
// acting while the findings dialog is open. A recorded choice then closes this dialog with reject,
// calls selectComponent and returns false, so nothing is published. Otherwise the result is true
// only before a publish whose findings dialog was accepted.
bool TfrmPublish::showFindings(const std::vector<TSiteFinding>& findings, bool beforePublish) {
    TfrmSiteCheck dialog(
        findings,
        beforePublish ? TfrmSiteCheck::Mode::BeforePublish : TfrmSiteCheck::Mode::CheckOnly, this);
    int page = -1;
    QString component;
    bool show = false;
    if (selectComponent)
        dialog.selectComponent = [&](int p, const QString& id) {
            page = p;
            component = id;
            show = true;
        };
    const bool proceed = execDialog(dialog) == QDialog::Accepted;
    if (show) {
        // The component is shown in the editor: this dialog makes way.
        reject();
        selectComponent(page, component);
        return false;
    }
    return beforePublish && proceed;
}

bool TfrmPublish::checkBeforePublish() {
    const std::vector<TSiteFinding> findings =
        CheckSite(*m_site, SiteCheckOptionsFor(m_context, m_siteFilePath));
    // With no findings the publish goes on without a dialog.
    return findings.empty() || showFindings(findings, true);
}

void TfrmPublish::CheckSiteNow() {
    if (!m_site)
        return;
    // The dialog runs even with no findings, and its answer is ignored.
    showFindings(CheckSite(*m_site, SiteCheckOptionsFor(m_context, m_siteFilePath)), false);
}

void TfrmPublish::publishRemote() {
    const int index = selectedProfile();
    // Collects the run options from the selected profile and the controls.
    if (index < 0 || m_profiles.At(index).Host.isEmpty())
        return;
    TPublishRunOptions o;
    o.profile = m_profiles.At(index);
    o.backup = m_c.backup->isChecked();
    o.allPages = m_c.allPages->isChecked();
    o.allFiles = m_c.allFiles->isChecked();
    o.imageFolder = PublishImageFolder(m_c.subFolder->text());
    o.siteFilePath = m_siteFilePath;
    o.workFolder = m_context.folders.workFolder;
    o.knownHostsFile = KnownHostsPath(m_context.folders.userFolder);
    o.hostKeyPolicy = HostKeyPolicy::Ask;
    o.manifestFile = ServerManifestPath(m_context.folders.userFolder, o.profile);
    o.sendAll = m_c.sendAll->isChecked();
    // For SFTP with an encrypted key file, a missing prompt or a cancelled one returns without
    // publishing, leaving the dialog open.
    if (o.profile.Security == FtpSecurity::Sftp && !o.profile.KeyFile.isEmpty() &&
        PrivateKeyIsEncrypted(o.profile.KeyFile) &&
        !(askPassphrase && askPassphrase(o.profile.KeyFile, o.keyPassphrase)))
        return;

    // The dialog hides while the status window runs, parented to this dialog's parent. ExitResult
    // closes this dialog with accept; any other result brings it back.
    hide();
    TfrmPublishState status(*m_site, o, parentWidget());
    // Lets a watcher reach the status window before it runs.
    if (onStatusWindow)
        onStatusWindow(status);
    if (status.exec() == TfrmPublishState::ExitResult)
        accept();
    else
        show();
}

void TfrmPublish::publishLocal() {
    TLocalPublishOptions o;
    o.folder = m_c.localFolder->text();
    o.allPages = m_c.allPages->isChecked();
    o.allFiles = m_c.allFiles->isChecked();
    o.backup = m_c.backup->isChecked();
    o.imageFolder = m_c.subFolder->text();
    o.siteFilePath = m_siteFilePath;
    o.manifestFile = FolderManifestPath(m_context.folders.userFolder, o.folder);
    o.stagingFolder = m_context.folders.workFolder;
    o.sendAll = m_c.sendAll->isChecked();
    try {
        // False means the folder was not made; the dialog stays open.
        if (!LocalPublish(*m_site, o))
            return; // the folder was not to be made: stay open
    } catch (const SiteFileError&) {
        return; // its message was shown
    } catch (const UserError& e) {
        ShowInfo(e.Message());
        return;
    }
    // Only a finished local publish closes the dialog.
    accept();
}

void TfrmPublish::saveProfiles() {
    // The flag is set before saving, so a failed save is shown once and not retried by the
    // destructor.
    m_profilesSaved = true;
    try {
        m_profiles.Save(m_context.folders.publishFile());
    } catch (const UserError& e) {
        ShowInfo(e.Message());
    }
}

// Every close passes through here, whether by accept, Cancel, the window's close box or the reject
// in showFindings, so the profiles are saved before the dialog closes.
void TfrmPublish::done(int result) {
    saveProfiles();
    QDialog::done(result);
}

bool RunPublishCommand(
    QWidget* parent, TXMLWebSite& site, int currentPage, const AppContext& ctx,
    const QString& siteFilePath,
    const std::function<void(int pageIndex, const QString& componentId)>& selectComponent) {
    // currentPage is clamped into the page range before the dialog reads the site: 7 with 5 pages
    // becomes 4, and -1 becomes 0. An empty site keeps its index.
    if (site.PageCount() > 0)
        site.CurrentPageIndex = qBound(0, currentPage, site.PageCount() - 1);
    TfrmPublish dialog(&site, ctx, siteFilePath, parent);
    dialog.selectComponent = selectComponent;
    dialog.exec();
    // True tells the caller the site changed and page names must be shown anew.
    return dialog.NameChanged();
}
