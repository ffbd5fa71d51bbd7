/*
 * Describes the option writes as a list first and carries them out second. Each entry joins an
 * option's key and printed value with a function that does the write, so the list can be logged or
 * checked without a container. Nothing is stored until writeEngineOptions awaits the entries in
 * turn.
 */
#include "core/connect/config/engine_options.h"

#include "core/connect/config/tunnel_config.h"
#include "vpn_core/features/config_option/config_options.h"

#include <QPointer>

namespace qel {

namespace {

template <class Def, class V>
EngineOptionWrite write(const Def& definition, V value, QString printed)
{
    // The definition is captured by reference and has to outlive the function, while the value is
    // copied into it.
    return {definition.key(), std::move(printed), [&definition, value](ProviderContainer& c) -> QCoro::Task<void> {
                return c.read(definition)->update(value);
            }};
}

}  // namespace

QList<EngineOptionWrite> engineOptionWrites(ConnectionMode mode, const QStringList& serviceHosts)
{
    namespace O = ConfigOptions;
    const Region region = mode == ConnectionMode::global ? Region::other : Region::cn;
    QStringList full;
    // Two hosts a.example and b.example end up as "full:a.example,full:b.example" in the one
    // bypass rule.
    for (const QString& host : serviceHosts)
        full.append(QStringLiteral("full:") + host);
    SingboxRule rule;
    rule.domains = full.join(u',');
    rule.network = RuleNetwork::tcpAndUdp;
    rule.outbound = RuleOutbound::bypass;
    // The ports are the constants tunnelConfig also uses for its inbounds, so a change there
    // reaches both places.
    return {
        write(O::directDnsAddress, QStringLiteral("local"), QStringLiteral("local")),
        write(O::region, region, enumName(region)),
        write(O::mixedPort, qint64(kTunnelMixedPort), QString::number(kTunnelMixedPort)),
        write(O::tproxyPort, qint64(kTunnelTproxyPort), QString::number(kTunnelTproxyPort)),
        write(O::localDnsPort, qint64(kTunnelDnsPort), QString::number(kTunnelDnsPort)),
        write(O::enableDnsRouting, true, QStringLiteral("true")),
        write(O::remoteDnsAddress, QStringLiteral("udp://8.8.4.4"), QStringLiteral("udp://8.8.4.4")),
        write(O::remoteDnsDomainStrategy, DomainStrategy::automatic, wireName(DomainStrategy::automatic)),
        write(O::bypassLan, true, QStringLiteral("true")),
        write(O::singboxRules, QList<SingboxRule>{rule}, QString::fromStdString(Json::array({rule.toJson()}).dump())),
    };
}

QCoro::Task<void> writeEngineOptions(ProviderContainer& container, ConnectionMode mode, QStringList serviceHosts)
{
    QPointer<ProviderContainer> guard(&container);
    // The loop keeps the list alive, and with it the function whose captures a suspended write
    // still reads.
    for (const EngineOptionWrite& w : engineOptionWrites(mode, serviceHosts)) {
        // The container can be destroyed while a write is awaited; the remaining writes are then
        // dropped without an error.
        if (!guard)
            co_return;
        co_await w.apply(container);
    }
}

}  // namespace qel
