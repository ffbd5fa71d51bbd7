/*
 * Declares each engine option as a global preference made of a key, a default and a set of
 * options, and names the provider of the record built from them. The option factories choose how a
 * value is validated or converted, and mark it for the engine layer. The key strings are the
 * stored identity of a value: renaming one makes existing settings read as the default. A new
 * option needs an entry here and a line in the builder before it reaches the record.
 */
#pragma once
// The option preferences of the engine layer (one keep-alive holder per key)
// and the builder that assembles the option record from their values.

#include "foundation/preferences/preferences_notifier.h"
#include "vpn_core/features/config_option/service_mode.h"
#include "vpn_core/singbox/model/singbox_config_option.h"
#include "vpn_core/utils/log_level.h"
#include "vpn_core/utils/optional_range.h"
#include "vpn_core/utils/region.h"

#include <chrono>

namespace qel::ConfigOptions {

// Stored forms.
template <class E>
using ByText = PreferencesNotifier<E, QString>;
using Seconds = std::chrono::milliseconds;

PreferencesEntryOptions<Region, QString> regionOptions();
PreferencesEntryOptions<LogLevel, QString> logLevelOptions();
// An enumeration stored by its value's name / by its key (wire) text; a
// text that matches nothing reads as the default.
template <OptionEnumeration E>
PreferencesEntryOptions<E, QString> byName()
{
    // fromEnumName() yields an empty optional for an unknown name. The throw turns that into a
    // rejected read, and its message carries the type name and the offending text.
    return {.mapFrom = [](const QString& text) {
                if (auto v = fromEnumName<E>(text))
                    return *v;
                throw QelError(QStringLiteral("no %1 named %2").arg(QLatin1String(OptionEnum<E>::type), text));
            },
            .mapTo = [](const E& v) { return enumName(v); },
            .layer = PreferencesLayer::Engine,
            .typeName = QLatin1String(OptionEnum<E>::type)};
}
// Uses the wire text, which can differ from the name: for ServiceMode::tun the name is "tun" and
// the key is "vpn". Moving a preference between byName() and byKey() therefore changes what its
// stored text means.
template <OptionEnumeration E>
PreferencesEntryOptions<E, QString> byKey()
{
    return {.mapFrom = [](const QString& text) {
                if (auto v = fromWireName<E>(text))
                    return *v;
                throw QelError(QStringLiteral("no %1 with key %2").arg(QLatin1String(OptionEnum<E>::type), text));
            },
            .mapTo = [](const E& v) { return wireName(v); },
            .layer = PreferencesLayer::Engine,
            .typeName = QLatin1String(OptionEnum<E>::type)};
}
// Reads like byKey<ServiceMode>(), except that the stored text "vpn-service" is refused.
PreferencesEntryOptions<ServiceMode, QString> serviceModeOptions();
PreferencesEntryOptions<qint64> port();
PreferencesEntryOptions<QString> notBlank();
PreferencesEntryOptions<QString> notBlankUrl();
PreferencesEntryOptions<qint64> positive();
PreferencesEntryOptions<qint64> plain();
PreferencesEntryOptions<bool> flag();
PreferencesEntryOptions<QString> text();
// allowEmpty decides whether a text for an empty range is accepted; the TLS ranges pass false, the
// WARP noise ranges true.
PreferencesEntryOptions<OptionalRange, QString> range(bool allowEmpty);
PreferencesEntryOptions<Seconds, qint64> seconds();
PreferencesEntryOptions<QList<SingboxRule>, QString> rules();

QString defaultConnectionTestUrl();
QList<SingboxRule> defaultRules();

// inline gives the whole program one object per preference, so the preference changed elsewhere is
// the very one the record's builder watches. Defaults and options are evaluated during static
// initialisation, so the factories called here must not rely on objects that other units set up at
// run time.
inline const auto region = ByText<Region>::create(QStringLiteral("region"), Region::other, regionOptions());
inline const auto blockAds = PreferencesNotifier<bool>::create(QStringLiteral("block-ads"), false, flag());
inline const auto logLevel = ByText<LogLevel>::create(QStringLiteral("log-level"), LogLevel::warn, logLevelOptions());
inline const auto resolveDestination =
    PreferencesNotifier<bool>::create(QStringLiteral("resolve-destination"), false, flag());
inline const auto ipv6Mode = ByText<IPv6Mode>::create(QStringLiteral("ipv6-mode"), IPv6Mode::disable, byKey<IPv6Mode>());
// notBlank() only refuses blank text, so this form with a scheme and the bare address of
// direct-dns-address both pass.
inline const auto remoteDnsAddress =
    PreferencesNotifier<QString>::create(QStringLiteral("remote-dns-address"), QStringLiteral("udp://1.1.1.1"), notBlank());
inline const auto remoteDnsDomainStrategy = ByText<DomainStrategy>::create(
    QStringLiteral("remote-dns-domain-strategy"), DomainStrategy::automatic, byKey<DomainStrategy>());
inline const auto directDnsAddress =
    PreferencesNotifier<QString>::create(QStringLiteral("direct-dns-address"), QStringLiteral("1.1.1.1"), notBlank());
inline const auto directDnsDomainStrategy = ByText<DomainStrategy>::create(
    QStringLiteral("direct-dns-domain-strategy"), DomainStrategy::automatic, byKey<DomainStrategy>());
// port() looks at one value at a time; that the defaults 12334, 12335, 16450 and 16756 differ
// follows from these literals alone.
inline const auto mixedPort = PreferencesNotifier<qint64>::create(QStringLiteral("mixed-port"), 12334, port());
inline const auto tproxyPort = PreferencesNotifier<qint64>::create(QStringLiteral("tproxy-port"), 12335, port());
inline const auto localDnsPort = PreferencesNotifier<qint64>::create(QStringLiteral("local-dns-port"), 16450, port());
// Stored by the name in its OptionEnum entry, so changing that name would make texts already
// stored read as the default.
inline const auto tunImplementation = ByText<TunImplementation>::create(
    QStringLiteral("tun-implementation"), TunImplementation::mixed, byName<TunImplementation>());
inline const auto mtu = PreferencesNotifier<qint64>::create(QStringLiteral("mtu"), 9000, plain());
inline const auto strictRoute = PreferencesNotifier<bool>::create(QStringLiteral("strict-route"), true, flag());
// A new value must be both non-blank and a URL, so clearing the field does not store an empty
// address.
inline const auto connectionTestUrl = PreferencesNotifier<QString>::create(
    QStringLiteral("connection-test-url"), defaultConnectionTestUrl(), notBlankUrl());
// 600'000 is in milliseconds, ten minutes; the stored number for it is 600.
inline const auto urlTestInterval =
    PreferencesNotifier<Seconds, qint64>::create(QStringLiteral("url-test-interval"), Seconds(600'000), seconds());
inline const auto enableClashApi = PreferencesNotifier<bool>::create(QStringLiteral("enable-clash-api"), true, flag());
inline const auto clashApiPort = PreferencesNotifier<qint64>::create(QStringLiteral("clash-api-port"), 16756, port());
// This one value decides three flags of the record: enableTun, enableTunService and
// setSystemProxy. The default sets only the last.
inline const auto serviceMode =
    ByText<ServiceMode>::create(QStringLiteral("service-mode"), ServiceMode::systemProxy, serviceModeOptions());
inline const auto bypassLan = PreferencesNotifier<bool>::create(QStringLiteral("bypass-lan"), false, flag());
inline const auto allowConnectionFromLan =
    PreferencesNotifier<bool>::create(QStringLiteral("allow-connection-from-lan"), false, flag());
inline const auto enableFakeDns = PreferencesNotifier<bool>::create(QStringLiteral("enable-fake-dns"), false, flag());
inline const auto enableDnsRouting =
    PreferencesNotifier<bool>::create(QStringLiteral("enable-dns-routing"), true, flag());
inline const auto independentDnsCache =
    PreferencesNotifier<bool>::create(QStringLiteral("independent-dns-cache"), true, flag());
// Until something is stored, this reads as one default rule; a stored "[]" reads as no rules at
// all.
inline const auto singboxRules =
    PreferencesNotifier<QList<SingboxRule>, QString>::create(QStringLiteral("sing-box-rules"), defaultRules(), rules());
inline const auto enableMux = PreferencesNotifier<bool>::create(QStringLiteral("enable-mux"), false, flag());
inline const auto muxPadding = PreferencesNotifier<bool>::create(QStringLiteral("mux-padding"), false, flag());
// Zero cannot be stored, as positive() asks for more than 0.
inline const auto muxMaxStreams = PreferencesNotifier<qint64>::create(QStringLiteral("mux-max-streams"), 8, positive());
inline const auto muxProtocol =
    ByText<MuxProtocol>::create(QStringLiteral("mux-protocol"), MuxProtocol::h2mux, byName<MuxProtocol>());
inline const auto enableTlsFragment =
    PreferencesNotifier<bool>::create(QStringLiteral("enable-tls-fragment"), false, flag());
inline const auto tlsFragmentSize =
    ByText<OptionalRange>::create(QStringLiteral("tls-fragment-size"), OptionalRange{10, 30}, range(false));
inline const auto tlsFragmentSleep =
    ByText<OptionalRange>::create(QStringLiteral("tls-fragment-sleep"), OptionalRange{2, 8}, range(false));
inline const auto enableTlsMixedSniCase =
    PreferencesNotifier<bool>::create(QStringLiteral("enable-tls-mixed-sni-case"), false, flag());
inline const auto enableTlsPadding =
    PreferencesNotifier<bool>::create(QStringLiteral("enable-tls-padding"), false, flag());
inline const auto tlsPaddingSize =
    ByText<OptionalRange>::create(QStringLiteral("tls-padding-size"), OptionalRange{1, 1500}, range(false));
inline const auto enableWarp = PreferencesNotifier<bool>::create(QStringLiteral("enable-warp"), false, flag());
// Shared by both WARP entries, as are the enable switch, clean IP, port and noise settings; only
// the credentials are separate.
inline const auto warpDetourMode = ByText<WarpDetourMode>::create(
    QStringLiteral("warp-detour-mode"), WarpDetourMode::proxyOverWarp, byName<WarpDetourMode>());
// The WARP credentials: the preferences store keeps these keys in the secure store.
inline const auto warpWireguardConfig =
    PreferencesNotifier<QString>::create(PreferenceKeys::warpWireguardConfig, QString(), text());
inline const auto warpLicenseKey = PreferencesNotifier<QString>::create(PreferenceKeys::warpLicenseKey, QString(), text());
inline const auto warpAccountId = PreferencesNotifier<QString>::create(QStringLiteral("warp-account-id"), QString(), text());
inline const auto warpAccessToken =
    PreferencesNotifier<QString>::create(PreferenceKeys::warpAccessToken, QString(), text());
// There is no validator: "auto" is an ordinary text here, and the builder copies it into cleanIp
// as it stands.
inline const auto warpCleanIp =
    PreferencesNotifier<QString>::create(QStringLiteral("warp-clean-ip"), QStringLiteral("auto"), text());
// 0 cannot be written (not a port) but is what reads until a port is stored.
inline const auto warpPort = PreferencesNotifier<qint64>::create(QStringLiteral("warp-port"), 0, port());
inline const auto warpNoise = ByText<OptionalRange>::create(QStringLiteral("warp-noise"), OptionalRange{1, 3}, range(true));
inline const auto warpNoiseMode =
    PreferencesNotifier<QString>::create(QStringLiteral("warp-noise-mode"), QStringLiteral("m6"), text());
inline const auto warpNoiseSize =
    ByText<OptionalRange>::create(QStringLiteral("warp-noise-size"), OptionalRange{10, 30}, range(true));
inline const auto warpNoiseDelay =
    ByText<OptionalRange>::create(QStringLiteral("warp-noise-delay"), OptionalRange{10, 30}, range(true));
// Credentials of the second WARP entry; the builder combines them with the shared settings above
// into warp2.
inline const auto warp2WireguardConfig =
    PreferencesNotifier<QString>::create(PreferenceKeys::warp2WireguardConfig, QString(), text());
inline const auto warp2LicenseKey =
    PreferencesNotifier<QString>::create(PreferenceKeys::warp2LicenseKey, QString(), text());
inline const auto warp2AccountId =
    PreferencesNotifier<QString>::create(QStringLiteral("warp2-account-id"), QString(), text());
inline const auto warp2AccessToken =
    PreferencesNotifier<QString>::create(PreferenceKeys::warp2AccessToken, QString(), text());

// The option record built from the current values of every preference
// above; rebuilt whenever any of them changes.
using SingboxConfigOptionsHolder = AsyncHolder<SingboxConfigOption>;
// Defined in the .cpp and only declared here, unlike the inline preferences. Its state can hold an
// error in place of the record, so readers check hasError() and hasValue() before they call
// value().
extern const Provider<SingboxConfigOptionsHolder> singboxConfigOptions;

}  // namespace qel::ConfigOptions
