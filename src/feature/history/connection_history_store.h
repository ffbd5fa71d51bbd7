#pragma once
// The usage history: at most 200 records, newest first, kept as one JSON
// text preference per account. A record that cannot be read is skipped; a
// stored text that cannot be parsed at all is kept under a side key before
// the next write replaces it. The history once kept under one key for every
// account goes to the first account that reads it.

#include "foundation/preferences/preferences_store.h"
#include "foundation/providers/provider_container.h"
#include "feature/history/connection_record.h"

namespace qel {

class ConnectionHistoryStore : public Holder {
    Q_OBJECT
public:
    static constexpr int kMaxRecords = 200;
    // The key shared by every account before histories were kept apart;
    // also the history's key while nobody is signed in.
    static QString key();
    static QString key(const std::optional<QString>& userId);
    // Where an unparsable history text is kept.
    static QString unreadableKey();

    // store may be null while the preferences are not open; userId is the
    // signed-in account, none when signed out.
    explicit ConnectionHistoryStore(PreferencesStorePtr store, std::optional<QString> userId = std::nullopt);

    const QList<ConnectionRecord>& state() const { return m_records; }
    // Whether this is the history of that account (none: nobody signed in).
    bool belongsTo(const std::optional<QString>& userId) const { return m_key == key(userId); }
    // Puts record first (cutting to 200) at once; completes when written.
    QCoro::Task<void> add(ConnectionRecord record);
    // Adds a record to the stored history of an account that is not the
    // one signed in now.
    static QCoro::Task<void> addTo(PreferencesStorePtr store, std::optional<QString> userId, ConnectionRecord record);

    // The records of a stored text, the first `limit` readable ones at most;
    // malformed records are left out. Throws QelError when the text is not a
    // JSON list.
    static QList<ConnectionRecord> decode(const QString& text, int* skipped = nullptr, int limit = kMaxRecords);
    static QString encode(const QList<ConnectionRecord>& records);

private:
    std::optional<QString> readOwnText();

    PreferencesStorePtr m_store;
    QString m_key;
    QList<ConnectionRecord> m_records;
    std::optional<QString> m_unreadable;
};

// Created again (reading the list again) when the preferences store loads
// and when another account signs in.
extern const Provider<ConnectionHistoryStore> connectionHistoryProvider;

}  // namespace qel
