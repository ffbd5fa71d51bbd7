/*
 * Supplies the codecs and validators that the option preferences are declared with, and assembles
 * the option record from their values. Stored data comes in through mapFrom and goes out through
 * mapTo, so the two must stay inverse for a value to survive storing. The builder watches each
 * preference it reads, which ties the record to later changes, and a failure while building
 * becomes an error state of the holder.
 */
#include "vpn_core/features/config_option/config_options.h"

#include "vpn_core/utils/validators.h"

namespace qel::ConfigOptions {

namespace {
// A compile-time constant, so the factories below can run while other units initialise their
// static preferences, whatever the order of initialisation.
constexpr auto kEngine = PreferencesLayer::Engine;

bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }
}  // namespace

QString defaultConnectionTestUrl() { return QStringLiteral(QEL_CONNECTIVITY_CHECK_URL); }

// One default-constructed rule, not an empty list.
QList<SingboxRule> defaultRules() { return {SingboxRule{}}; }

PreferencesEntryOptions<Region, QString> regionOptions()
{
    return {.mapFrom = [](const QString& text) {
                if (auto v = regionFromName(text))
                    return *v;
                // Throwing is how a codec rejects a text; the preference then reads as its
                // default.
                throw QelError(QStringLiteral("no Region named ") + text);
            },
            .mapTo = [](const Region& v) { return enumName(v); },
            .layer = kEngine,
            .typeName = QStringLiteral("Region")};
}

PreferencesEntryOptions<LogLevel, QString> logLevelOptions()
{
    return {.mapFrom = [](const QString& text) {
                if (auto v = logLevelFromName(text))
                    return *v;
                throw QelError(QStringLiteral("no LogLevel named ") + text);
            },
            .mapTo = [](const LogLevel& v) { return enumName(v); },
            .layer = kEngine,
            .typeName = QStringLiteral("LogLevel")};
}

PreferencesEntryOptions<ServiceMode, QString> serviceModeOptions()
{
    return {.mapFrom = [](const QString& text) {
                // Goes through serviceModeFromKey() rather than a plain key lookup, so "vpn" gives
                // tun while "vpn-service" ends in the throw below.
                if (auto v = serviceModeFromKey(text))
                    return *v;
                throw QelError(QStringLiteral("no ServiceMode choice with key ") + text);
            },
            .mapTo = [](const ServiceMode& v) { return wireName(v); },
            .layer = kEngine,
            .typeName = QStringLiteral("ServiceMode")};
}

PreferencesEntryOptions<qint64> port()
{
    // isPort() judges text, so the number is formatted first.
    return {.validator = [](const qint64& v) { return isPort(QString::number(v)); }, .layer = kEngine};
}

PreferencesEntryOptions<QString> notBlank()
{
    return {.validator = [](const QString& v) { return !isBlank(v); }, .layer = kEngine};
}

PreferencesEntryOptions<QString> notBlankUrl()
{
    // The blank check runs first, so isUrl() is only asked about text that holds more than
    // whitespace.
    return {.validator = [](const QString& v) { return !isBlank(v) && isUrl(v); }, .layer = kEngine};
}

PreferencesEntryOptions<qint64> positive()
{
    return {.validator = [](const qint64& v) { return v > 0; }, .layer = kEngine};
}

PreferencesEntryOptions<qint64> plain() { return {.layer = kEngine}; }
PreferencesEntryOptions<bool> flag() { return {.layer = kEngine}; }
PreferencesEntryOptions<QString> text() { return {.layer = kEngine}; }

PreferencesEntryOptions<OptionalRange, QString> range(bool allowEmpty)
{
    // allowEmpty is captured by value because the codec outlives this call. It affects parsing
    // only; format() does not depend on it.
    return {.mapFrom = [allowEmpty](const QString& text) { return OptionalRange::parse(text, allowEmpty); },
            .mapTo = [](const OptionalRange& r) { return r.format(); },
            .layer = kEngine,
            .typeName = QStringLiteral("OptionalRange")};
}

PreferencesEntryOptions<Seconds, qint64> seconds()
{
    // Seconds counts milliseconds, while the stored number is whole seconds: a stored 600 becomes
    // 600000 ms, and writing that gives 600 again. duration_cast drops a fraction, so 1500 ms is
    // stored as 1 and reads back as 1000 ms.
    return {.mapFrom = [](const qint64& s) { return Seconds(s * 1000); },
            .mapTo = [](const Seconds& d) { return qint64(std::chrono::duration_cast<std::chrono::seconds>(d).count()); },
            .layer = kEngine,
            .typeName = QStringLiteral("Duration")};
}

