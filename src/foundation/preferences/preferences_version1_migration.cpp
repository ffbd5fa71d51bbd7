/*
 * Converts stored preferences one awaited store call at a time. Old values go through a reader
 * that skips wrong kinds, then through the text mappers, and back through helpers that turn the
 * store's false answer into a QelError. Such an error ends the run there, with the earlier changes
 * already saved. Values already converted come through another run unchanged, since the mappers
 * accept their own results and moved keys are no longer found.
 */
#include "foundation/preferences/preferences_version1_migration.h"

#include "foundation/logger/logger.h"

namespace qel {

namespace {

const Logger& migrationLog()
{
    return Logger::named(QStringLiteral("PreferencesVersion1Migration"));
}

// The stored value under key when it is of kind X; a value of another kind
// counts as absent (so one odd value does not block every later start).
template <class X>
std::optional<X> readOld(const PreferencesStore& store, const QString& key)
{
    auto value = store.get(key);
    if (!value)
        return std::nullopt;
    // Another kind makes the typed read throw. If "localDns-port" holds a text, for example, the
    // port step logs a warning, skips its move and leaves the old entry where it is.
    try {
        return preferenceValueAs<X>(*value);
    } catch (...) {
        const ErrorInfo e = currentErrorInfo();
        migrationLog().warning(QStringLiteral("ignoring [%1]: %2").arg(key, e.error), e.error, e.stackTrace);
        return std::nullopt;
    }
}

// Key and value are taken by value so that they live in this coroutine's frame: set takes the key
// by reference and may suspend before it answers.
QCoro::Task<void> write(PreferencesStorePtr store, QString key, PreferenceValue value)
{
    if (!co_await store->set(key, std::move(value)))
        throw QelError(QStringLiteral("cannot write [%1]").arg(key));
}

QCoro::Task<void> remove(PreferencesStorePtr store, QString key)
{
    if (!co_await store->remove(key))
        throw QelError(QStringLiteral("cannot remove [%1]").arg(key));
}

const QStringList& currentStrategyTexts()
{
    static const QStringList texts{QStringLiteral("ipv4_only"), QStringLiteral("prefer_ipv4"),
                                   QStringLiteral("ipv6_only"), QStringLiteral("prefer_ipv6")};
    return texts;
}

}  // namespace

QString PreferencesVersion1Migration::serviceModeMapper(const QString& text)
{
    if (text == QStringLiteral("proxy") || text == QStringLiteral("system-proxy") || text == QStringLiteral("vpn"))
        return text;
    if (text == QStringLiteral("tun"))
        return QStringLiteral("vpn");
    // The comparisons are case-sensitive, so "VPN" ends here just as an unknown text does.
    return QStringLiteral("system-proxy");
}

QString PreferencesVersion1Migration::ipv6Mapper(const QString& text)
{
    // "prefer_ipv6" is a current text too and stays as it is.
    if (currentStrategyTexts().contains(text))
        return text;
    if (text == QStringLiteral("disable"))
        return QStringLiteral("ipv4_only");
    if (text == QStringLiteral("enable"))
        return QStringLiteral("prefer_ipv4");
    if (text == QStringLiteral("prefer"))
        return QStringLiteral("prefer_ipv6");
    if (text == QStringLiteral("only"))
        return QStringLiteral("ipv6_only");
    // An unknown text gets the same result as "disable".
    return QStringLiteral("ipv4_only");
}

QString PreferencesVersion1Migration::domainStrategyMapper(const QString& text)
{
    if (currentStrategyTexts().contains(text))
        return text;
    if (text == QStringLiteral("preferIpv6"))
        return QStringLiteral("prefer_ipv6");
    if (text == QStringLiteral("preferIpv4"))
        return QStringLiteral("prefer_ipv4");
    if (text == QStringLiteral("ipv4Only"))
        return QStringLiteral("ipv4_only");
    if (text == QStringLiteral("ipv6Only"))
        return QStringLiteral("ipv6_only");
    return QString();  // "auto", the empty text and anything unknown
}

QCoro::Task<void> PreferencesVersion1Migration::migrate()
{
    // This share keeps the store alive across every suspension below.
    const PreferencesStorePtr store = m_store;

    // Rewritten in place, also when the text stays the same.
    const std::pair<QString, QString (*)(const QString&)> rewrites[] = {
        {QStringLiteral("service-mode"), &serviceModeMapper},
        {QStringLiteral("ipv6-mode"), &ipv6Mapper},
    };
    for (const auto& [key, mapper] : rewrites) {
        if (auto old = readOld<QString>(*store, key)) {
            const QString next = mapper(*old);
            migrationLog().debug(QStringLiteral("changing %1 from [%2] to [%3]").arg(key, *old, next));
            co_await write(store, key, next);
        }
    }

    const std::pair<QString, QString> strategyMoves[] = {
        {QStringLiteral("remote-domain-dns-strategy"), QStringLiteral("remote-dns-domain-strategy")},
        {QStringLiteral("direct-domain-dns-strategy"), QStringLiteral("direct-dns-domain-strategy")},
    };
    // A value already under the new key is overwritten, but only when the old key holds a text;
    // otherwise both keys stay as they are. For example, "preferIpv4" under
    // "remote-domain-dns-strategy" becomes "prefer_ipv4" under "remote-dns-domain-strategy".
    for (const auto& [from, to] : strategyMoves) {
        if (auto old = readOld<QString>(*store, from)) {
            const QString next = domainStrategyMapper(*old);
            migrationLog().debug(QStringLiteral("changing [%1] = [%2] to [%3] = [%4]").arg(from, *old, to, next));
            co_await remove(store, from);
            // Written even when the mapper gave an empty text, so after "auto" the new key exists
            // and holds that empty text.
            co_await write(store, to, next);
        }
    }

    const QString oldPort = QStringLiteral("localDns-port");
    if (auto port = readOld<qint64>(*store, oldPort)) {
        migrationLog().debug(QStringLiteral("changing [localDns-port] to [local-dns-port]"));
        co_await remove(store, oldPort);
        co_await write(store, QStringLiteral("local-dns-port"), *port);
    }

    // No check for presence is needed, as removing an absent key answers true; an exception here
    // means that a removal failed.
    for (const char* key : {"execute-config-as-is", "enable-tun", "set-system-proxy", "cron_profiles_update"})
        co_await remove(store, QString::fromLatin1(key));
}

}  // namespace qel
