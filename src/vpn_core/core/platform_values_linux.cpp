#include <QtGlobal>
#if defined(Q_OS_LINUX)

#include "foundation/utils/result.h"
#include "vpn_core/core/platform_values.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

namespace qel::platform {

namespace {

// First line of a small regular file, trimmed; "" when it is missing. Only
// regular files are opened, so a FIFO or device in its place never blocks.
QString readSmallFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine(4096)).trimmed();
}

}  // namespace

QString operatingSystem() { return QStringLiteral("linux"); }

QString operatingSystemVersion() { return QSysInfo::productVersion(); }

QString userAgentPrefix() { return QStringLiteral("Linux"); }

QString deviceBrand() { return readSmallFile(QStringLiteral("/sys/class/dmi/id/sys_vendor")); }

QString deviceModel() { return readSmallFile(QStringLiteral("/sys/class/dmi/id/product_name")); }

QString hardwareId()
{
    for (const auto* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        const QString id = readSmallFile(QString::fromLatin1(path));
        if (!id.isEmpty())
            return id;
    }
    throw QelError(QStringLiteral("no machine id in /etc/machine-id or /var/lib/dbus/machine-id"));
}

QString applicationSupportDir() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

QString temporaryDir() { return QStandardPaths::writableLocation(QStandardPaths::TempLocation); }

}  // namespace qel::platform

#endif
