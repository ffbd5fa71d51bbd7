/*
 * Opens one SQLite connection on demand and runs statements through it. A public statement goes
 * through execute(), which calls ensureOpen() and then run(); opening checks the file, reads its
 * version and migrates it. Damage found by run() sets a flag that the next ensureOpen() outside a
 * transaction acts on. Writes report their table to notifyUpdate(), which holds the names back
 * while a transaction runs. Qt ties a connection to the thread that made it, and the members have
 * no lock, so an instance must stay on one thread.
 */
#include "vpn_core/core/database/app_database.h"

#include "foundation/logger/logger.h"
#include "foundation/utils/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <atomic>

namespace qel {

namespace {

const Logger& log() { return Logger::named(QStringLiteral("AppDatabase")); }

QString nextConnectionName()
{
    // Qt keeps connections in a process-wide list by name, and adding a name twice replaces the
    // first, so each instance counts up: "qel-app-database-1", then "qel-app-database-2".
    static std::atomic<quint64> counter{0};
    return QStringLiteral("qel-app-database-%1").arg(++counter);
}

QString describe(const QString& table, const IntegrityProblems& problems)
{
    QStringList parts;
    for (const auto& [column, message] : problems)
        parts << column + QStringLiteral(": ") + message;
    return QStringLiteral("Invalid data for \"%1\": %2").arg(table, parts.join(QStringLiteral("; ")));
}

// SQLite's primary result codes for a file that is damaged or is no
// database at all; the driver gives the code as text, extended or not.
bool isDamage(const QSqlError& error)
{
    bool ok = false;
    // The low byte is the primary code: the extended code 267 gives 267 & 0xff = 11 and matches as
    // well. Text that is no number leaves ok false and counts as no damage.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (code == 11 || code == 26);
}

// A statement failed because the file is damaged.
class DamagedFileError : public QelError {
public:
    using QelError::QelError;
};

}  // namespace

InvalidDataError::InvalidDataError(const QString& table, const IntegrityProblems& problems)
    : QelError(describe(table, problems)), m_problems(problems)
{
}

AppDatabase::AppDatabase(std::function<QString()> directory)
    : m_directory(std::move(directory)), m_connectionName(nextConnectionName())
{
}

AppDatabase::AppDatabase(const QString& directory) : AppDatabase(std::function<QString()>([directory] { return directory; }))
{
}

AppDatabase::~AppDatabase() { close(); }

void AppDatabase::close()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            // The handle must be gone before removeDatabase(), which otherwise warns that the
            // connection is still in use; the inner block ends its life in time.
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_open = false;
    m_transactionDepth = 0;
    m_pendingUpdates.clear();
}

void AppDatabase::ensureOpen()
{
    // Inside a transaction the damaged connection stays, so that the rest of the body cannot run
    // on a fresh file without its BEGIN.
    if (m_open && m_damaged && m_transactionDepth == 0)
        close();
    if (m_open)
        return;
    // Cleared before the move: if moveAside() throws, the next statement opens the file again and
    // lets the checks decide.
    const bool damaged = std::exchange(m_damaged, false);
    try {
        const QString path = QDir(m_directory()).filePath(QString::fromLatin1(kFileName));
        if (damaged)
            moveAside(path);
        try {
            openFile(path);
        } catch (const DamagedFileError& e) {
            log().error(QStringLiteral("the database file is damaged; it is moved aside and made anew"), e.message());
            close();
            // run() may have set the flag during the failed open; left on, it would make the next
            // statement move the new file aside.
            m_damaged = false;
            moveAside(path);
            openFile(path);
        }
    } catch (const QelError& e) {
        // Not remembered: the next statement tries again (a lock another
        // program held may be gone by then).
        log().error(QStringLiteral("cannot open the database"), e.message(), e.stackTrace());
        close();
        throw;
    }
}

