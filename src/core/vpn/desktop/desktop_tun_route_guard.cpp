/*
 * Reads a route table dump line by line and collects the entries that would compete with the
 * tunnel. The macOS parser compares destination text with a fixed list, while the Linux parser
 * decodes hexadecimal fields and compares address and prefix numerically. Split-default pieces
 * count on whatever interface they use; a plain default route counts only if isTunInterface
 * accepts its name. Lines that are too short or do not parse are skipped, so an unreadable table
 * gives an empty list, not an error.
 */
#include "core/vpn/desktop/desktop_tun_route_guard.h"

#include <QRegularExpression>
#include <array>

namespace qel {

QString DesktopTunRouteConflict::toString() const
{
    return destination + QStringLiteral(" via ") + gateway + QStringLiteral(" on ") + interfaceName;
}

const QStringList& desktopTunSplitDefaultDestinations()
{
    static const QStringList list{
        "0/1",  "0.0.0.0/1",  "1",    "1.0.0.0/8",  "2/7",     "2.0.0.0/7",  "4/6",  "4.0.0.0/6",  "8/5",
        "8.0.0.0/5", "16/4", "16.0.0.0/4", "32/3", "32.0.0.0/3", "64/2", "64.0.0.0/2", "128.0/1", "128.0.0.0/1",
    };
    return list;
}

namespace {

const QRegularExpression& whiteSpace()
{
    static const QRegularExpression re(QStringLiteral("\\s+"));
    return re;
}

bool isTunInterface(const QString& name)
{
    // Matches by prefix, so utun4 and tun0 count but eth0 and tap0 do not.
    return name.startsWith(QLatin1String("utun")) || name.startsWith(QLatin1String("tun"));
}

// Network (host byte order) and prefix length of every split-default piece.
struct Network {
    quint32 address;
    int prefix;
};
constexpr std::array<Network, 9> kSplitNetworks{{{0x00000000, 1}, {0x80000000, 1}, {0x01000000, 8},
                                                  {0x02000000, 7}, {0x04000000, 6}, {0x08000000, 5},
                                                  {0x10000000, 4}, {0x20000000, 3}, {0x40000000, 2}}};

// /proc/net/route prints addresses as the bytes in memory order, so on every
// host "0100007F" is 127.0.0.1.
std::optional<quint32> parseProcAddress(const QString& hex)
{
    bool ok = false;
    const quint32 raw = hex.toUInt(&ok, 16);
    // toUInt also accepts shorter text, whose bytes would land in the wrong places, so exactly
    // eight characters are required.
    if (!ok || hex.size() != 8)
        return std::nullopt;
    // Reverses the four bytes: 0x0100007F becomes 0x7F000001.
    return (raw & 0xFF) << 24 | ((raw >> 8) & 0xFF) << 16 | ((raw >> 16) & 0xFF) << 8 | (raw >> 24);
}

QString dotted(quint32 a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

// Counts the leading one bits, then rebuilds the mask from that count to reject masks with holes.
// 0xFE000000 gives 7; 0xFF00FF00 counts 8, but the rebuilt 0xFF000000 differs, so there is no
// result. Zero is handled apart because shifting a 32-bit value by 32 is undefined.
std::optional<int> prefixOf(quint32 mask)
{
    int n = 0;
    while (n < 32 && (mask & (0x80000000u >> n)))
        ++n;
    const quint32 expected = n == 0 ? 0 : ~quint32(0) << (32 - n);
    if (mask != expected)
        return std::nullopt;
    return n;
}

}  // namespace

QList<DesktopTunRouteConflict> findMacosRouteConflicts(const QString& table)
{
    QList<DesktopTunRouteConflict> conflicts;
    const QStringList lines = table.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList f = line.trimmed().split(whiteSpace(), Qt::SkipEmptyParts);
        // Four fields are enough because the interface is the fourth and Expire may be blank. The
        // column header needs no special case, as its first word matches no destination.
        if (f.size() < 4)
            continue;
        const QString& destination = f[0];
        const bool split = desktopTunSplitDefaultDestinations().contains(destination);
        const bool tunDefault =
            (destination == QLatin1String("default") || destination == QLatin1String("0.0.0.0")) && isTunInterface(f[3]);
        if (split || tunDefault)
            conflicts.append({destination, f[1], f[3]});
    }
    return conflicts;
}

QList<DesktopTunRouteConflict> findLinuxRouteConflicts(const QString& table)
{
    QList<DesktopTunRouteConflict> conflicts;
    const QStringList lines = table.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList f = line.trimmed().split(whiteSpace(), Qt::SkipEmptyParts);
        if (f.size() < 8 || f[0] == QLatin1String("Iface"))
            continue;
        const auto destination = parseProcAddress(f[1]);
        const auto gateway = parseProcAddress(f[2]);
        const auto mask = parseProcAddress(f[7]);
        if (!destination || !gateway || !mask)
            continue;
        const auto prefix = prefixOf(*mask);
        if (!prefix)
            continue;
        bool split = false;
        for (const Network& n : kSplitNetworks)
            split = split || (n.address == *destination && n.prefix == *prefix);
        const bool tunDefault = *prefix == 0 && *destination == 0 && isTunInterface(f[0]);
        if (split || tunDefault) {
            const QString printed =
                *prefix == 0 ? QStringLiteral("default") : dotted(*destination) + QLatin1Char('/') + QString::number(*prefix);
            conflicts.append({printed, dotted(*gateway), f[0]});
        }
    }
    return conflicts;
}

QList<DesktopTunRouteConflict> findDesktopTunRouteConflicts(DesktopTunPlatform platform, const QString& table)
{
    if (platform == DesktopTunPlatform::linuxDesktop)
        return findLinuxRouteConflicts(table);
    return findMacosRouteConflicts(table);
}

}  // namespace qel
