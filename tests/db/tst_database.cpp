/*
 * Runs AppDatabase against real SQLite files, each test in its own temporary directory, and checks
 * both what the class reports and what lies on disk. RawSqlite is the second view of the same
 * db.sqlite: it plants old, odd or locked files before AppDatabase touches them and reads tables
 * back afterwards. Inner scopes set the order, since one side has to close its connection before
 * the other may rely on the file. An AppDatabase is constructed without error even on a file it
 * cannot use, so failures are expected from the first statement and not from the constructor.
 * Tests of unchanged files compare SHA-256 digests taken before and after.
 */
#include "db/raw_sqlite.h"
#include "vpn_core/core/database/app_database.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace qel;

namespace {

// The same columns as profileEntriesVersion1() plus "type" after "id". There is no geo asset table
// yet at this version, so the migration has to add it.
const QString kVersion2Profiles = QStringLiteral(
    "CREATE TABLE profile_entries (id TEXT NOT NULL, type TEXT NOT NULL, "
    "active INTEGER NOT NULL CHECK (active IN (0, 1)), name TEXT NOT NULL, url TEXT NULL, "
    "last_update INTEGER NOT NULL, update_interval INTEGER NULL, upload INTEGER NULL, download INTEGER NULL, "
    "total INTEGER NULL, expire INTEGER NULL, web_page_url TEXT NULL, support_url TEXT NULL, PRIMARY KEY (id))");

// A file that cannot be opened gives an empty array instead of the 32 bytes of a hash.
QByteArray digest(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A valid local profile with a fixed time, so tests differ only in what they pass. The name is not
// checked here: an empty one is refused later, by the insert, and several tests use that to
// provoke an InvalidDataError.
ProfileEntriesCompanion sampleRow(const QString& id, const QString& name, bool active = false)
{
    return ProfileEntriesCompanion::insert(id, ProfileType::local, active, name,
                                           QDateTime::fromSecsSinceEpoch(1'700'000'000));
}

}  // namespace

// Qt Test runs each private slot as a test. A slot with a "_data" partner runs once for each row
// that partner adds, and QFETCH picks the row's values by column name, so the names and types in
// both have to agree.
class DatabaseTest : public QObject {
    Q_OBJECT
private slots:
    void newDatabaseHasBothTablesAtVersion3()
    {
        QTemporaryDir dir;
        {
            AppDatabase db(dir.path());
            QCOMPARE(db.userVersion(), 3);
        }
        // Opened only after the scope above has closed the client's connection, so this reads what
        // was really written to the file.
        RawSqlite raw(dir.filePath("db.sqlite"));
        QCOMPARE(raw.tables(), (QStringList{"geo_asset_entries", "profile_entries"}));
        QStringList columns;
        for (const auto& r : raw.rows("PRAGMA table_info(profile_entries)"))
            columns << r.value(1).toString();
        // table_info lists columns in table order with the name at index 1, and the lists are
        // compared in order: a column moved in the table or in columnNames() fails here, not just
        // a missing one.
        QCOMPARE(columns, ProfileEntriesTable::columnNames());
        QCOMPARE(raw.scalar("SELECT count(*) FROM profile_entries").toInt(), 0);
        QCOMPARE(raw.scalar("SELECT count(*) FROM geo_asset_entries").toInt(), 0);
        // The geo asset table keeps one (name, provider) pair once.
        const QString insert = "INSERT INTO geo_asset_entries (id, type, active, name, provider_name) "
                               "VALUES (?, 'geoip', 1, 'cn', 'p')";
        // exec() answers the error text, so empty means the row was stored. The second insert
        // changes only the id, which shows that the refusal comes from the repeated pair and not
        // from a repeated key.
        QVERIFY(raw.exec(insert, {"a"}).isEmpty());
        QVERIFY(!raw.exec(insert, {"b"}).isEmpty());
    }

    void olderFilesMigrateKeepingRows_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("schema");
        QTest::newRow("version 1: gains type") << 1 << profileEntriesVersion1();
        QTest::newRow("version 2: gains geo assets") << 2 << kVersion2Profiles;
    }

    void olderFilesMigrateKeepingRows()
    {
        QFETCH(int, version);
        QFETCH(QString, schema);
        QTemporaryDir dir;
        const QString file = dir.filePath("db.sqlite");
        // Version 1 has no type column to fill, so the insert leaves it out. Version 2 gets the
        // literal 'remote' and not a placeholder, which keeps twelve bindings for both versions.
        const QString typeColumn = version == 1 ? QString() : QStringLiteral("type, ");
        const QString typeValue = version == 1 ? QString() : QStringLiteral("'remote', ");
        {
            RawSqlite raw(file);
            QCOMPARE(raw.exec(schema), QString());
            const QString insert = "INSERT INTO profile_entries (id, " + typeColumn +
                                   "active, name, url, last_update, update_interval, upload, download, total, expire, "
                                   "web_page_url, support_url) VALUES (?, " +
                                   typeValue + "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
            QCOMPARE(raw.exec(insert, {"p1", 1, "One", "https://a.example/sub?x=1", 1700000000, 3600, 10, 20, 300,
                                       1800000000, "https://a.example", QVariant()}),
                     QString());
            QCOMPARE(raw.exec(insert, {"p2", 0, "Two", QVariant(), 1700000100, QVariant(), QVariant(), QVariant(),
                                       QVariant(), QVariant(), QVariant(), "https://s.example"}),
                     QString());
            QCOMPARE(raw.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)), QString());
        }
        {
            AppDatabase db(dir.path());
            QCOMPARE(db.userVersion(), 3);
        }
        RawSqlite raw(file);
        QCOMPARE(raw.tables(), (QStringList{"geo_asset_entries", "profile_entries"}));
        QCOMPARE(raw.scalar("SELECT count(*) FROM geo_asset_entries").toInt(), 0);
        // Columns are named one by one so the indexes below hold whatever order the migrated table
        // has. Index 1 is the type and index 12 the support URL.
        const auto rows = raw.rows("SELECT id, type, active, name, url, last_update, update_interval, upload, download, "
                                   "total, expire, web_page_url, support_url FROM profile_entries ORDER BY id");
        QCOMPARE(rows.size(), 2);
        // The last expected value is copied from the row itself, so this line says nothing about
        // support_url; the next one checks that it is NULL. The "remote" is stored data for
        // version 2 but has to be supplied by the migration for version 1.
        QCOMPARE(rows[0], (QVariantList{"p1", "remote", 1, "One", "https://a.example/sub?x=1", 1700000000, 3600, 10, 20,
                                        300, 1800000000, "https://a.example"}) + QVariantList{rows[0].value(12)});
        QVERIFY(rows[0].value(12).isNull());
        QCOMPARE(rows[1].value(1).toString(), QStringLiteral("remote"));
        QCOMPARE(rows[1].value(3).toString(), QStringLiteral("Two"));
        QVERIFY(rows[1].value(4).isNull());
        QCOMPARE(rows[1].value(12).toString(), QStringLiteral("https://s.example"));
        // The rebuilt table keeps its constraints.
        QVERIFY(!raw.exec("UPDATE profile_entries SET active = 2").isEmpty());
        // The copied rows repeat the ids p1 and p2, so the primary key has to refuse them.
        QVERIFY(!raw.exec("INSERT INTO profile_entries SELECT * FROM profile_entries").isEmpty());
    }

