/*
 * Decides where the application keeps its data and makes that folder owner-only. The lookup tries
 * the override, then the environment variable, then the platform, and the other methods build on
 * it, so folders, database and keychain service follow the same choice. Only load() creates the
 * folder, so it has to run before something is written there. The override is shared by the whole
 * process behind a mutex.
 */
#include "vpn_core/core/app_directories.h"

#include "foundation/utils/result.h"
#include "vpn_core/core/platform_values.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

namespace {

std::mutex g_overrideMutex;
QString g_override;

// The folder holds the database (subscription addresses can carry secrets),
// the logs and the profiles: only its owner may enter it. It is made so from
// the start, and a folder of ours that exists with wider rights (from an
// earlier version, or made by hand) is narrowed.
void makePrivateDirectory(const QString& path, const Logger& log)
{
    // A trailing slash must go first: absolutePath() of "/a/b/" is "/a/b" itself, while for "/a/b"
    // it is the parent "/a", the part mkpath() may create with ordinary rights.
    const QString clean = QDir::cleanPath(path);
    const QFileInfo info(clean);
    if (!QDir().mkpath(info.absolutePath()))
        throw QelError(QStringLiteral("cannot create the folder ") + clean);
    const QByteArray name = QFile::encodeName(clean);
    // An existing entry is no failure here; the stat() below tells whether it is a folder.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        throw QelError(QStringLiteral("cannot create the folder ") + clean);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw QelError(QStringLiteral("not a folder: ") + clean);
    // 077 covers the group and other bits: 0755 & 077 = 055 goes on to the owner check, 0700 & 077
    // = 0 is done.
    if ((st.st_mode & 077) == 0 || st.st_uid != ::geteuid())
        return;
    if (::chmod(name.constData(), 0700) != 0)
        throw QelError(QStringLiteral("cannot restrict the folder ") + clean);
    log.info(QStringLiteral("folder made owner-only: ") + clean);
}

}  // namespace

QString AppDirectories::applicationSupportDir()
{
    {
        std::lock_guard lock(g_overrideMutex);
        if (!g_override.isEmpty())
            return g_override;
    }
#if !defined(QEL_RELEASE_BUILD)
    const QString fromEnvironment = qEnvironmentVariable("QEL_APP_SUPPORT_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
#endif
    return platform::applicationSupportDir();
}

QString AppDirectories::secureStoreService()
{
    const QString service = QStringLiteral("QEL");
    const QString support = applicationSupportDir();
    if (support == platform::applicationSupportDir())
        return service;
    // Cleaning gives one folder one name: "/tmp/q/" and "/tmp/q" both yield "QEL:/tmp/q".
    return service + u':' + QDir::cleanPath(support);
}

void AppDirectories::setApplicationSupportOverride(const QString& path)
{
    std::lock_guard lock(g_overrideMutex);
    g_override = path;
}

QCoro::Task<Directories> AppDirectories::load()
{
    const QString support = applicationSupportDir();
    const QString temp = platform::temporaryDir();
    if (support.isEmpty())
        throw QelError(QStringLiteral("no application-support folder"));
    Directories dirs{support, temp, support};
    logger().debug(QStringLiteral("dirs: ") + dirs.toString());
    makePrivateDirectory(dirs.baseDir, logger());
    makePrivateDirectory(dirs.workingDir, logger());
    co_return dirs;
}

QCoro::Task<QString> AppDirectories::getDatabaseDirectory()
{
    co_return applicationSupportDir();
}

// The builder watches nothing, so an override set after the first read does not move folders
// already loaded.
const Provider<AsyncHolder<Directories>> appDirectoriesProvider("appDirectoriesProvider", [](Ref&) {
    auto* holder = new AsyncHolder<Directories>;
    holder->load([]() -> QCoro::Task<Directories> { co_return co_await AppDirectories().load(); }());
    return holder;
});

}  // namespace qel
