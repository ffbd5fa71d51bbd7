/*
 * Answers which kind of network the device is on and what hardware it is, and reduces the network
 * kind to the few words a connection report uses. connectivity produces the words that
 * networkTypeOf compares, so the two have to change together.
 */
#include "core/account/device_facts.h"

#include "vpn_core/core/platform_values.h"

#include <QNetworkInformation>

namespace qel {

QCoro::Task<QString> PlatformDeviceFacts::connectivity()
{
    // One backend for the process, loaded at first use.
    static const bool loaded = QNetworkInformation::loadDefaultBackend();
    // No backend and a known lack of connection both end as "none".
    QNetworkInformation* info = loaded ? QNetworkInformation::instance() : nullptr;
    if (!info || info->reachability() == QNetworkInformation::Reachability::Disconnected)
        co_return QStringLiteral("none");
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::WiFi:
        co_return QStringLiteral("wifi");
    case QNetworkInformation::TransportMedium::Ethernet:
        co_return QStringLiteral("ethernet");
    case QNetworkInformation::TransportMedium::Cellular:
        co_return QStringLiteral("mobile");
    case QNetworkInformation::TransportMedium::Bluetooth:
        co_return QStringLiteral("bluetooth");
    default:
        // For a medium not listed above, "other" needs some known reachability; with that unknown
        // as well, the answer is "none".
        co_return info->reachability() == QNetworkInformation::Reachability::Unknown ? QStringLiteral("none")
                                                                                     : QStringLiteral("other");
    }
}

QCoro::Task<HardwareFacts> PlatformDeviceFacts::hardware()
{
    co_return HardwareFacts{platform::deviceBrand(), platform::deviceModel()};
}

QSize PlatformDeviceFacts::mainViewSize() const
{
    // The shell sets the view; until then there is none.
    return {};
}

// A cable counts as wifi: "ethernet" gives "wifi" and "mobile" gives "cellular". "bluetooth",
// "other" and "none" all become "unknown".
QString networkTypeOf(const QString& connectivity)
{
    if (connectivity == u"wifi" || connectivity == u"ethernet")
        return QStringLiteral("wifi");
    if (connectivity == u"mobile")
        return QStringLiteral("cellular");
    return QStringLiteral("unknown");
}

const Provider<ValueHolder<std::shared_ptr<DeviceFacts>>> deviceFactsProvider(
    QStringLiteral("deviceFactsProvider"), [](Ref&) {
        return new ValueHolder<std::shared_ptr<DeviceFacts>>(std::make_shared<PlatformDeviceFacts>());
    });

}  // namespace qel
