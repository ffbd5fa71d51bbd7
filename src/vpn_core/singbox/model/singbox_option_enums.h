/*
 * Maps the values of seven enumerations to text and back, with one constant table for each. A
 * specialisation of OptionEnum supplies the table, the OptionEnumeration concept admits just the
 * types that have one, and the function templates search it. enumEntry() goes from value to row
 * and serves wireName(), enumName() and printedForm(); fromWireName() and fromEnumName() go from
 * text to value. A new enumeration needs only its specialisation, and a new value needs a row in
 * its table.
 */
#pragma once
// Enumerations of the option record. Each value has its name (stored by the
// option preferences "by name"), its wire name (sent to the core, and the
// stored key text of IPv6Mode and DomainStrategy) and its printed form
// "Enumeration.name".

#include <QString>
#include <array>
#include <optional>

namespace qel {

enum class IPv6Mode { disable, enable, prefer, only };
enum class DomainStrategy { automatic, preferIpv6, preferIpv4, ipv4Only, ipv6Only };
enum class TunImplementation { mixed, system, gvisor };
enum class MuxProtocol { h2mux, smux, yamux };
enum class WarpDetourMode { proxyOverWarp, warpOverProxy };
enum class RuleNetwork { tcpAndUdp, tcp, udp };
enum class RuleOutbound { proxy, bypass, block };

// One row of a table. The texts are string literals, which live for the whole run, so rows can be
// constants and nothing has to be freed.
template <class E>
struct EnumEntry {
    E value;
    const char* name;
    const char* wire;
};

// The table of an enumeration, in declaration order.
template <class E>
struct OptionEnum;

// Name and wire name differ in every row here, so the two must not be mixed up: "prefer_ipv6"
// gives prefer through fromWireName() but nothing through fromEnumName(), and disable goes out as
// "ipv4_only".
template <>
struct OptionEnum<IPv6Mode> {
    static constexpr const char* type = "IPv6Mode";
    static constexpr std::array<EnumEntry<IPv6Mode>, 4> entries{{{IPv6Mode::disable, "disable", "ipv4_only"},
                                                                 {IPv6Mode::enable, "enable", "prefer_ipv4"},
                                                                 {IPv6Mode::prefer, "prefer", "prefer_ipv6"},
                                                                 {IPv6Mode::only, "only", "ipv6_only"}}};
};

// "auto" is a keyword here, so the value is spelled automatic; its name stays "auto".
template <>
struct OptionEnum<DomainStrategy> {
    static constexpr const char* type = "DomainStrategy";
    static constexpr std::array<EnumEntry<DomainStrategy>, 5> entries{
        {{DomainStrategy::automatic, "auto", ""},
         {DomainStrategy::preferIpv6, "preferIpv6", "prefer_ipv6"},
         {DomainStrategy::preferIpv4, "preferIpv4", "prefer_ipv4"},
         {DomainStrategy::ipv4Only, "ipv4Only", "ipv4_only"},
         {DomainStrategy::ipv6Only, "ipv6Only", "ipv6_only"}}};
};

// Name and wire name are the same in each row, so both text lookups accept the same words.
template <>
struct OptionEnum<TunImplementation> {
    static constexpr const char* type = "TunImplementation";
    static constexpr std::array<EnumEntry<TunImplementation>, 3> entries{
        {{TunImplementation::mixed, "mixed", "mixed"},
         {TunImplementation::system, "system", "system"},
         {TunImplementation::gvisor, "gvisor", "gvisor"}}};
};

template <>
struct OptionEnum<MuxProtocol> {
    static constexpr const char* type = "MuxProtocol";
    static constexpr std::array<EnumEntry<MuxProtocol>, 3> entries{{{MuxProtocol::h2mux, "h2mux", "h2mux"},
                                                                    {MuxProtocol::smux, "smux", "smux"},
                                                                    {MuxProtocol::yamux, "yamux", "yamux"}}};
};

// The two texts differ in spelling only: proxyOverWarp is stored by name as "proxyOverWarp" and
// sent as "proxy_over_warp".
template <>
struct OptionEnum<WarpDetourMode> {
    static constexpr const char* type = "WarpDetourMode";
    static constexpr std::array<EnumEntry<WarpDetourMode>, 2> entries{
        {{WarpDetourMode::proxyOverWarp, "proxyOverWarp", "proxy_over_warp"},
         {WarpDetourMode::warpOverProxy, "warpOverProxy", "warp_over_proxy"}}};
};

template <>
struct OptionEnum<RuleNetwork> {
    static constexpr const char* type = "RuleNetwork";
    static constexpr std::array<EnumEntry<RuleNetwork>, 3> entries{{{RuleNetwork::tcpAndUdp, "tcpAndUdp", ""},
                                                                    {RuleNetwork::tcp, "tcp", "tcp"},
                                                                    {RuleNetwork::udp, "udp", "udp"}}};
};

template <>
struct OptionEnum<RuleOutbound> {
    static constexpr const char* type = "RuleOutbound";
    static constexpr std::array<EnumEntry<RuleOutbound>, 3> entries{{{RuleOutbound::proxy, "proxy", "proxy"},
                                                                     {RuleOutbound::bypass, "bypass", "bypass"},
                                                                     {RuleOutbound::block, "block", "block"}}};
};

// OptionEnum is declared without a general definition, so naming entries is valid only for a
// specialised type. For other types the templates below drop out of overload resolution, which
// keeps them apart from plain functions of the same name such as wireName(ProxyType).
template <class E>
concept OptionEnumeration = requires { OptionEnum<E>::entries; };

// Searches by value and not by index, so the lookup would survive a table in another order. The
// reference points into a constant table and stays valid for the whole run.
template <OptionEnumeration E>
const EnumEntry<E>& enumEntry(E value)
{
    for (const auto& e : OptionEnum<E>::entries)
        if (e.value == value)
            return e;
    // A value without a row, such as one cast from a stray number, is treated as the first entry:
    // an unlisted IPv6Mode would read as disable. A forgotten row therefore shows up as a wrong
    // text and not as an error.
    return OptionEnum<E>::entries.front();
}

template <OptionEnumeration E>
QString wireName(E value)
{
    return QString::fromLatin1(enumEntry(value).wire);
}

template <OptionEnumeration E>
QString enumName(E value)
{
    return QString::fromLatin1(enumEntry(value).name);
}

// Uses the name and not the wire name, so IPv6Mode::only prints as "IPv6Mode.only" and not as
// "IPv6Mode.ipv6_only".
template <OptionEnumeration E>
QString printedForm(E value)
{
    return QString::fromLatin1(OptionEnum<E>::type) + u'.' + enumName(value);
}

// Exact match of the wire name; none for any other text.
template <OptionEnumeration E>
std::optional<E> fromWireName(const QString& text)
{
    // The comparison is case-sensitive: "tcp" gives RuleNetwork::tcp, "TCP" gives none. Wire names
    // are unique within each table, so the order of the rows does not affect the result.
    for (const auto& e : OptionEnum<E>::entries)
        if (text == QLatin1String(e.wire))
            return e.value;
    return std::nullopt;
}

// Exact match of the value's name; none for any other text.
template <OptionEnumeration E>
std::optional<E> fromEnumName(const QString& text)
{
    // Names are unique within each table too, so the first match is the only one.
    for (const auto& e : OptionEnum<E>::entries)
        if (text == QLatin1String(e.name))
            return e.value;
    return std::nullopt;
}

}  // namespace qel
