/*
 * Converts outbound kinds to their wire names and back through one table, whose index is the
 * enumeration value.
 */
#include "vpn_core/singbox/model/proxy_type.h"

#include "foundation/utils/result.h"

#include <array>

namespace qel {

namespace {
// The order must match ProxyType exactly: wireName() indexes this table by value and
// proxyTypeFromJson() casts the index back. A name out of place would shift both directions.
constexpr std::array<const char*, 22> kNames{
    "direct", "block", "dns", "socks", "http", "shadowsocks", "vmess", "trojan", "naive", "wireguard", "hysteria",
    "tor", "ssh", "shadowtls", "shadowsocksr", "vless", "tuic", "hysteria2", "selector", "urltest", "warp", "unknown",
};
}

QString wireName(ProxyType type) { return QLatin1String(kNames[std::size_t(type)]); }

QString printedForm(ProxyType type) { return QStringLiteral("ProxyType.") + wireName(type); }

ProxyType proxyTypeFromJson(const Json& value)
{
    if (value.is_null())
        return ProxyType::unknown;
    if (!value.is_string())
        throw QelError(QStringLiteral("proxy type is not a string: %1").arg(QString::fromStdString(value.dump())));
    // The names are all lower case, so "URLTest" becomes "urltest", matches at index 19 and gives
    // ProxyType::urltest.
    const QString lowered = QString::fromStdString(value.get<std::string>()).toLower();
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (lowered == QLatin1String(kNames[i]))
            return ProxyType(i);
    return ProxyType::unknown;
}

}  // namespace qel
