#include "feature/history/connection_history_store.h"

#include "foundation/logger/logger.h"
#include "foundation/preferences/api_config.h"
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
QString ConnectionHistoryStore::unreadableKey() { return ApiConfig::key(QStringLiteral("connection_history.unreadable")); }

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

ConnectionHistoryStore::ConnectionHistoryStore(PreferencesStorePtr store) : m_store(std::move(store))
{
    if (!m_store)
        return;
    std::optional<QString> text;
    try {
        text = m_store->getString(key());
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
        m_unreadable = *text;
    }
}

QCoro::Task<void> ConnectionHistoryStore::add(ConnectionRecord record)
{
    QPointer<ConnectionHistoryStore> self(this);
    m_records.prepend(std::move(record));
    if (m_records.size() > kMaxRecords)
        m_records.resize(kMaxRecords);
    emit changed();
    if (!m_store)
        co_return;
    const PreferencesStorePtr store = m_store;
    const QString text = encode(m_records);
    if (m_unreadable) {
        const QString kept = *m_unreadable;
        const bool keptAside = co_await store->setString(unreadableKey(), kept);
        if (!keptAside)
            co_return;  // never overwrite what could not be kept
        if (self)
            self->m_unreadable.reset();
    }
    co_await store->setString(key(), text);
}

const Provider<ConnectionHistoryStore> connectionHistoryProvider(
    QStringLiteral("connectionHistoryProvider"), [](Ref& ref) {
        auto* prefs = ref.watch(sharedPreferencesProvider);
        const auto& s = prefs->state();
        PreferencesStorePtr store = s.kind() == AsyncValue<PreferencesStorePtr>::Kind::Data ? s.value() : nullptr;
        return new ConnectionHistoryStore(std::move(store));
    });

}  // namespace qel

#include "moc_connection_history_store.cpp"
