// The "Publish" dialog: the destination (a server profile or a local folder),
// the pages and files to send, the backup, the image subfolder and the page
// file names. Server profiles live in Publish.dat, written back whenever the
// dialog closes; the choices go to Config.Dat when Publish is pressed.
#pragma once

#include "app/AppSettings.h"
#include "publish/cwPublishProfiles.h"

#include <QComboBox>
#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TXMLWebPage;
class TXMLWebSite;
class TfrmPublishState;
struct TSiteFinding;

// A combo box that says when its list is about to open.
class TPublishPageBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
Q_SIGNALS:
    void aboutToShowPopup();
};

class TfrmPublish : public QDialog {
    Q_OBJECT
public:
    // site may be null (no site open: Publish only saves the choices).
    // siteFilePath names the open site's file, '' for a site never saved.
    // context must outlive the dialog.
    TfrmPublish(TXMLWebSite* site, const AppContext& context, const QString& siteFilePath,
                QWidget* parent = nullptr);
    // Writes the profile list back to Publish.dat unless closing did already.
    ~TfrmPublish() override;

    // A page name or extension changed (the site is then modified).
    bool NameChanged() const { return m_nameChanged; }
    const TPublishProfiles& Profiles() const { return m_profiles; }
    int PublishType() const { return m_publishType; }
    TXMLWebPage* EditedPage() const { return m_page; }
    // The choices the controls show.
    TPublishChoices Choices() const;

    // Profile commands, as the buttons run them.
    void NewProfile();
    void ModifyProfile();
    void DeleteProfile();
    void Publish();
    // Runs the site check and shows its findings ("Check Site..." button).
    void CheckSiteNow();

    // Runs the profile dialog (tests replace it to answer it).
    std::function<int(QDialog&)> execDialog = [](QDialog& d) { return d.exec(); };
    // Called with the status window before it runs (tests watch it).
    std::function<void(TfrmPublishState&)> onStatusWindow;
    // Asks for the passphrase of an SFTP key file; false when cancelled.
    std::function<bool(const QString& keyFile, QString& passphrase)> askPassphrase;
    // Shows a component of the site in the editor: set by the editor. A
    // double-click on a finding of the site check closes the dialog and calls
    // it with the page index and the component id ('' for the page itself).
    std::function<void(int pageIndex, const QString& componentId)> selectComponent;

    struct Controls {
        QTabWidget* tabs = nullptr;
        QRadioButton* remote = nullptr;
        QRadioButton* local = nullptr;
        QListWidget* profiles = nullptr;
        QPushButton* newProfile = nullptr;
        QPushButton* modify = nullptr;
        QPushButton* remove = nullptr;
        QLabel* host = nullptr;
        QLabel* port = nullptr;
        QLabel* remoteFolder = nullptr;
        QLabel* userName = nullptr;
        QLineEdit* localFolder = nullptr;
        QPushButton* browse = nullptr;
        QRadioButton* currentPage = nullptr;
        QRadioButton* allPages = nullptr;
        QRadioButton* allFiles = nullptr;
        QRadioButton* htmlOnly = nullptr;
        QCheckBox* backup = nullptr;
        QCheckBox* sendAll = nullptr;
        QPushButton* checkSite = nullptr;
        QLineEdit* subFolder = nullptr;
        TPublishPageBox* pageBox = nullptr;
        QComboBox* extBox = nullptr;
        QPushButton* publish = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& controls() const { return m_c; }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildPublishTab();
    QWidget* buildPageTab();
    void applyPublishType(bool reselect);
    void showProfileDetails();
    void updateLocalPublishEnabled();
    void browseFolder();
    void fillPageBox();
    void selectPage(int index);
    void onPageTextEdited(const QString& text);
    void onExtTextChanged(const QString& text);
    void onPagePopup();
    int selectedProfile() const;
    void selectProfile(int index);
    void publishLocal();
    void publishRemote();
    void saveProfiles();
    // The site check before publishing: true to go on.
    bool checkBeforePublish();
    // Shows the findings; true when the user chose to publish anyway.
    bool showFindings(const std::vector<TSiteFinding>& findings, bool beforePublish);

    TXMLWebSite* m_site;
    const AppContext& m_context;
    QString m_siteFilePath;
    TPublishProfiles m_profiles;
    QString m_lastChoice;
    int m_publishType = 1;
    TXMLWebPage* m_page = nullptr;
    bool m_nameChanged = false;
    bool m_listStale = false;
    bool m_profilesSaved = false;
    Controls m_c;
};

// The Publish command: runs the dialog modally on site, whose page
// currentPage is the one open in the editor. Returns whether a page name or
// extension changed (the site is then modified and its page names shown
// anew).
// selectComponent, when given, shows a component the site check points at.
bool RunPublishCommand(
    QWidget* parent, TXMLWebSite& site, int currentPage, const AppContext& ctx,
    const QString& siteFilePath = QString(),
    const std::function<void(int pageIndex, const QString& componentId)>& selectComponent = {});
