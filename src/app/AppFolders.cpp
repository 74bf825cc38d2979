#include "app/AppFolders.h"

#include "common/gwCommonFunc.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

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

void AppFolders::CreateMissing() const {
    for (const QString& folder : {userFolder, previewFolder, tempRoot, importFolder})
        ForceDirectories(folder);
}

void AppFolders::BeginWork() {
    ForceDirectories(tempRoot);
    workFolder = IncludeTrailingSlash(GenerateName(tempRoot, "doc", ""));
    ForceDirectories(workFolder);
}

void AppFolders::EndWork() {
    if (workFolder != tempRoot && workFolder.startsWith(tempRoot))
        DeleteTree(ExcludeTrailingSlash(workFolder));
    workFolder = tempRoot;
}
