/*
 * Answers the platform questions on macOS from QSysInfo, sysctl and the standard paths. The body
 * sits under Q_OS_MACOS, so on other systems this unit defines nothing. The functions share no
 * state, and only hardwareId() reports a missing answer by throwing.
 */
#include <QtGlobal>
#if defined(Q_OS_MACOS)

#include "foundation/utils/result.h"
#include "vpn_core/core/package_info.h"
#include "vpn_core/core/platform_values.h"

#include <QStandardPaths>
#include <QSysInfo>
#include <sys/sysctl.h>

namespace qel::platform {

QString operatingSystem() { return QStringLiteral("macos"); }

QString operatingSystemVersion() { return QStringLiteral("Version ") + QSysInfo::productVersion(); }

QString userAgentPrefix() { return QStringLiteral("MacOs"); }

QString deviceBrand() { return QStringLiteral("Apple"); }

QString deviceModel()
{
    char model[256] = {};
    // One byte less than the buffer, 255 of 256, so the zero-filled last byte still ends the text
    // however much sysctl writes.
    size_t size = sizeof(model) - 1;
    if (sysctlbyname("hw.model", model, &size, nullptr, 0) != 0)
        return {};
    return QString::fromUtf8(model);
}

QString hardwareId()
{
    // The platform UUID of the machine.
    const QByteArray id = QSysInfo::machineUniqueId();
    if (id.isEmpty())
        throw QelError(QStringLiteral("no platform UUID"));
    return QString::fromUtf8(id);
}

// The bundle's own folder in Application Support.
QString applicationSupportDir()
{
    // GenericDataLocation carries no application name, so the bundle identifier is appended here.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' +
           QString::fromLatin1(kBundleIdentifier);
}

QString temporaryDir() { return QStandardPaths::writableLocation(QStandardPaths::TempLocation); }

}  // namespace qel::platform

#endif
