/*
 * Converts a routing rule to and from JSON. Absent texts are written as null and read back as
 * absent, so a rule survives the round trip; the two enumerations travel by wire name and are read
 * strictly through readEnum().
 */
#include "vpn_core/singbox/model/singbox_rule.h"

#include "foundation/utils/result.h"
#include "vpn_core/singbox/model/json_read.h"

namespace qel {

namespace {

// The writing counterpart of json_read::optionalText(), which is why fromJson() names that one
// with its namespace.
Json optionalText(const std::optional<QString>& text) { return text ? Json(text->toStdString()) : Json(nullptr); }

// Expects an object, which fromJson() has checked. Only a missing key or null gives the fallback;
// an unknown word is an error, so a mistyped rule is not quietly applied with a default.
template <class E>
E readEnum(const Json& json, const char* key, E fallback)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return fallback;
    if (it->is_string())
        if (auto value = fromWireName<E>(QString::fromStdString(it->get<std::string>())))
            return *value;
    // A text without a match and a value of another kind both end here: "TCP" under "network"
    // reports "network" is not a RuleNetwork: "TCP". The three texts go in with one arg() call, so
    // a "%1" inside the dumped value is not replaced.
    throw QelError(QStringLiteral("\"%1\" is not a %2: %3")
                       .arg(QLatin1String(key), QLatin1String(OptionEnum<E>::type), QString::fromStdString(it->dump())));
}

}  // namespace

Json SingboxRule::toJson() const
{
    return Json{{"rule-set-url", optionalText(ruleSetUrl)},
                {"domains", optionalText(domains)},
                {"ip", optionalText(ip)},
                {"port", optionalText(port)},
                {"protocol", optionalText(protocol)},
                {"network", wireName(network).toStdString()},
                {"outbound", wireName(outbound).toStdString()}};
}

SingboxRule SingboxRule::fromJson(const Json& json)
{
    json_read::requireObject(json, "rule");
    SingboxRule rule;
    rule.ruleSetUrl = json_read::optionalText(json, "rule-set-url");
    rule.domains = json_read::optionalText(json, "domains");
    rule.ip = json_read::optionalText(json, "ip");
    rule.port = json_read::optionalText(json, "port");
    rule.protocol = json_read::optionalText(json, "protocol");
    rule.network = readEnum(json, "network", RuleNetwork::tcpAndUdp);
    rule.outbound = readEnum(json, "outbound", RuleOutbound::proxy);
    return rule;
}

}  // namespace qel
