#include "app/AppFolders.h"

#include "common/gwCommonFunc.h"
#include "common/UserError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

QString FindDataFolder() {
    const QString env = qEnvironmentVariable("QUILLON_DATA");
    if (!env.isEmpty())
        return IncludeTrailingSlash(QDir(env).absolutePath());
    const QString exeDir = QCoreApplication::instance()
                               ? QCoreApplication::applicationDirPath()
                               : QDir::currentPath();
    for (const QString& candidate :
         {exeDir + "/../share/quillon", exeDir + "/data", exeDir + "/../data"}) {
        if (DirExists(candidate + "/Component"))
            return IncludeTrailingSlash(QDir(candidate).canonicalPath());
    }
    return IncludeTrailingSlash(QDir(exeDir + "/../data").absolutePath());
}

AppFolders AppFolders::ForRoots(const QString& userFolder, const QString& dataFolder) {
    AppFolders f;
    f.userFolder = IncludeTrailingSlash(QDir(userFolder).absolutePath());
    f.dataFolder = IncludeTrailingSlash(QDir(dataFolder).absolutePath());
    f.componentFolder = f.dataFolder + "Component/";
    f.resourceFolder = f.dataFolder + "Resource/";
    f.templatesFolder = f.dataFolder + "Templates/";
    f.myTemplatesFolder = f.userFolder + "Templates/MyTemplates/";
    f.previewFolder = f.userFolder + "Preview/";
    f.importFolder = f.userFolder + "Import/";
    f.navCacheFolder = f.userFolder + "NavCache/";
    f.pictureCacheFolder = f.userFolder + "PictureCache/";
    f.tempRoot = TempFolder() + "ReviDurud/";
    f.workFolder = f.tempRoot;
    f.gridImagePath = f.userFolder + "qlvbg.gif";
    return f;
}

AppFolders AppFolders::Locate() {
    QString user = qEnvironmentVariable("QUILLON_HOME");
    if (user.isEmpty()) {
        QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
        if (xdg.isEmpty())
            xdg = QDir::homePath() + "/.local/share";
        user = xdg + "/quillon";
    }
    return ForRoots(user, FindDataFolder());
}

namespace {

// The shared temporary folder may be made by anyone who can write the system
// temporary folder. It is used only when it is a real folder (not a link)
// that belongs to this user; it is made with mode 0700 when missing.
bool OwnPrivateFolder(const QString& folder) {
    const QByteArray native = QFile::encodeName(ExcludeTrailingSlash(folder));
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// A new folder of a unique name starting with prefix, made exclusively with
// mode 0700; '' when none could be made.
QString MakeUniqueFolder(const QString& prefix) {
    QByteArray pattern = QFile::encodeName(prefix) + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return QString();
    return IncludeTrailingSlash(QFile::decodeName(pattern));
}

} // namespace

void AppFolders::CreateMissing() const {
    for (const QString& folder : {userFolder, previewFolder, importFolder})
        ForceDirectories(folder);
    OwnPrivateFolder(tempRoot);
}

void AppFolders::BeginWork() {
    if (!OwnPrivateFolder(tempRoot)) {
        // Planted by someone else, or a link: a private folder of our own
        // takes its place for this run and goes with it.
        const QString own = MakeUniqueFolder(TempFolder() + QStringLiteral("ReviDurud-"));
        if (own.isEmpty())
            throw UserError(QStringLiteral("No folder for the scratch files of this run could be "
                                           "made in \"%1\".")
                                .arg(TempFolder()),
                            QString::fromLocal8Bit(std::strerror(errno)));
        tempRoot = own;
        ownsTempRoot = true;
    }
    workFolder = MakeUniqueFolder(tempRoot + QStringLiteral("doc"));
    if (workFolder.isEmpty())
        throw UserError(QStringLiteral("No folder for the scratch files of this run could be "
                                       "made in \"%1\".")
                            .arg(tempRoot),
                        QString::fromLocal8Bit(std::strerror(errno)));
}

void AppFolders::EndWork() {
    if (workFolder != tempRoot && workFolder.startsWith(tempRoot))
        DeleteTree(ExcludeTrailingSlash(workFolder));
    workFolder = tempRoot;
    if (ownsTempRoot) {
        DeleteTree(ExcludeTrailingSlash(tempRoot));
        ownsTempRoot = false;
    }
}
