#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <vector>

namespace qelcore {

// One selector or urltest outbound of a configuration.
struct OutboundGroup {
    std::string tag;
    std::string type;          // "selector" or "urltest"
    std::string defaultMember; // the selector's "default", else its first member
    std::vector<std::string> members;
};

// What the core uses of a checked configuration.
struct CheckedConfig {
    std::string listenHost; // numeric loopback address
    uint16_t listenPort = 0;
    std::vector<OutboundGroup> groups;              // in configuration order
    std::map<std::string, std::string> outboundTypes; // tag -> type
};

// Checks a configuration text: a JSON object with an "outbounds" list of tagged
// outbounds, exactly one inbound of type "mixed" on a loopback "listen" address
// with a "listen_port", and at least one selector whose members and "default" name
// outbounds. Everything else (tun and DNS inbounds, DNS, log, experimental, fields
// this core does not know) is accepted and ignored. Errors are one-line texts.
class ConfigCheck {
public:
    static std::expected<CheckedConfig, std::string> check(const std::string &text);
    // "127.0.0.1", "::1", "localhost" and the rest of 127.0.0.0/8 are loopback;
    // gives the numeric address to bind, or nothing.
    static std::string loopbackAddress(const std::string &listen);
};

} // namespace qelcore
