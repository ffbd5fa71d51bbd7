#pragma once
// The local database "db.sqlite": one Qt SQL connection under a name of its
// own, opened by the first statement and brought to schema version 3 then.
// Statements bind every value; table and column names come from this code.
// Writes tell watched queries of their table once they are committed.
//
// The file holds only profiles the client makes again on the next connect,
// so it never stands in the way of connecting: a damaged file is moved
// aside (kept as "db.sqlite.corrupt-<time>") and a new one made, and an
// open that failed (a file another program holds locked) is tried again by
// the next statement.

#include "foundation/utils/result.h"
#include "foundation/utils/stream.h"
#include "vpn_core/core/database/geo_asset_entries_table.h"
#include "vpn_core/core/database/profile_entries_companion.h"
#include "vpn_core/core/database/profile_entries_table.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

namespace qel {

// A write refused by the integrity check; nothing was written.
class InvalidDataError : public QelError {
public:
    InvalidDataError(const QString& table, const IntegrityProblems& problems);
    const IntegrityProblems& problems() const { return m_problems; }

private:
    IntegrityProblems m_problems;
};

class AppDatabase {
public:
    static constexpr int kSchemaVersion = 3;
    static constexpr const char* kFileName = "db.sqlite";

    // directory answers the database directory; it is asked at the first
    // statement, and a throw there fails that statement.
    explicit AppDatabase(std::function<QString()> directory);
    explicit AppDatabase(const QString& directory);
    ~AppDatabase();
    AppDatabase(const AppDatabase&) = delete;
    AppDatabase& operator=(const AppDatabase&) = delete;

    const ProfileEntriesTable profileEntries{};
    const GeoAssetEntriesTable geoAssetEntries{};

    int schemaVersion() const { return kSchemaVersion; }
    QString connectionName() const { return m_connectionName; }

    // Runs one statement with bound values and answers the executed query.
    // Throws QelError when the database cannot be opened or the statement fails.
    QSqlQuery execute(const QString& sql, const QVariantList& bindings = {});

    // Every row of a query, read by mapRow.
    template <class T>
    std::vector<T> select(const QString& sql, const QVariantList& bindings,
                          const std::function<T(const QSqlRecord&)>& mapRow)
    {
        QSqlQuery q = execute(sql, bindings);
        std::vector<T> rows;
        while (q.next())
            rows.push_back(mapRow(q.record()));
        return rows;
    }

    // Checked writes of "profile_entries" (integrity check first).
    void insertProfileEntry(const ProfileEntriesCompanion& values);
    // Updates the rows matched by `where` (SQL over bound `whereBindings`).
    int updateProfileEntries(const ProfileEntriesCompanion& values, const QString& where,
                             const QVariantList& whereBindings);
    int deleteFrom(const QString& table, const QString& where, const QVariantList& whereBindings);

    // Runs body inside one transaction: committed when body returns,
    // rolled back when it throws (the throw is passed on). A nested call
    // joins the running transaction.
    void transaction(const std::function<void()>& body);
    bool inTransaction() const { return m_transactionDepth > 0; }

    // Tells watchers of table that it changed (after the commit, if any).
    void notifyUpdate(const QString& table);
    Stream<QString> tableUpdates() const { return m_updates.stream(); }

    // Runs query at listen time and again after every committed change of
    // table; a throw of query becomes an error of the stream.
    template <class T>
    Stream<T> watch(const QString& table, std::function<T()> query) const
    {
        const Stream<QString> updates = tableUpdates();
        return Stream<T>([updates, table, query](std::shared_ptr<StreamSink<T>> sink) -> std::function<void()> {
            std::weak_ptr<StreamSink<T>> weak = sink;
            auto run = [weak, query] {
                auto s = weak.lock();
                if (!s || !s->onData)
                    return;
                std::optional<T> value;
                try {
                    value.emplace(query());
                } catch (...) {
                    if (s->onError)
                        s->onError(currentErrorInfo());
                    return;
                }
                if (s->onData)
                    s->onData(*value);
            };
            auto sub = std::make_shared<Subscription>(updates.listen([run, table](const QString& changed) {
                if (changed == table)
                    run();
            }));
            run();
            return [sub] { sub->cancel(); };
        });
    }

    // The user version of the open file (opens it when needed).
    int userVersion();
    // Where a damaged file goes: "db.sqlite.corrupt-" and the time.
    static constexpr const char* kDamagedPrefix = "db.sqlite.corrupt-";
    // Closes the connection; a later statement opens it again.
    void close();

private:
    void ensureOpen();
    void openFile(const QString& path);
    // Moves the file and its journals aside; throws when it cannot.
    void moveAside(const QString& path);
    void migrate(int from);
    void runStep(int from);
    void rebuildProfileEntriesWithType();
    void prePopulateGeoAssets();
    QSqlQuery run(const QString& sql, const QVariantList& bindings);
    void throwIfInvalid(const IntegrityProblems& problems);

    std::function<QString()> m_directory;
    QString m_connectionName;
    bool m_open = false;
    // A statement found the open file damaged: the next statement outside
    // a transaction moves it aside.
    bool m_damaged = false;
    int m_transactionDepth = 0;
    QSet<QString> m_pendingUpdates;
    StreamController<QString> m_updates;
};

}  // namespace qel
