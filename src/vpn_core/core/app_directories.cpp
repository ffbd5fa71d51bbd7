#include "vpn_core/core/app_directories.h"

#include "foundation/utils/result.h"
#include "vpn_core/core/platform_values.h"

#include <QDir>
#include <mutex>

namespace qel {

namespace {

std::mutex g_overrideMutex;
QString g_override;

void makeDirectory(const QString& path)
{
    if (!QDir().mkpath(path))
        throw QelError(QStringLiteral("cannot create the folder ") + path);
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
    makeDirectory(dirs.baseDir);
    makeDirectory(dirs.workingDir);
    co_return dirs;
}

QCoro::Task<QString> AppDirectories::getDatabaseDirectory()
{
    co_return applicationSupportDir();
}

const Provider<AsyncHolder<Directories>> appDirectoriesProvider("appDirectoriesProvider", [](Ref&) {
    auto* holder = new AsyncHolder<Directories>;
    holder->load([]() -> QCoro::Task<Directories> { co_return co_await AppDirectories().load(); }());
    return holder;
});

}  // namespace qel
