/*
 * Turns the client's JSON options into an OptionRecord, or into an error text. The text is parsed,
 * each known key that is present is checked against a table of expected kinds, the mixed port is
 * checked for range, and the connection test address is then copied out. The kind check has to
 * come first, as the later reads convert values without testing them again.
 */
#include "option_record.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace qelcore {

using nlohmann::json;

namespace {

enum class Kind { Text, Flag, Integer, List, Object };

// A key listed here may be absent, but if present it must have this kind. Keys not listed pass
// unchecked, so a client may send options this core does not know.
constexpr std::pair<const char *, Kind> kKnownKeys[] = {
    {"region", Kind::Text},
    {"block-ads", Kind::Flag},
    {"execute-config-as-is", Kind::Flag},
    {"log-level", Kind::Text},
    {"resolve-destination", Kind::Flag},
    {"ipv6-mode", Kind::Text},
    {"remote-dns-address", Kind::Text},
    {"remote-dns-domain-strategy", Kind::Text},
    {"direct-dns-address", Kind::Text},
    {"direct-dns-domain-strategy", Kind::Text},
    {"mixed-port", Kind::Integer},
    {"tproxy-port", Kind::Integer},
    {"local-dns-port", Kind::Integer},
    {"tun-implementation", Kind::Text},
    {"mtu", Kind::Integer},
    {"strict-route", Kind::Flag},
    {"connection-test-url", Kind::Text},
    {"url-test-interval", Kind::Integer},
    {"enable-clash-api", Kind::Flag},
    {"clash-api-port", Kind::Integer},
    {"enable-tun", Kind::Flag},
    {"enable-tun-service", Kind::Flag},
    {"set-system-proxy", Kind::Flag},
    {"bypass-lan", Kind::Flag},
    {"allow-connection-from-lan", Kind::Flag},
    {"enable-fake-dns", Kind::Flag},
    {"enable-dns-routing", Kind::Flag},
    {"independent-dns-cache", Kind::Flag},
    {"rules", Kind::List},
    {"mux", Kind::Object},
    {"tls-tricks", Kind::Object},
    {"warp", Kind::Object},
    {"warp2", Kind::Object},
};

bool hasKind(const json &value, Kind kind) {
    switch (kind) {
    case Kind::Text: return value.is_string();
    case Kind::Flag: return value.is_boolean();
    // True for signed and unsigned whole numbers but not for floating-point ones, so 1080 passes
    // and 1080.0 does not.
    case Kind::Integer: return value.is_number_integer();
    case Kind::List: return value.is_array();
    case Kind::Object: return value.is_object();
    }
    return false;
}

const char *kindName(Kind kind) {
    switch (kind) {
    case Kind::Text: return "a string";
    case Kind::Flag: return "a boolean";
    case Kind::Integer: return "an integer";
    case Kind::List: return "an array";
    case Kind::Object: return "an object";
    }
    return "";
}

} // namespace

std::expected<OptionRecord, std::string> OptionRecord::fromJson(const std::string &text) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception &e) {
        return std::unexpected(std::string("options are not valid JSON: ") + e.what());
    }
    if (!root.is_object())
        return std::unexpected("options are not a JSON object");
    for (const auto &[key, kind] : kKnownKeys) {
        const auto it = root.find(key);
        // A key present with the value null is refused too, since null matches none of the kinds.
        if (it != root.end() && !hasKind(*it, kind))
            return std::unexpected(std::string("option \"") + key + "\" must be " + kindName(kind));
    }
    // Only the range is left to test: 0 and 65536 are refused, 1 and 65535 pass.
    const auto port = root.find("mixed-port");
    if (port != root.end() && (port->get<int64_t>() < 1 || port->get<int64_t>() > 65535))
        return std::unexpected("option \"mixed-port\" must be a port from 1 to 65535");

    OptionRecord record;
    // Without the key the address stays empty, and CoreEngine::urlTest then records every member
    // as failed.
    if (const auto url = root.find("connection-test-url"); url != root.end())
        record.connectionTestUrl = url->get<std::string>();
    return record;
}

} // namespace qelcore
