#include "bootstrap/disk_room.h"

#include <QDir>
#include <QFileInfo>
#include <sys/statvfs.h>
#include <unistd.h>

namespace qel {

namespace {

// Below this the shader cache would fill the disk's last pages: its index
// alone is over a megabyte, and it grows with every new shader.
constexpr qint64 kShaderCacheRoom = 64LL * 1024 * 1024;
// The preferences file with a full usage history, written beside itself.
constexpr qint64 kSettingsRoom = 1024LL * 1024;

// The folder itself, or the nearest parent that exists.
QString nearestExisting(const QString& path)
{
    QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo::exists(at)) {
        const QString up = QFileInfo(at).absolutePath();
        if (up == at)
            break;
        at = up;
    }
    return at;
}

bool writable(const QString& folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

// Where the driver keeps its shader cache: its own setting, else the
// user's cache folder.
QString shaderCacheFolder()
{
    for (const char* name : {"MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR", "XDG_CACHE_HOME"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty() && QDir::isAbsolutePath(value))
            return QDir(value).filePath(QStringLiteral("mesa_shader_cache"));
    }
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QString() : QDir(home).filePath(QStringLiteral(".cache/mesa_shader_cache"));
}

}  // namespace

std::optional<qint64> freeBytesAt(const QString& path)
{
    struct statvfs disk {};
    if (path.isEmpty() || ::statvfs(QFile::encodeName(nearestExisting(path)).constData(), &disk) != 0)
        return std::nullopt;
    return qint64(disk.f_bavail) * qint64(disk.f_frsize);
}

QString turnShaderCacheOffWithoutRoom()
{
    if (qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DISABLE") || qEnvironmentVariableIsSet("MESA_GLSL_CACHE_DISABLE"))
        return {};
    const QString folder = shaderCacheFolder();
    if (folder.isEmpty())
        return {};
    QString why;
    if (!writable(nearestExisting(folder)))
        why = QStringLiteral("%1 cannot be written").arg(folder);
    else if (const auto room = freeBytesAt(folder); room && *room < kShaderCacheRoom)
        why = QStringLiteral("the disk holding %1 has %2 bytes free").arg(folder).arg(*room);
    if (why.isEmpty())
        return {};
    // Both names: drivers before and after the newer one.
    qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    qputenv("MESA_GLSL_CACHE_DISABLE", "true");
    return why;
}

bool supportDiskFull(const QString& supportDir)
{
    const auto room = freeBytesAt(supportDir);
    return room && *room < kSettingsRoom;
}

}  // namespace qel
