/*
 * Checks a JSON configuration text and extracts from it the outbound types by tag, the outbound
 * groups and the address of the one mixed inbound. The check stops at the first problem and
 * returns it as a message, so a caller gets either a complete result or an error, not a
 * half-filled one. Outbounds are read in two passes, tags first and groups second, because a group
 * may name an outbound that stands later in the list.
 */
#include "config_check.h"

#include <algorithm>
#include <arpa/inet.h>
#include <nlohmann/json.hpp>
#include <set>

namespace qelcore {

using nlohmann::json;

namespace {

std::string inQuotes(const std::string &text) { return "\"" + text + "\""; }

// Returns the tags in the order of the list, which matters because the first one becomes the
// group's default. A missing or empty list is an error, so a successful result has at least one
// member.
std::expected<std::vector<std::string>, std::string> memberList(const json &outbound, const std::string &tag) {
    const auto it = outbound.find("outbounds");
    if (it == outbound.end() || !it->is_array() || it->empty())
        return std::unexpected("group " + inQuotes(tag) + " has no \"outbounds\" list");
    std::vector<std::string> members;
    for (const auto &member : *it) {
        if (!member.is_string() || member.get<std::string>().empty())
            return std::unexpected("group " + inQuotes(tag) + " has a member that is not a tag");
        members.push_back(member.get<std::string>());
    }
    return members;
}

} // namespace

// Returns a numeric loopback address, or an empty string for anything else. No name is looked up:
// "localhost" is the only name accepted, and other host names fail both parses.
std::string ConfigCheck::loopbackAddress(const std::string &listen) {
    if (listen == "localhost")
        return "127.0.0.1";
    in_addr v4{};
    if (inet_pton(AF_INET, listen.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127 ? listen : std::string();
    in6_addr v6{};
    // Only ::1 passes here; the wildcard :: is a valid address but yields the empty string.
    if (inet_pton(AF_INET6, listen.c_str(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) ? listen : std::string();
    return {};
}

std::expected<CheckedConfig, std::string> ConfigCheck::check(const std::string &text) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception &e) {
        return std::unexpected(std::string("configuration is not valid JSON: ") + e.what());
    }
    if (!root.is_object())
        return std::unexpected("configuration is not a JSON object");

    CheckedConfig config;

    const auto outbounds = root.find("outbounds");
    if (outbounds == root.end() || !outbounds->is_array())
        return std::unexpected("configuration has no \"outbounds\" list");
    for (size_t i = 0; i < outbounds->size(); ++i) {
        const json &outbound = (*outbounds)[i];
        // Counted from 1 for the reader, and used because an entry may lack the tag that would
        // otherwise name it.
        const std::string where = "outbound #" + std::to_string(i + 1);
        if (!outbound.is_object())
            return std::unexpected(where + " is not an object");
        const auto type = outbound.find("type");
        if (type == outbound.end() || !type->is_string() || type->get<std::string>().empty())
            return std::unexpected(where + " has no \"type\"");
        const auto tag = outbound.find("tag");
        if (tag == outbound.end() || !tag->is_string() || tag->get<std::string>().empty())
            return std::unexpected(where + " has no \"tag\"");
        // emplace leaves an existing entry alone and reports false, which is how a repeated tag is
        // noticed. Tags must be unique since groups refer to outbounds by tag alone.
        if (!config.outboundTypes.emplace(tag->get<std::string>(), type->get<std::string>()).second)
            return std::unexpected("outbound tag " + inQuotes(tag->get<std::string>()) + " is used twice");
    }

    for (const json &outbound : *outbounds) {
        // The const operator[] must not be used on a missing key; the first pass has already made
        // sure that both "type" and "tag" are there as non-empty strings.
        const std::string type = outbound["type"].get<std::string>();
        if (type != "selector" && type != "urltest")
            continue;
        OutboundGroup group;
        group.tag = outbound["tag"].get<std::string>();
        group.type = type;
        auto members = memberList(outbound, group.tag);
        if (!members)
            return std::unexpected(members.error());
        group.members = std::move(*members);
        // Groups are in outboundTypes too, so a group may have another group as its member.
        for (const auto &member : group.members)
            if (!config.outboundTypes.contains(member))
                return std::unexpected("group " + inQuotes(group.tag) + " names unknown outbound " + inQuotes(member));
        // front() is valid because memberList refuses an empty list. With members a, b and no
        // "default" the result is a; a selector whose "default" is b replaces it below. For a
        // urltest group a "default" key is not looked at.
        group.defaultMember = group.members.front();
        if (type == "selector") {
            // An explicit null counts the same as a missing key.
            if (const auto def = outbound.find("default"); def != outbound.end() && !def->is_null()) {
                if (!def->is_string())
                    return std::unexpected("selector " + inQuotes(group.tag) + " has a \"default\" that is not a tag");
                const std::string name = def->get<std::string>();
                // Tested before membership so that a tag found nowhere gets a different message
                // from one that exists but is outside this group.
                if (!config.outboundTypes.contains(name))
                    return std::unexpected("selector " + inQuotes(group.tag) + " default names unknown outbound " +
                                           inQuotes(name));
                if (std::find(group.members.begin(), group.members.end(), name) == group.members.end())
                    return std::unexpected("selector " + inQuotes(group.tag) + " default " + inQuotes(name) +
                                           " is not one of its outbounds");
                group.defaultMember = name;
            }
        }
        config.groups.push_back(std::move(group));
    }
    const bool hasSelector = std::any_of(config.groups.begin(), config.groups.end(),
                                         [](const OutboundGroup &g) { return g.type == "selector"; });
    if (!hasSelector)
        return std::unexpected("configuration has no outbound of type \"selector\"");

    const auto inbounds = root.find("inbounds");
    if (inbounds == root.end() || !inbounds->is_array())
        return std::unexpected("configuration has no \"inbounds\" list");
    // Points into root, which stays alive and unchanged until the function returns. It is read
    // only after the count has proved to be 1, so it is not null there.
    const json *mixed = nullptr;
    int mixedCount = 0;
    for (const json &inbound : *inbounds) {
        if (!inbound.is_object())
            return std::unexpected("an inbound is not an object");
        const auto type = inbound.find("type");
        if (type != inbound.end() && type->is_string() && type->get<std::string>() == "mixed") {
            ++mixedCount;
            mixed = &inbound;
        }
    }
    if (mixedCount != 1)
        return std::unexpected("configuration needs exactly one inbound of type \"mixed\", found " +
                               std::to_string(mixedCount));
    const auto listen = mixed->find("listen");
    if (listen == mixed->end() || !listen->is_string() || listen->get<std::string>().empty())
        return std::unexpected("mixed inbound has no \"listen\" address");
    config.listenHost = loopbackAddress(listen->get<std::string>());
    if (config.listenHost.empty())
        return std::unexpected("mixed inbound must listen on a loopback address, not " +
                               inQuotes(listen->get<std::string>()));
    const auto port = mixed->find("listen_port");
    // The range is tested on the 64-bit value, before narrowing: 65537 cast straight to uint16_t
    // would become 1 and pass. A port written as a string or as 8080.0 is refused as not an
    // integer.
    if (port == mixed->end() || !port->is_number_integer() || port->get<int64_t>() < 1 ||
        port->get<int64_t>() > 65535)
        return std::unexpected("mixed inbound needs a \"listen_port\" from 1 to 65535");
    config.listenPort = uint16_t(port->get<int64_t>());
    return config;
}

} // namespace qelcore
