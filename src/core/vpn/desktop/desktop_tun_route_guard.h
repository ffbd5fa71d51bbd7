#pragma once
// Finds routes of another VPN that would fight the tunnel for the default
// route: a default route on a tun/utun interface, or any split-default
// network (the halves and smaller pieces of 0.0.0.0/0 that VPNs install).

#include "core/vpn/desktop/desktop_tun_types.h"

#include <QList>
#include <QString>

namespace qel {

struct DesktopTunRouteConflict {
    QString destination;
    QString gateway;
    QString interfaceName;
    // "destination via gateway on interface"
    QString toString() const;
    bool operator==(const DesktopTunRouteConflict&) const = default;
};

// The 18 split-default destinations as route tables print them.
const QStringList& desktopTunSplitDefaultDestinations();

// The macOS "netstat -rn -f inet" layout (Destination, Gateway, Flags, Netif,
// Expire); the Windows route text is judged by the same rule.
QList<DesktopTunRouteConflict> findMacosRouteConflicts(const QString& table);

// The Linux /proc/net/route layout (Iface, Destination, Gateway, Flags, ...,
// Mask) with addresses in little-endian hexadecimal; destinations are printed
// as "default" or "a.b.c.d/prefix".
QList<DesktopTunRouteConflict> findLinuxRouteConflicts(const QString& table);

QList<DesktopTunRouteConflict> findDesktopTunRouteConflicts(DesktopTunPlatform platform, const QString& table);

}  // namespace qel
