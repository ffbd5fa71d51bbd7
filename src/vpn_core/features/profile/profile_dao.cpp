/*
 * Reads and writes profile rows and keeps at most one of them active. Writes run in a transaction,
 * so clearing the old active row and storing the new one succeed or fail together; lookups share
 * one single-row query.
 */
#include "vpn_core/features/profile/profile_dao.h"

#include "foundation/utils/clock.h"
#include "vpn_core/core/database/app_database.h"

namespace qel {

void ProfileDao::open() { m_db.userVersion(); }

// Call this inside the write's transaction and before the write itself: the empty condition clears
// the flag on every row, including the one about to be activated. An absent or false flag changes
// nothing.
void ProfileDao::clearActiveIfSet(const ProfileEntriesCompanion& values)
{
    if (!values.active.present() || !values.active.value())
        return;
    ProfileEntriesCompanion inactive;
    inactive.active = false;
    m_db.updateProfileEntries(inactive, {}, {});
}

void ProfileDao::insert(const ProfileEntriesCompanion& values)
{
    m_db.transaction([&] {
        clearActiveIfSet(values);
        m_db.insertProfileEntry(values);
    });
}

// With A active, a patch that activates B first clears both rows and then sets B.
void ProfileDao::edit(const QString& id, const ProfileEntriesCompanion& patch)
{
    m_db.transaction([&] {
        clearActiveIfSet(patch);
        ProfileEntriesCompanion values = patch;
        // Replaces any lastUpdate in the patch, so each edit stamps the current time.
        values.lastUpdate = Clock::instance().now();
        m_db.updateProfileEntries(values, QStringLiteral("\"id\" = ?"), {id});
    });
}

void ProfileDao::deleteById(const QString& id)
{
    m_db.transaction([&] { m_db.deleteFrom(ProfileEntriesTable::name(), QStringLiteral("\"id\" = ?"), {id}); });
}

// The condition is inserted into the SQL as text, so pass fixed text with placeholders and give
// values through bindings.
std::optional<ProfileEntry> ProfileDao::first(const QString& where, const QVariantList& bindings)
{
    AppDatabase& db = m_db;
    const auto rows = db.select<ProfileEntry>(
        QStringLiteral("SELECT * FROM \"profile_entries\" WHERE %1 LIMIT 1").arg(where), bindings,
        [&db](const QSqlRecord& r) { return db.profileEntries.map(r); });
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

std::optional<ProfileEntry> ProfileDao::getByName(const QString& name)
{
    return first(QStringLiteral("\"name\" = ?"), {name});
}

std::optional<ProfileEntry> ProfileDao::getByUrl(const QString& url)
{
    return first(QStringLiteral("\"url\" = ?"), {url});
}

std::optional<ProfileEntry> ProfileDao::getActive() { return first(QStringLiteral("\"active\" = 1"), {}); }

// The query captures this, so the object must outlive the stream.
Stream<std::optional<ProfileEntry>> ProfileDao::watchActiveProfile()
{
    return m_db.watch<std::optional<ProfileEntry>>(ProfileEntriesTable::name(),
                                                   [this] { return getActive(); });
}

}  // namespace qel
