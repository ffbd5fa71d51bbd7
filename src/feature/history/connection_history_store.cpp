/*
 * Keeps the connection history as a capped list, newest first, and saves it as one JSON text in
 * the preferences under a key for each account. Construction loads the text, or takes over the
 * shared one if the account has none; add() then changes the list in memory, announces it and
 * writes the whole list again. Text that cannot be read as a list is held back and stored under a
 * key of its own before the first write replaces it.
 */
#include "feature/history/connection_history_store.h"

#include "foundation/logger/logger.h"
#include "foundation/preferences/api_config.h"
#include "foundation/preferences/general_preferences.h"
#include "foundation/preferences/preferences_provider.h"

#include <QPointer>

namespace qel {

namespace {

const Logger& log()
{
    return Logger::named(QStringLiteral("ConnectionHistoryStore"));
}

}  // namespace

QString ConnectionHistoryStore::key() { return ApiConfig::key(QStringLiteral("connection_history")); }
// Without a user id, or with an empty one, this is the shared key. An id of "42" makes the name
// "connection_history.42" before ApiConfig::key() is applied.
QString ConnectionHistoryStore::key(const std::optional<QString>& userId)
{
    if (!userId || userId->isEmpty())
        return key();
    return ApiConfig::key(QStringLiteral("connection_history.") + *userId);
}

QString ConnectionHistoryStore::unreadableKey() { return ApiConfig::key(QStringLiteral("connection_history.unreadable")); }

// Throws only when the text as a whole is no JSON list; a bad element is counted and passed over.
// With a limit of 2, a list of good, bad, good, good yields two records and one skipped, as
// reading stops before the fourth.
QList<ConnectionRecord> ConnectionHistoryStore::decode(const QString& text, int* skipped, int limit)
{
    api::Json list;
    try {
        list = api::Json::parse(text.toStdString());
    } catch (const std::exception& e) {
        throw QelError(QStringLiteral("history is not JSON: ") + QString::fromUtf8(e.what()));
    }
    if (!list.is_array())
        throw QelError(QStringLiteral("history is not a JSON list"));
    QList<ConnectionRecord> records;
    int bad = 0;
    for (const api::Json& element : list) {
        // A longer list than the cap (written by hand or by an older build)
        // costs no more than the cap once read.
        if (records.size() >= limit)
            break;
        try {
            records.append(ConnectionRecord::fromJson(element));
        } catch (...) {
            ++bad;
        }
    }
    if (skipped)
        *skipped = bad;
    return records;
}

QString ConnectionHistoryStore::encode(const QList<ConnectionRecord>& records)
{
    api::Json list = api::Json::array();
    for (const auto& r : records)
        list.push_back(r.toJson());
    return QString::fromStdString(list.dump());
}

// The account's own text; while it has none, the shared history of
// before, which is copied to the account and then removed from the shared
// key, so no record is lost and no other account sees it.
std::optional<QString> ConnectionHistoryStore::readOwnText()
{
    std::optional<QString> own = m_store->getString(m_key);
    // Text that is present but empty still counts as the account's own. Where m_key is the shared
    // key itself there is nothing to take over.
    if (own || m_key == key())
        return own;
    std::optional<QString> shared = m_store->getString(key());
    if (!shared)
        return std::nullopt;
    log().info(QStringLiteral("the shared history now belongs to the signed-in account"));
    const PreferencesStorePtr store = m_store;
    const QString ownKey = m_key;
    const QString text = *shared;
    // The values are passed as parameters, which a coroutine copies into its frame; captures would
    // die with the lambda object at the end of this statement. The shared text is removed only
    // after the copy was stored, so a failed write leaves it in place. The caller gets the text
    // without waiting for either.
    [](PreferencesStorePtr store, QString ownKey, QString text) -> QCoro::Task<void> {
        if (co_await store->setString(ownKey, text))
            co_await store->remove(key());
    }(store, ownKey, text);
    return shared;
}

ConnectionHistoryStore::ConnectionHistoryStore(PreferencesStorePtr store, std::optional<QString> userId)
    : m_store(std::move(store)), m_key(key(userId))
{
    if (!m_store)
        return;
    std::optional<QString> text;
    try {
        text = readOwnText();
    } catch (const std::exception& e) {
        log().warning(QStringLiteral("history has another kind of value"), QString::fromUtf8(e.what()));
        return;
    }
    if (!text || text->isEmpty())
        return;
    try {
        int skipped = 0;
        m_records = decode(*text, &skipped);
        if (skipped > 0)
            log().warning(QStringLiteral("skipped %1 unreadable history records").arg(skipped));
    } catch (const QelError& e) {
        log().warning(QStringLiteral("history cannot be read; kept aside at the next write"), e.message());
        // The list stays empty, but the raw text is remembered so that add() can save it first.
        m_unreadable = *text;
    }
}

QCoro::Task<void> ConnectionHistoryStore::add(ConnectionRecord record)
{
    QPointer<ConnectionHistoryStore> self(this);
    m_records.prepend(std::move(record));
    if (m_records.size() > kMaxRecords)
        m_records.resize(kMaxRecords);
    // Sent before anything is written, so listeners need not wait for the storage.
    emit changed();
    if (!m_store)
        co_return;
    const PreferencesStorePtr store = m_store;
    // Store, text and key are taken as local copies before the first wait, so the write can finish
    // even if this object is destroyed meanwhile.
    const QString text = encode(m_records);
    const QString ownKey = m_key;
    if (m_unreadable) {
        const QString kept = *m_unreadable;
        const bool keptAside = co_await store->setString(unreadableKey(), kept);
        if (!keptAside)
            co_return;  // never overwrite what could not be kept
        // Once kept aside, the old text need not be written again by later calls.
        if (self)
            self->m_unreadable.reset();
    }
    co_await store->setString(ownKey, text);
}

QCoro::Task<void> ConnectionHistoryStore::addTo(PreferencesStorePtr store, std::optional<QString> userId,
                                                ConnectionRecord record)
{
    // Loads the account's stored records first, so the new one joins them. The temporary store
    // lives in the coroutine's frame, and awaiting add() keeps it alive until the write is done.
    ConnectionHistoryStore history(std::move(store), std::move(userId));
    co_await history.add(std::move(record));
}

const Provider<ConnectionHistoryStore> connectionHistoryProvider(
    QStringLiteral("connectionHistoryProvider"), [](Ref& ref) {
        auto* prefs = ref.watch(sharedPreferencesProvider);
        const auto& s = prefs->state();
        // Until the preferences have loaded the store is null, which gives an empty history that
        // lives in memory only.
        PreferencesStorePtr store = s.kind() == AsyncValue<PreferencesStorePtr>::Kind::Data ? s.value() : nullptr;
        std::optional<QString> userId;
        if (store)
            userId = ref.watch(Preferences::userId)->value();
        return new ConnectionHistoryStore(std::move(store), std::move(userId));
    });

}  // namespace qel

#include "moc_connection_history_store.cpp"