PreferencesEntryOptions<QList<SingboxRule>, QString> rules()
{
    return {.mapFrom = [](const QString& text) {
                // Any element that cannot be read makes the whole list read as the default.
                const Json list = Json::parse(text.toStdString());
                if (!list.is_array())
                    throw QelError(QStringLiteral("stored rules are not a JSON array"));
                QList<SingboxRule> rules;
                // Order is kept here and in mapTo, and an empty array gives an empty list, not
                // defaultRules().
                for (const Json& element : list)
                    rules.push_back(SingboxRule::fromJson(element));
                return rules;
            },
            .mapTo = [](const QList<SingboxRule>& rules) {
                Json list = Json::array();
                for (const auto& rule : rules)
                    list.push_back(rule.toJson());
                return QString::fromStdString(list.dump());
            },
            .layer = kEngine,
            .typeName = QStringLiteral("List<SingboxRule>")};
}

namespace {

SingboxConfigOption build(Ref& ref)
{
    // Each read goes through watch(), which ties the record to the preference; a value fetched
    // without it would leave the record stale after a change.
    const auto get = [&ref](const auto& preference) { return ref.watch(preference)->state(); };
    const ServiceMode mode = get(serviceMode);

    // Settings common to both WARP entries are filled once; the credentials are added per copy
    // below.
    SingboxWarpOption warpShared;
    warpShared.enable = get(enableWarp);
    warpShared.mode = get(warpDetourMode);
    warpShared.cleanIp = get(warpCleanIp);
    warpShared.cleanPort = get(warpPort);
    warpShared.noise = get(warpNoise);
    warpShared.noiseSize = get(warpNoiseSize);
    warpShared.noiseDelay = get(warpNoiseDelay);
    warpShared.noiseMode = get(warpNoiseMode);

    SingboxConfigOption o;
    o.region = enumName(get(region));
    o.blockAds = get(blockAds);
    o.executeConfigAsIs = false;
    o.logLevel = get(logLevel);
    o.resolveDestination = get(resolveDestination);
    o.ipv6Mode = get(ipv6Mode);
    o.remoteDnsAddress = get(remoteDnsAddress);
    o.remoteDnsDomainStrategy = get(remoteDnsDomainStrategy);
    o.directDnsAddress = get(directDnsAddress);
    o.directDnsDomainStrategy = get(directDnsDomainStrategy);
    o.mixedPort = get(mixedPort);
    o.tproxyPort = get(tproxyPort);
    o.localDnsPort = get(localDnsPort);
    o.tunImplementation = get(tunImplementation);
    o.mtu = get(mtu);
    o.strictRoute = get(strictRoute);
    o.connectionTestUrl = get(connectionTestUrl);
    o.urlTestInterval = get(urlTestInterval);
    o.enableClashApi = get(enableClashApi);
    o.clashApiPort = get(clashApiPort);
    // At most one of these three flags is true; for ServiceMode::proxy all three are false.
    o.enableTun = mode == ServiceMode::tun;
    o.enableTunService = mode == ServiceMode::tunService;
    o.setSystemProxy = mode == ServiceMode::systemProxy;
    o.bypassLan = get(bypassLan);
    o.allowConnectionFromLan = get(allowConnectionFromLan);
    o.enableFakeDns = get(enableFakeDns);
    o.enableDnsRouting = get(enableDnsRouting);
    o.independentDnsCache = get(independentDnsCache);
    o.rules = get(singboxRules);
    // Positional initialisers: the order must match the members of the struct. Swapping two
    // neighbours of the same type, such as enableMux and muxPadding, would still compile.
    o.mux = SingboxMuxOption{get(enableMux), get(muxPadding), get(muxMaxStreams), get(muxProtocol)};
    o.tlsTricks = SingboxTlsTricks{get(enableTlsFragment),     get(tlsFragmentSize),  get(tlsFragmentSleep),
                                   get(enableTlsMixedSniCase), get(enableTlsPadding), get(tlsPaddingSize)};
    o.warp = warpShared.copyWith([&](SingboxWarpOption& w) {
        w.wireguardConfig = get(warpWireguardConfig);
        w.licenseKey = get(warpLicenseKey);
        w.accountId = get(warpAccountId);
        w.accessToken = get(warpAccessToken);
    });
    // A credential field added to the option has to be set in both lambdas, or one entry keeps its
    // default.
    o.warp2 = warpShared.copyWith([&](SingboxWarpOption& w) {
        w.wireguardConfig = get(warp2WireguardConfig);
        w.licenseKey = get(warp2LicenseKey);
        w.accountId = get(warp2AccountId);
        w.accessToken = get(warp2AccessToken);
    });
    return o;
}

}  // namespace

const Provider<SingboxConfigOptionsHolder> singboxConfigOptions(
    QStringLiteral("singboxConfigOptions"), [](Ref& ref) -> SingboxConfigOptionsHolder* {
        auto* holder = new SingboxConfigOptionsHolder();
        // A failure is kept in the holder's state, where the repository looks for it, instead of
        // leaving the factory as an exception.
        try {
            holder->setState(AsyncValue<SingboxConfigOption>::data(build(ref)));
        } catch (...) {
            holder->setState(AsyncValue<SingboxConfigOption>::error(currentErrorInfo()));
        }
        return holder;
    });

}  // namespace qel::ConfigOptions
