/*
 * Replaces three providers so that screens call the service at base under a fixed device identity,
 * see fixed app information and take their traffic from controllers the test holds. It has to run
 * before the container's providers are first read.
 */
#pragma once
// Screen tests: a container that talks to the local service at base as the
// device "device-1", with the core's traffic streams fed by the test.

#include "core/app_info/app_info_entity.h"
#include "core/network/http_client_provider.h"
#include "core/traffic/traffic_stats_notifier.h"
#include "vpn_core/core/app_info_entity.h"

namespace qel::test {

inline void overrideServiceWorld(ProviderContainer& container, const QString& base,
                                 StreamController<SingboxStats>& stats,
                                 StreamController<QList<SingboxOutboundGroup>>& groups)
{
    container.overrideWithValue<ValueHolder<ApiEnvironment>>(apiEnvironmentProvider, [base] {
        return new ValueHolder<ApiEnvironment>(ApiEnvironment{base, QStringLiteral("device-1"),
                                                              QStringLiteral("test machine"), QStringLiteral("Linux"),
                                                              QStringLiteral("1.2.0")});
    });
    container.overrideWithValue<AsyncHolder<AppInfoEntity>>(appInfoProvider, [] {
        AppInfoEntity info;
        info.name = QStringLiteral("QEL");
        info.version = QStringLiteral("1.2.0");
        auto* h = new AsyncHolder<AppInfoEntity>();
        // The holder starts out with data, so screens need not pass through a loading state first.
        h->setState(AsyncValue<AppInfoEntity>::data(info));
        return h;
    });
    // Both controllers are captured by reference and must live as long as the container can ask
    // for a stream; base above is copied instead.
    container.overrideWithValue<ValueHolder<TrafficSources>>(trafficSourcesProvider, [&stats, &groups] {
        return new ValueHolder<TrafficSources>(
            TrafficSources{[&stats] { return stats.stream(); }, [&groups] { return groups.stream(); }});
    });
}

}  // namespace qel::test