    void unusableVersionsAreLeftUntouched_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("message");
        // One above the current version 3, so it is refused as newer. The -1 below is not newer,
        // and fails because no migration starts there.
        QTest::newRow("written by a newer client") << 4 << "schema version 4, newer than this client's version 3";
        QTest::newRow("no migration step") << -1 << "Unknown migration from -1";
    }

    void unusableVersionsAreLeftUntouched()
    {
        QFETCH(int, version);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = dir.filePath("db.sqlite");
        {
            RawSqlite raw(file);
            // A layout the client does not know: if it created, migrated or rebuilt anything
            // before checking the version, the digest or the file list would show it.
            QCOMPARE(raw.exec("CREATE TABLE profile_entries (id TEXT, future_column TEXT)"), QString());
            QCOMPARE(raw.exec("INSERT INTO profile_entries VALUES ('x', 'y')"), QString());
            QCOMPARE(raw.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)), QString());
        }
        const QByteArray before = digest(file);
        AppDatabase db(dir.path());
        // The second round shows that the refusal lasts: a failed open must not leave a
        // half-opened connection on which the next statement would run.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                db.execute("SELECT count(*) FROM profile_entries");
                QFAIL("the statement ran on an unusable database");
            } catch (const QelError& e) {
                QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            }
        }
        // The connection is closed before hashing, so the digest covers the file as the client
        // finally leaves it.
        db.close();
        QCOMPARE(digest(file), before);
        // No other file may appear either, neither a leftover journal nor a copy set aside as if
        // the file were damaged.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"db.sqlite"});
    }

    void refusedWritesLeaveNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty name") << 0 << "name: Must at least be 1 characters long.";
        QTest::newRow("missing required columns") << 1 << "active: This value was required";
        QTest::newRow("active 2 by plain SQL") << 2 << "CHECK constraint failed";
    }

    void refusedWritesLeaveNothing()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        AppDatabase db(dir.path());
        int notified = 0;
        auto sub = db.tableUpdates().listen([&](const QString&) { ++notified; });
        try {
            if (kind == 0) {
                db.insertProfileEntry(sampleRow("a", ""));
            } else if (kind == 1) {
                // Only id and name are set. The insert needs the other required columns too and
                // reports the missing "active".
                ProfileEntriesCompanion partial;
                partial.id = QStringLiteral("a");
                partial.name = QStringLiteral("n");
                db.insertProfileEntry(partial);
            } else {
                // Plain SQL goes past the checks made on a companion, so here the table's own
                // CHECK (0 or 1) is what refuses the 2.
                db.execute("INSERT INTO profile_entries (id, type, active, name, last_update) VALUES (?, ?, ?, ?, ?)",
                           {"a", "local", 2, "n", 1});
            }
            QFAIL("the write was accepted");
        } catch (const QelError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        // Also shows that the connection still works after a refused write. Listeners must not
        // have heard of a write that did not happen.
        auto q = db.execute("SELECT count(*) FROM profile_entries");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QCOMPARE(notified, 0);
    }

    void updateChecksOnlyPresentColumns()
    {
        QTemporaryDir dir;
        AppDatabase db(dir.path());
        db.insertProfileEntry(sampleRow("a", "first"));
        // Columns left unset are neither checked nor written. An insert with just a name would
        // fail for its missing columns, while this update passes and the type stays "local".
        ProfileEntriesCompanion rename;
        // Assigning an empty string still counts as setting the column, so the length rule applies
        // and the update throws before the row changes.
        rename.name = QString();
        QVERIFY_THROWS_EXCEPTION(InvalidDataError, db.updateProfileEntries(rename, "\"id\" = ?", {"a"}));
        rename.name = QStringLiteral("second");
        QCOMPARE(db.updateProfileEntries(rename, "\"id\" = ?", {"a"}), 1);
        auto q = db.execute("SELECT name, type FROM profile_entries");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("second"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("local"));
    }

    void timesAreStoredAsWholeSeconds()
    {
        QTemporaryDir dir;
        AppDatabase db(dir.path());
        // The 900 ms are there to be lost: the stored value has to be the second of 12:00:00, cut
        // off and not rounded up. In the same way 90'500 ms becomes 90 s, and an expiry at
        // 00:00:00.999 becomes 00:00:00.
        const QDateTime noon(QDate(2024, 5, 1), QTime(12, 0, 0, 900));
        ProfileEntriesCompanion row = ProfileEntriesCompanion::insert("a", ProfileType::remote, true, "n", noon);
        row.updateInterval = std::optional<TimeSpan>(TimeSpan::fromMilliseconds(90'500));
        row.expire = std::optional<QDateTime>(QDateTime(QDate(2030, 1, 1), QTime(0, 0, 0, 999)));
        row.url = std::optional<QString>("https://a.example");
        db.insertProfileEntry(row);

        // typeof() matters because an INTEGER column in SQLite still keeps a number with a
        // fraction as a real; it shows that a whole number was stored.
        auto raw = db.execute("SELECT last_update, update_interval, expire, typeof(last_update) FROM profile_entries");
        QVERIFY(raw.next());
        QCOMPARE(raw.value(0).toLongLong(), noon.toSecsSinceEpoch());
        QCOMPARE(raw.value(1).toLongLong(), 90);
        QCOMPARE(raw.value(2).toLongLong(), QDateTime(QDate(2030, 1, 1), QTime(0, 0)).toSecsSinceEpoch());
        QCOMPARE(raw.value(3).toString(), QStringLiteral("integer"));

        auto q = db.execute("SELECT * FROM profile_entries");
        QVERIFY(q.next());
        // Maps the stored row back to an entry: the time returns as local time without its
        // milliseconds, equal to 12:00:00 and not to the value first given.
        const ProfileEntry e = db.profileEntries.map(q.record());
        QCOMPARE(e.lastUpdate, QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0)));
        QCOMPARE(e.lastUpdate.timeSpec(), Qt::LocalTime);
        QCOMPARE(e.updateInterval, std::optional<TimeSpan>(TimeSpan::fromSeconds(90)));
        QCOMPARE(e.type, ProfileType::remote);
        QVERIFY(e.active);
    }

    void unreadableRowsFailTheQuery_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown type") << "SELECT * FROM profile_entries" << "unknown profile type \"bogus\"";
        // The same stored row, but the select replaces the bad type with 'local' so that mapping
        // gets past it and meets the NULL name.
        QTest::newRow("NULL in NOT NULL column")
            << "SELECT id, 'local' AS type, active, NULL AS name, url, last_update, update_interval, upload, download, total, "
               "expire, web_page_url, support_url FROM profile_entries"
            << "NULL in NOT NULL column name";
    }

    void unreadableRowsFailTheQuery()
    {
        QFETCH(QString, select);
        QFETCH(QString, message);
        QTemporaryDir dir;
        AppDatabase db(dir.path());
        // Written as plain SQL because a companion takes a ProfileType and could not carry
        // "bogus". The table has no rule on the type's text, so the row is stored.
        db.execute("INSERT INTO profile_entries (id, type, active, name, last_update) VALUES ('a', 'bogus', 0, 'n', 1)");
        auto q = db.execute(select);
        // The query itself succeeds; the error has to come from map(), where the column values
        // become an entry.
        QVERIFY(q.next());
        try {
            db.profileEntries.map(q.record());
            QFAIL("the row was read");
        } catch (const QelError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    void watchedQueryFollowsCommittedChanges()
    {
        QTemporaryDir dir;
        AppDatabase db(dir.path());
        // The watcher runs this again after each change to the table. The test also calls it
        // directly, to read the real count apart from what the watcher was told.
        auto count = [&db] {
            auto q = db.execute("SELECT count(*) FROM profile_entries");
            q.next();
            return q.value(0).toInt();
        };
        QList<int> seen;
        auto sub = db.watch<int>(ProfileEntriesTable::name(), count).listen([&](const int& n) { seen << n; });
        // The first value arrives during listen() itself, without an event loop; the later ones
        // likewise have arrived by the time each write returns.
        QCOMPARE(seen, QList<int>{0});

        db.insertProfileEntry(sampleRow("a", "one"));
        QCOMPARE(seen, (QList<int>{0, 1}));
        ProfileEntriesCompanion patch;
        patch.name = QStringLiteral("renamed");
        db.updateProfileEntries(patch, "\"id\" = ?", {"a"});
        // A rename leaves the count at 1, yet the watcher hears it again: results are not compared
        // with the one before.
        QCOMPARE(seen, (QList<int>{0, 1, 1}));
        db.deleteFrom(ProfileEntriesTable::name(), "\"id\" = ?", {"a"});
        QCOMPARE(seen, (QList<int>{0, 1, 1, 0}));

        // Inside a transaction the watcher hears once, after the commit.
        db.transaction([&] {
            db.insertProfileEntry(sampleRow("b", "two"));
            db.insertProfileEntry(sampleRow("c", "three"));
            // Both rows are inserted by now, but the watcher still has its four values. After the
            // commit it gets a single 2, with no 1 for the state between.
            QCOMPARE(seen.size(), 4);
        });
        QCOMPARE(seen, (QList<int>{0, 1, 1, 0, 2}));

        // A rolled-back transaction changes nothing and tells nobody.
        QVERIFY_THROWS_EXCEPTION(InvalidDataError, db.transaction([&] {
            // This row is valid and goes in first, so the failure of the next one has to undo it
            // too. The count therefore stays at 2.
            db.insertProfileEntry(sampleRow("d", "four"));
            db.insertProfileEntry(sampleRow("e", ""));
        }));
        QCOMPARE(seen, (QList<int>{0, 1, 1, 0, 2}));
        QCOMPARE(count(), 2);

        sub.cancel();
        db.insertProfileEntry(sampleRow("f", "five"));
        // After cancel() the insert of "f" is no longer heard, so the list keeps its five values.
        QCOMPARE(seen.size(), 5);
    }

    void boundValuesAreNeverSqlText()
    {
        QTemporaryDir dir;
        AppDatabase db(dir.path());
        // If pasted into an INSERT, this text would close the string and the value list and then
        // drop the table. Bound, it has to come back unchanged as id and name, and also match in
        // the WHERE clause.
        const QString hostile = QStringLiteral("x'); DROP TABLE profile_entries; --");
        db.insertProfileEntry(sampleRow(hostile, hostile));
        auto q = db.execute("SELECT id, name FROM profile_entries WHERE name = ?", {hostile});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), hostile);
    }

    // A damaged file holds nothing the client cannot make again: it is kept
    // aside byte for byte, with its journal, and a new file takes its
    // place, whether the damage shows when the file opens or later.
    void damagedFilesAreKeptAsideAndMadeAnew_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("whileOpen");
        QTest::addColumn<bool>("journal");
        QTest::newRow("no database at all") << "garbage" << false << false;
        QTest::newRow("no database, with a journal") << "garbage" << false << true;
        QTest::newRow("pages overwritten") << "pages" << false << false;
        QTest::newRow("pages overwritten while open") << "pages" << true << false;
    }
    void damagedFilesAreKeptAsideAndMadeAnew()
    {
        QFETCH(QString, damage);
        QFETCH(bool, whileOpen);
        QFETCH(bool, journal);
        QTemporaryDir dir;
        const QString file = dir.filePath("db.sqlite");
        auto db = std::make_unique<AppDatabase>(dir.path());
        QByteArray bytes;
        // Plain text from the first byte, so the file has no SQLite header and is already refused
        // on opening. The connection is closed before the file is overwritten.
        if (damage == u"garbage") {
            db.reset();
            bytes = QByteArray("this is no database. ").repeated(500);
        } else {
            // Enough rows to spread over many pages: the names alone take 10 × 200 + 90 × 220 +
            // 100 × 240 = 45,800 bytes, above the 8 × 4096 = 32,768 checked below.
            for (int i = 0; i < 200; ++i)
                db->insertProfileEntry(sampleRow(QString::number(i), QStringLiteral("profile %1 ").arg(i).repeated(20)));
            if (!whileOpen)
                db.reset();
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
            QVERIFY(bytes.size() > 8 * 4096);
            // The first 4096 bytes stay, with the file header and the schema, so the file still
            // passes for a database and the damage shows only when later pages are read.
            for (qsizetype i = 4096; i < bytes.size(); ++i)
                bytes[i] = char(0xA5 ^ (i & 0xff));
            // The header's change counter: an open connection reads the
            // pages again instead of trusting its cache.
            bytes[27] = char(bytes[27] + 1);
        }
        // Writes into the existing file instead of replacing it, so a connection that is still
        // open meets the damaged bytes too.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
        f.close();
        const QByteArray journalBytes("a journal of the damaged file");
        if (journal) {
            QFile j(file + "-journal");
            QVERIFY(j.open(QIODevice::WriteOnly));
            j.write(journalBytes);
        }
        // With no connection open, the damage is found while opening, and the insert below has to
        // succeed as if nothing had happened. With one open, the statement that meets the damage
        // throws, and only the next one works on the new file.
        if (!db)
            db = std::make_unique<AppDatabase>(dir.path());
        else
            QVERIFY_THROWS_EXCEPTION(QelError, db->execute("SELECT * FROM profile_entries"));

        db->insertProfileEntry(sampleRow("new", "after the damage"));
        auto q = db->execute("SELECT count(*) FROM profile_entries");
        QVERIFY(q.next());
        // Just the new row: none of the 200 earlier profiles is carried over from the damaged
        // file.
        QCOMPARE(q.value(0).toInt(), 1);
        // The pattern also matches a journal set aside. Sorted by name, the database comes first,
        // because the journal's name is the same with "-journal" added.
        const QStringList aside = QDir(dir.path()).entryList({"db.sqlite.corrupt-*"}, QDir::Files, QDir::Name);
        QCOMPARE(aside.size(), journal ? 2 : 1);
        QFile kept(dir.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll() == bytes);
        if (journal) {
            QCOMPARE(aside.last(), aside.first() + "-journal");
            QFile keptJournal(dir.filePath(aside.last()));
            QVERIFY(keptJournal.open(QIODevice::ReadOnly));
            QCOMPARE(keptJournal.readAll(), journalBytes);
        }
    }

    // A file another connection holds locked fails the statement, and the
    // failure is not kept: the next statement, once the lock is gone,
    // opens the file as it is.
    void aLockedFileIsTriedAgain()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("db.sqlite");
        {
            AppDatabase first(dir.path());
            first.insertProfileEntry(sampleRow("a", "one"));
        }
        const QByteArray before = digest(file);
        // Constructed before the lock is taken, and still the statement below meets the lock:
        // constructing it has not made the database ready for use.
        AppDatabase db(dir.path());
        {
            RawSqlite lock(file);
            // An exclusive transaction keeps even readers out, so a plain SELECT is enough to
            // fail.
            QCOMPARE(lock.exec("BEGIN EXCLUSIVE"), QString());
            try {
                db.execute("SELECT count(*) FROM profile_entries");
                QFAIL("a statement ran on a locked file");
            } catch (const QelError& e) {
                QVERIFY2(e.message().contains("locked"), qPrintable(e.message()));
            }
            QCOMPARE(lock.exec("ROLLBACK"), QString());
        }
        auto q = db.execute("SELECT name FROM profile_entries");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("one"));
        // A locked file must not be taken for a damaged one: nothing is set aside, and the digest
        // below shows that the file was not rewritten.
        QCOMPARE(QDir(dir.path()).entryList({"db.sqlite.corrupt-*"}, QDir::Files), QStringList());
        db.close();
        QCOMPARE(digest(file), before);
    }

    void connectionsAreIndependent()
    {
        QTemporaryDir first, second;
        // Held by pointer so it can be destroyed while the other database stays open.
        auto a = std::make_unique<AppDatabase>(first.path());
        AppDatabase b(second.path());
        const QString nameOfA = a->connectionName();
        QVERIFY(nameOfA != b.connectionName());
        a->insertProfileEntry(sampleRow("a", "one"));
        QCOMPARE(b.userVersion(), 3);
        a.reset();
        // Destroying the object has to take its name out of Qt's list of connections, and only its
        // own: the other database goes on answering below.
        QVERIFY(!QSqlDatabase::contains(nameOfA));
        auto q = b.execute("SELECT count(*) FROM profile_entries");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        // A new object on the first directory finds the row, so it was in the file and not just in
        // the connection that is gone.
        AppDatabase again(first.path());
        auto r = again.execute("SELECT name FROM profile_entries");
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toString(), QStringLiteral("one"));
    }
};

// Provides a QCoreApplication, which Qt needs to load the SQLite driver plugin, without needing a
// display.
QTEST_GUILESS_MAIN(DatabaseTest)
#include "tst_database.moc"
