#pragma once
// Direct access to a SQLite file beside the code under test: prepares files
// of older or newer schema versions and looks at what was really stored.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <atomic>
#include <stdexcept>

class RawSqlite {
public:
    explicit RawSqlite(const QString& file)
    {
        static std::atomic<int> counter{0};
        m_name = QStringLiteral("raw-sqlite-%1").arg(++counter);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
    }
    ~RawSqlite()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;

    // Runs one statement; answers the error text (empty on success).
    QString exec(const QString& sql, const QVariantList& bindings = {})
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.prepare(sql);
        for (const auto& b : bindings)
            q.addBindValue(b);
        return q.exec() ? QString() : q.lastError().text();
    }
    // Every row of a query, each as its column values.
    QList<QVariantList> rows(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        QList<QVariantList> out;
        if (!q.exec(sql))
            throw std::runtime_error(q.lastError().text().toStdString());
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            out << row;
        }
        return out;
    }
    QVariant scalar(const QString& sql)
    {
        const auto r = rows(sql);
        return r.isEmpty() ? QVariant() : r.first().value(0);
    }
    QStringList tables()
    {
        QStringList out;
        for (const auto& r : rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
            out << r.value(0).toString();
        return out;
    }

private:
    QString m_name;
};

// "profile_entries" as the first schema version had it (no type column).
inline QString profileEntriesVersion1()
{
    return QStringLiteral(
        "CREATE TABLE profile_entries (id TEXT NOT NULL, active INTEGER NOT NULL CHECK (active IN (0, 1)), "
        "name TEXT NOT NULL, url TEXT NULL, last_update INTEGER NOT NULL, update_interval INTEGER NULL, "
        "upload INTEGER NULL, download INTEGER NULL, total INTEGER NULL, expire INTEGER NULL, "
        "web_page_url TEXT NULL, support_url TEXT NULL, PRIMARY KEY (id))");
}
