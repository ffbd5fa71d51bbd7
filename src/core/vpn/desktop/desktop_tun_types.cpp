/*
 * Chooses the platform rules at compile time and gives the helper's status and owner enums fixed
 * text names, spelled like their enumerators.
 */
#include "core/vpn/desktop/desktop_tun_types.h"

namespace qel {

// The build target decides, not a check at run time. A target that is neither Apple nor Windows
// gets the Linux rules.
DesktopTunPlatform hostDesktopTunPlatform()
{
#if defined(Q_OS_MACOS) || defined(__APPLE__)
    return DesktopTunPlatform::macos;
#elif defined(_WIN32)
    return DesktopTunPlatform::windows;
#else
    return DesktopTunPlatform::linuxDesktop;
#endif
}

QString statusName(DesktopTunHelperInspectionStatus status)
{
    switch (status) {
    case DesktopTunHelperInspectionStatus::ready: return QStringLiteral("ready");
    case DesktopTunHelperInspectionStatus::missing: return QStringLiteral("missing");
    case DesktopTunHelperInspectionStatus::incompatible: return QStringLiteral("incompatible");
    }
    // Reached only by a value outside the enum, which gives an empty string. With no default case
    // above, compilers can warn when a new enumerator is left out of the switch.
    return {};
}

QString statusName(DesktopTunHelperLaunchStatus status)
{
    switch (status) {
    case DesktopTunHelperLaunchStatus::started: return QStringLiteral("started");
    case DesktopTunHelperLaunchStatus::alreadyRunning: return QStringLiteral("alreadyRunning");
    case DesktopTunHelperLaunchStatus::missing: return QStringLiteral("missing");
    case DesktopTunHelperLaunchStatus::cancelled: return QStringLiteral("cancelled");
    case DesktopTunHelperLaunchStatus::failed: return QStringLiteral("failed");
    }
    return {};
}

QString ownerName(DesktopTunPortOwner owner)
{
    switch (owner) {
    case DesktopTunPortOwner::helper: return QStringLiteral("helper");
    case DesktopTunPortOwner::other: return QStringLiteral("other");
    case DesktopTunPortOwner::unknown: return QStringLiteral("unknown");
    }
    return {};
}

}  // namespace qel
