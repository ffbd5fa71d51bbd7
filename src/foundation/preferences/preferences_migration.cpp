/*
 * Reads the stored version, then runs the steps from there up to kCurrentVersion, recording
 * progress after each one. An exception from a step or a refused version write ends the run and
 * reaches the caller.
 */
#include "foundation/preferences/preferences_migration.h"

#include "foundation/logger/logger.h"
#include "foundation/preferences/preference_keys.h"
#include "foundation/preferences/preferences_version1_migration.h"
#include "foundation/utils/clock.h"

namespace qel {

PreferencesMigration::PreferencesMigration(PreferencesStorePtr store) : m_store(std::move(store))
{
    // The index is the version a step starts from, so the list needs kCurrentVersion entries in
    // ascending order.
    m_steps.push_back(std::make_unique<PreferencesVersion1Migration>(m_store));
}

QCoro::Task<void> PreferencesMigration::migrate()
{
    const Logger& log = Logger::named(QStringLiteral("PreferencesMigration"));
    const PreferencesStorePtr store = m_store;
    const QString versionKey = PreferenceKeys::preferencesVersion;

    qint64 version = 0;
    try {
        // An absent or unreadable version counts as 0, which runs every step.
        version = store->getInt(versionKey).value_or(0);
    } catch (...) {
        const ErrorInfo e = currentErrorInfo();
        log.warning(QStringLiteral("ignoring [%1]: %2").arg(versionKey, e.error), e.error, e.stackTrace);
    }
    // Never written by us; read as a store that was never migrated.
    version = std::max<qint64>(version, 0);

    if (version == kCurrentVersion) {
        log.debug(QStringLiteral("already using the latest version (v%1)").arg(kCurrentVersion));
        co_return;
    }
    Clock& clock = Clock::instance();
    const qint64 started = clock.elapsedMs();
    log.debug(QStringLiteral("migrating from v[%1] to v[%2]").arg(version).arg(kCurrentVersion));
    // A stored version above the current one, say 2 against 1, skips the loop and stays unchanged.
    for (qint64 i = version; i < kCurrentVersion; ++i) {
        log.debug(QStringLiteral("step [%1](v%2)").arg(i).arg(i + 1));
        co_await m_steps[std::size_t(i)]->migrate();
        // Written only after the step is done: a step that fails midway runs again at the next
        // migration.
        if (!co_await store->setInt(versionKey, i + 1))
            throw QelError(QStringLiteral("cannot write [%1]").arg(versionKey));
    }
    log.debug(QStringLiteral("migration took [%1]ms").arg(clock.elapsedMs() - started));
}

}  // namespace qel
