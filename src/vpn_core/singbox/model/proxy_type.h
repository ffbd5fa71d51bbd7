#pragma once

#include "foundation/model/record.h"

#include <QString>

namespace qel {

// Kinds of outbound; each one's wire name is its own name.
enum class ProxyType {
    direct, block, dns, socks, http, shadowsocks, vmess, trojan, naive, wireguard, hysteria,
    tor, ssh, shadowtls, shadowsocksr, vless, tuic, hysteria2, selector, urltest, warp, unknown,
};

QString wireName(ProxyType type);     // "selector"
QString printedForm(ProxyType type);  // "ProxyType.selector"
// A text is matched lower-cased against the names; no match or null gives
// unknown; any other kind of value throws QelError.
ProxyType proxyTypeFromJson(const Json& value);

}  // namespace qel