void AppDatabase::openFile(const QString& path)
{
    // A file that is no database at all is known by its first bytes, and
    // is set aside before SQLite reads it: SQLite would play a journal
    // beside it back into it, or remove that journal.
    {
        QFile file(path);
        // A missing or empty file passes, as SQLite makes a new database of it; its version then
        // reads 0 and migrate() creates the tables.
        if (file.exists() && file.size() > 0) {
            if (!file.open(QIODevice::ReadOnly))
                throw QelError(QStringLiteral("cannot read the database: ") + file.errorString());
            // The 16 bytes are the 15 characters and the closing zero byte. A shorter file gives
            // fewer bytes and so counts as damaged too.
            if (file.read(16) != QByteArray("SQLite format 3", 16))
                throw DamagedFileError(QStringLiteral("the file is no SQLite database"));
        }
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    if (!db.open())
        throw QelError(QStringLiteral("cannot open the database: ") + db.lastError().text());
    m_open = true;
    // The whole file is read once: a damaged page found now costs nothing,
    // found later it fails a connect. The file is small.
    {
        QSqlQuery check = run(QStringLiteral("PRAGMA quick_check"), {});
        const QString verdict = check.next() ? check.value(0).toString() : QString();
        if (verdict != u"ok")
            throw DamagedFileError(QStringLiteral("integrity check: ") + verdict);
    }
    QSqlQuery q = run(QStringLiteral("PRAGMA user_version"), {});
    const int version = q.next() ? q.value(0).toInt() : 0;
    // Ends the read, since SQLite refuses to drop a table while a statement is still reading, and
    // migrate() may do that.
    q.finish();
    if (version > kSchemaVersion) {
        // Written by a newer client: leave every byte as it is.
        throw QelError(QStringLiteral("the database has schema version %1, newer than this client's version %2; "
                                      "it is left unchanged")
                           .arg(version)
                           .arg(kSchemaVersion));
    }
    if (version != kSchemaVersion)
        migrate(version);
}

void AppDatabase::moveAside(const QString& path)
{
    const QString stamp = Clock::instance().now().toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QDir dir = QFileInfo(path).dir();
    QString target = dir.filePath(QString::fromLatin1(kDamagedPrefix) + stamp);
    // The stamp has whole seconds, so a second move within one second gets "-2" at the end, a
    // third "-3", and the earlier copy keeps its name.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = dir.filePath(QString::fromLatin1(kDamagedPrefix) + stamp + u'-' + QString::number(n));
    // Its journals go with it: a journal left behind would be played back
    // into the new file.
    for (const QString suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (!QFileInfo::exists(path + suffix))
            continue;
        if (!QFile::rename(path + suffix, target + suffix))
            throw QelError(QStringLiteral("the damaged database %1 cannot be moved aside").arg(path + suffix));
    }
    log().warning(QStringLiteral("the damaged database is kept as ") + target);
}

void AppDatabase::migrate(int from)
{
    // One transaction for the whole migration: a failing step leaves the
    // file at its old version with its old contents.
    run(QStringLiteral("BEGIN IMMEDIATE"), {});
    try {
        if (from == 0) {
            run(ProfileEntriesTable::createStatement(), {});
            run(GeoAssetEntriesTable::createStatement(), {});
            prePopulateGeoAssets();
            run(QStringLiteral("pragma user_version = %1").arg(kSchemaVersion), {});
        } else {
            // From version 1 this runs step 1, writes 2, runs step 2, writes 3. The user version
            // is part of the transaction, so a rollback undoes it too.
            for (int version = from; version < kSchemaVersion; ++version) {
                runStep(version);
                run(QStringLiteral("pragma user_version = %1").arg(version + 1), {});
            }
        }
        run(QStringLiteral("COMMIT"), {});
    } catch (...) {
        // Sent past run(), so a failing ROLLBACK cannot throw in place of the error being handled.
        QSqlQuery(QSqlDatabase::database(m_connectionName, false)).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// Takes the schema one version up from the given one; migrate() calls it inside its transaction.
// Raising kSchemaVersion needs a case for the previous version here, or older files end in the
// throw and stay as they were.
void AppDatabase::runStep(int from)
{
    switch (from) {
    case 1:
        rebuildProfileEntriesWithType();
        return;
    case 2:
        run(GeoAssetEntriesTable::createStatement(), {});
        prePopulateGeoAssets();
        return;
    default:
        throw QelError(QStringLiteral("Unknown migration from %1").arg(from));
    }
}

void AppDatabase::rebuildProfileEntriesWithType()
{
    // The version-1 table lacks "type"; every earlier profile was remote.
    QStringList columns = ProfileEntriesTable::columnNames();
    QStringList source = columns;
    // Both lists keep the same order, so each value lands in its own column while the literal
    // 'remote' fills "type" in each row.
    source[columns.indexOf(QStringLiteral("type"))] = QStringLiteral("'remote'");
    const QString newTable = QStringLiteral("\"profile_entries_rebuild\"");
    // Relies on createStatement() writing the name with these quotes; without a match the new
    // table would not exist for the INSERT.
    run(ProfileEntriesTable::createStatement().replace(QStringLiteral("\"profile_entries\""), newTable), {});
    run(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM \"profile_entries\"")
            .arg(newTable, columns.join(QStringLiteral(", ")), source.join(QStringLiteral(", "))),
        {});
    run(QStringLiteral("DROP TABLE \"profile_entries\""), {});
    run(QStringLiteral("ALTER TABLE %1 RENAME TO \"profile_entries\"").arg(newTable), {});
}

void AppDatabase::prePopulateGeoAssets()
{
    // There are no default geo assets; the table starts empty.
    log().debug(QStringLiteral("populating default geo assets"));
}

// Works on the connection as it stands and does not open it, which lets openFile() and migrate()
// use it halfway through opening. Bindings fill the ? marks in order.
QSqlQuery AppDatabase::run(const QString& sql, const QVariantList& bindings)
{
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (!q.prepare(sql)) {
        const QString message = QStringLiteral("cannot prepare statement: ") + q.lastError().text();
        if (isDamage(q.lastError())) {
            m_damaged = true;
            throw DamagedFileError(message);
        }
        throw QelError(message);
    }
    for (const QVariant& b : bindings)
        q.addBindValue(b);
    if (!q.exec()) {
        const QString message = QStringLiteral("statement failed: ") + q.lastError().text();
        if (isDamage(q.lastError())) {
            m_damaged = true;
            throw DamagedFileError(message);
        }
        throw QelError(message);
    }
    return q;
}

QSqlQuery AppDatabase::execute(const QString& sql, const QVariantList& bindings)
{
    ensureOpen();
    return run(sql, bindings);
}

int AppDatabase::userVersion()
{
    QSqlQuery q = execute(QStringLiteral("PRAGMA user_version"));
    return q.next() ? q.value(0).toInt() : 0;
}

void AppDatabase::throwIfInvalid(const IntegrityProblems& problems)
{
    if (!problems.isEmpty())
        throw InvalidDataError(ProfileEntriesTable::name(), problems);
}

void AppDatabase::insertProfileEntry(const ProfileEntriesCompanion& values)
{
    throwIfInvalid(profileEntries.validateIntegrity(values, true));
    const SqlColumns columns = values.toColumns();
    QStringList names, marks;
    QVariantList bindings;
    for (const auto& [name, value] : columns) {
        names << u'"' + name + u'"';
        marks << QStringLiteral("?");
        bindings << value;
    }
    execute(QStringLiteral("INSERT INTO \"profile_entries\" (%1) VALUES (%2)")
                .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            bindings);
    notifyUpdate(ProfileEntriesTable::name());
}

int AppDatabase::updateProfileEntries(const ProfileEntriesCompanion& values, const QString& where,
                                      const QVariantList& whereBindings)
{
    throwIfInvalid(profileEntries.validateIntegrity(values, false));
    const SqlColumns columns = values.toColumns();
    // With no column present the SET list would be empty and the SQL malformed, so nothing is run
    // or opened.
    if (columns.isEmpty())
        return 0;
    QStringList assignments;
    QVariantList bindings;
    for (const auto& [name, value] : columns) {
        assignments << u'"' + name + QStringLiteral("\" = ?");
        bindings << value;
    }
    QString sql = QStringLiteral("UPDATE \"profile_entries\" SET ") + assignments.join(QStringLiteral(", "));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    // The SET values come before the WHERE values, as their marks do in the text. An empty
    // condition updates every row.
    const int changed = execute(sql, bindings + whereBindings).numRowsAffected();
    if (changed > 0)
        notifyUpdate(ProfileEntriesTable::name());
    return changed;
}

int AppDatabase::deleteFrom(const QString& table, const QString& where, const QVariantList& whereBindings)
{
    QString sql = QStringLiteral("DELETE FROM \"%1\"").arg(table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    const int changed = execute(sql, whereBindings).numRowsAffected();
    if (changed > 0)
        notifyUpdate(table);
    return changed;
}

void AppDatabase::transaction(const std::function<void()>& body)
{
    // There is no savepoint: if the outer body catches a throw from a nested one, the nested
    // writes made before it are still committed with the rest.
    if (m_transactionDepth > 0) {
        body();
        return;
    }
    execute(QStringLiteral("BEGIN IMMEDIATE"));
    ++m_transactionDepth;
    try {
        body();
        run(QStringLiteral("COMMIT"), {});
    } catch (...) {
        --m_transactionDepth;
        m_pendingUpdates.clear();
        QSqlQuery(QSqlDatabase::database(m_connectionName, false)).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    --m_transactionDepth;
    // The depth is back at 0 and the set is emptied before watchers are told, so a listener may
    // write or start a transaction of its own. A table written several times is announced once.
    const QSet<QString> changed = std::exchange(m_pendingUpdates, {});
    for (const QString& table : changed)
        m_updates.add(table);
}

void AppDatabase::notifyUpdate(const QString& table)
{
    if (m_transactionDepth > 0)
        m_pendingUpdates.insert(table);
    else
        m_updates.add(table);
}

}  // namespace qel
