/*
 * Runs profile storage from end to end on a real SQLite file in a temporary folder: the table and
 * its change notices, the data access object above it, and the repository that ties each row to a
 * config file. Only the core's config check is replaced by a fake. Coroutine results are awaited
 * in place, so a test reads as a plain sequence of steps. Tests often write through one layer and
 * read through another, for example raw SQL in and a mapped profile out, so that a mistake in one
 * layer cannot hide itself. Folder, database and files are new for each test and table row.
 */
#include "foundation/utils/clock.h"
#include "db/raw_sqlite.h"
#include "vpn_core/core/database/app_database.h"
#include "vpn_core/features/profile/active_profile.h"
#include "vpn_core/features/profile/profile_dao.h"
#include "vpn_core/features/profile/profile_mappers.h"
#include "vpn_core/features/profile/profile_repository_impl.h"

#include <QCoro/QCoroTask>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace qel;

namespace {

// Spins an event loop until the task has finished and hands back its result; an exception thrown
// in the task comes out here. The task is moved because it cannot be copied.
template <class T>
T runSync(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// Stands in for the tunnel core's parser: refuses text holding "invalid",
// throws on text holding "crash", else writes the text as the validated file.
struct FakeCoreValidator {
    // One line per call, written before anything can fail, so refused and crashing calls are
    // counted too.
    QStringList calls;
    // The returned function keeps a pointer to this object, so the validator must stay in place
    // and outlive whatever holds the function.
    ConfigValidator function()
    {
        return [this](QString path, QString tempPath, bool debug) -> QCoro::Task<QString> {
            // Only file names are recorded, as the temporary folder differs on each run. The flag
            // prints as a number, so false reads "debug=0".
            calls << QStringLiteral("%1 <- %2 debug=%3").arg(QFileInfo(path).fileName(), QFileInfo(tempPath).fileName())
                         .arg(debug);
            QFile in(tempPath);
            if (!in.open(QIODevice::ReadOnly))
                co_return QStringLiteral("cannot read input");
            const QByteArray text = in.readAll();
            if (text.contains("crash"))
                throw QelError(QStringLiteral("core crashed"));
            // A non-empty return value is the core's refusal message; the empty string at the end
            // means accepted.
            if (text.contains("invalid"))
                co_return QStringLiteral("outbound 0: unknown type");
            // The output is opened only after both checks, so a refused text leaves no file from
            // here. The prefix lets a test tell the validated output from a plain copy of the
            // input.
            QFile out(path);
            out.open(QIODevice::WriteOnly);
            out.write("validated:" + text);
            co_return QString();
        };
    }
};

// The fixed time is a whole second well before the fake clock's 1'800'000'000 used below, so a row
// stamped by a later edit can be told from an untouched one.
ProfileEntriesCompanion localRow(const QString& id, bool active, const QString& name = QStringLiteral("QEL"))
{
    return ProfileEntityMapper::toEntry(LocalProfileEntity{id, active, name, QDateTime::fromSecsSinceEpoch(1'700'000'000)});
}

// The id doubles as the name. Update interval and subscription figures are left absent.
ProfileEntriesCompanion remoteRow(const QString& id, const QString& url)
{
    return ProfileEntityMapper::toEntry(RemoteProfileEntity{id, false, id, url, QDateTime::fromSecsSinceEpoch(1'700'000'000),
                                                            std::nullopt, std::nullopt});
}

// Qt also reports separate flags for what the current user may do. Masking them off leaves the
// nine owner, group and other bits, which can then be compared for equality.
QFile::Permissions ownerBits(const QString& path)
{
    return QFileInfo(path).permissions() &
           (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
            QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

// A working folder with its database, data access object and repository.
struct Store {
    // Member order matters: each member is built from those above it and destroyed before them.
    // The database is therefore gone before its folder is removed, and the fake core outlives the
    // repository that calls it.
    QTemporaryDir dir;
    AppDatabase db{dir.path()};
    ProfileDao dao{db};
    FakeCoreValidator core;
    ProfileRepositoryImpl repo{dao, ProfilePathResolver(dir.path()), core.function()};

    // Asks the table directly instead of the data access object, and returns every active id, so
    // two active rows would show up as two entries. Sorting makes the list comparable.
    QStringList activeIds()
    {
        QStringList ids;
        auto q = db.execute("SELECT id FROM profile_entries WHERE active = 1 ORDER BY id");
        while (q.next())
            ids << q.value(0).toString();
        return ids;
    }
    int rowCount()
    {
        // A count gives exactly one row even for an empty table, so the step to it needs no check.
        auto q = db.execute("SELECT count(*) FROM profile_entries");
        q.next();
        return q.value(0).toInt();
    }
    // Hidden files are listed as well, so a leftover whose name starts with a dot is noticed. A
    // folder that does not exist gives an empty list.
    QStringList configFiles() const { return QDir(dir.filePath("configs")).entryList(QDir::Files | QDir::Hidden); }
};

}  // namespace

class ProfileStoreTest : public QObject {
    Q_OBJECT
private slots:
    // Each case starts from "a" active and "b" inactive; the columns give the active ids and the
    // row count expected afterwards. The last two cases fail on purpose and must leave the
    // starting state.
    void atMostOneActive_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("active");
        QTest::addColumn<int>("rows");
        QTest::newRow("insert active") << "insert active" << QStringList{"c"} << 3;
        QTest::newRow("insert inactive") << "insert inactive" << QStringList{"a"} << 3;
        QTest::newRow("edit to active") << "edit active" << QStringList{"b"} << 2;
        QTest::newRow("edit without active") << "edit name" << QStringList{"a"} << 2;
        QTest::newRow("active insert fails on its id") << "insert duplicate" << QStringList{"a"} << 2;
        QTest::newRow("active edit fails on its name") << "edit invalid" << QStringList{"a"} << 2;
    }

    void atMostOneActive()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, active);
        QFETCH(int, rows);
        // Half a second past a whole second, to show below that stored times are cut to seconds.
        ScopedFakeClock clock(1'800'000'000'500);
        Store s;
        s.dao.insert(localRow("a", true));
        s.dao.insert(localRow("b", false));

        try {
            if (operation == "insert active")
                s.dao.insert(localRow("c", true));
            else if (operation == "insert inactive")
                s.dao.insert(localRow("c", false));
            else if (operation == "insert duplicate")
                s.dao.insert(localRow("b", true));
            else {
                ProfileEntriesCompanion patch;
                // A field not set in the patch keeps its stored value. The name-only edit leaves
                // "active" unset, so "a" stays the active row.
                if (operation != "edit name")
                    patch.active = true;
                // The empty name is what makes the edit fail, while the same patch also asks for
                // "b" to become active.
                patch.name = operation == "edit invalid" ? QString("") : QString("renamed");
                s.dao.edit("b", patch);
                auto q = s.db.execute("SELECT name, last_update FROM profile_entries WHERE id = 'b'");
                QVERIFY(q.next());
                QCOMPARE(q.value(0).toString(), QStringLiteral("renamed"));
                // The edit stamps the row by itself, as the patch carries no time:
                // 1'800'000'000'500 ms is stored as 1'800'000'000 s.
                QCOMPARE(q.value(1).toLongLong(), 1'800'000'000);
            }
            // Reached only when nothing was thrown, so a case that should have failed is caught
            // here.
            QVERIFY(!operation.contains("duplicate") && !operation.contains("invalid"));
        } catch (const QelError& e) {
            // The failure came after every other row had been marked inactive:
            // the whole transaction is gone.
            QVERIFY2(operation.contains("duplicate") || operation.contains("invalid"), qPrintable(e.message()));
        }
        // Checked on both paths, after success and after a failure.
        QCOMPARE(s.activeIds(), active);
        QCOMPARE(s.rowCount(), rows);
    }

    // In an SQL LIKE pattern "_" stands for one character, "%" for any run of them, and ASCII case
    // is ignored. These cases pin a plain equality test instead. An empty "found" means no row.
    void lookupsCompareExactly_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("found");
        QTest::newRow("same url") << "https://a.example/sub_1" << "a";
        QTest::newRow("underscore is no wildcard") << "https://a.example/subX1" << "";
        QTest::newRow("percent is no wildcard") << "https://a.example/%" << "";
        QTest::newRow("part of a url") << "a.example" << "";
        QTest::newRow("other case") << "HTTPS://A.EXAMPLE/SUB_1" << "";
        QTest::newRow("url holding wildcards") << "https://b.example/%_" << "b";
    }

    void lookupsCompareExactly()
    {
        QFETCH(QString, url);
        QFETCH(QString, found);
        Store s;
        s.dao.insert(remoteRow("a", "https://a.example/sub_1"));
        s.dao.insert(remoteRow("b", "https://b.example/%_"));
        const auto row = s.dao.getByUrl(url);
        // A missing row becomes a null string, which compares equal to the empty one in the table.
        QCOMPARE(row ? row->id : QString(), found);
    }

    void getByNameMapsTheRow()
    {
        Store s;
        s.dao.insert(localRow("a", false, "Alpha"));
        const auto profile = runSync(s.repo.getByName("Alpha"));
        QVERIFY(profile);
        QCOMPARE(*profile, ProfileEntity(LocalProfileEntity{"a", false, "Alpha", QDateTime::fromSecsSinceEpoch(1'700'000'000)}));
        // Names are compared exactly as well: neither another case nor a wildcard finds "Alpha".
        QVERIFY(!runSync(s.repo.getByName("alpha")));
        QVERIFY(!runSync(s.repo.getByName("Alph%")));
    }

    // The text fills update_interval, upload, download, total and expire, in that order.
    void rowsMapToProfiles_data()
    {
        QTest::addColumn<QString>("columns");
        QTest::addColumn<bool>("hasOptions");
        QTest::addColumn<bool>("hasSubInfo");
        QTest::newRow("everything") << "3600, 1, 2, 3, 1800000000" << true << true;
        // One missing figure drops the subscription info as a whole, although the other three are
        // there. The interval is judged separately, as the next case shows.
        QTest::newRow("expire missing") << "3600, 1, 2, 3, NULL" << true << false;
        QTest::newRow("no interval") << "NULL, 1, 2, 3, 1800000000" << false << true;
    }

    void rowsMapToProfiles()
    {
        QFETCH(QString, columns);
        QFETCH(bool, hasOptions);
        QFETCH(bool, hasSubInfo);
        Store s;
        // Columns come from the test table only.
        s.db.execute("INSERT INTO profile_entries (id, type, active, name, url, last_update, update_interval, upload, "
                     "download, total, expire, web_page_url) VALUES ('r', 'remote', 1, 'Sub', 'https://s.example', 1, " +
                     columns + ", 'https://w.example')");
        const auto profile = runSync(s.repo.getByName("Sub"));
        QVERIFY(profile && profile->isRemote());
        // Refers into the profile above, which has to stay alive while this is used.
        const RemoteProfileEntity& r = *profile->remote();
        QCOMPARE(r.url, QStringLiteral("https://s.example"));
        QCOMPARE(r.options.has_value(), hasOptions);
        QCOMPARE(r.subInfo.has_value(), hasSubInfo);
        if (hasSubInfo) {
            // Upload, download and total are 1, 2 and 3, so swapped columns would be seen here.
            QCOMPARE(r.subInfo->total, 3);
            QCOMPARE(r.subInfo->webPageUrl, std::optional<QString>("https://w.example"));
            // The insert names no support address, so that column is null and must arrive as
            // absent, not as an empty string.
            QVERIFY(!r.subInfo->supportUrl);
        }
        // Writing it back gives the same row.
        s.dao.deleteById("r");
        // The profile is a copy in memory and survives the delete, which freed the id "r" for this
        // insert.
        s.dao.insert(ProfileEntityMapper::toEntry(*profile));
        QCOMPARE(*runSync(s.repo.getByName("Sub")), *profile);
    }

    void subInfoPatchTouchesOnlySubscriptionColumns()
    {
        Store s;
        RemoteProfileEntity r{"r", true, "Sub", "https://s.example", QDateTime::fromSecsSinceEpoch(5),
                              ProfileOptions{TimeSpan::fromSeconds(60)},
                              SubscriptionInfo{1, 2, 3, QDateTime::fromSecsSinceEpoch(9), "https://w", "https://s"}};
        s.dao.insert(ProfileEntityMapper::toEntry(r));
        // Clears the info in memory only. The patch must then carry explicit nulls, because fields
        // merely left unset would keep the old figures in the row.
        r.subInfo.reset();
        s.db.updateProfileEntries(RemoteProfileEntityMapper::subInfoPatch(r), "\"id\" = ?", {"r"});
        const auto stored = runSync(s.repo.getByName("Sub"));
        // Equality covers both sides: the subscription figures are gone, while name, address,
        // active mark and update interval are unchanged.
        QCOMPARE(*stored, ProfileEntity(r));
    }

    void printedForms()
    {
        // Fixed to UTC, so the printed time does not depend on the machine's time zone.
        const QDateTime t = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
        QCOMPARE(ProfileEntity(LocalProfileEntity{"i", true, "n", t}).toString(),
                 QStringLiteral("ProfileEntity.local(id: i, active: true, name: n, lastUpdate: 1970-01-01T00:00:00.000Z)"));
        QVERIFY(ProfileEntity(RemoteProfileEntity{"i", false, "n", "u", t, ProfileOptions{TimeSpan::fromSeconds(90)}, {}})
                    .toString()
                    .startsWith("ProfileEntity.remote(id: i, active: false, name: n, url: u, "));
        QCOMPARE(ProfileOptions{TimeSpan::fromSeconds(90)}.toString(), QStringLiteral("ProfileOptions(updateInterval: 90s)"));
        QCOMPARE(ProfileFailure::invalidConfig("bad").toString(), QStringLiteral("ProfileFailure.invalidConfig(message: bad)"));
        QCOMPARE(ProfileFailure::unexpected("e", "s").toString(),
                 QStringLiteral("ProfileFailure.unexpected(error: e, stackTrace: s)"));
        QVERIFY(ProfileEntriesCompanion::insert("i", ProfileType::local, true, "n", t)
                    .toString()
                    .startsWith("ProfileEntriesCompanion(id: Value(i), type: Value(local), active: Value(true), "));
    }

    void activeProfileFollowsTheTable()
    {
        Store s;
        ActiveProfile holder(s.repo);
        // Having no active profile is ordinary data holding an empty value, neither loading nor an
        // error, and it is there as soon as the holder is built.
        QCOMPARE(holder.state().kind(), AsyncValue<std::optional<ProfileEntity>>::Kind::Data);
        QVERIFY(!holder.state().value().has_value());

        QList<ActiveProfileResult> seen;
        // Listening delivers the current state at once, which is the first entry in the list. The
        // checks that follow run with no event loop in between, so changes must reach listeners
        // before the writing call returns.
        auto sub = s.repo.watchActiveProfile().listen([&](const ActiveProfileResult& r) { seen << r; });
        s.dao.insert(localRow("a", true));
        QCOMPARE(holder.state().value()->id(), QStringLiteral("a"));
        ProfileEntriesCompanion rename;
        rename.name = QStringLiteral("renamed");
        s.dao.edit("a", rename);
        QCOMPARE(holder.state().value()->name(), QStringLiteral("renamed"));
        s.dao.deleteById("a");
        QVERIFY(!holder.state().value().has_value());

        // A row that cannot be read arrives as one failure; later rows still come.
        s.db.execute("INSERT INTO profile_entries (id, type, active, name, last_update) VALUES ('x', 'bogus', 1, 'n', 1)");
        // The row was written with raw SQL, past the calls that announce changes, so the change is
        // announced by hand.
        s.db.notifyUpdate(ProfileEntriesTable::name());
        QVERIFY(holder.state().hasError());
        // Inserting an active row marks the others inactive, so the unreadable row is no longer
        // the one being watched.
        s.dao.insert(localRow("b", true));

        // The initial empty state, insert, rename, delete, the unreadable row and the last insert:
        // six results, none doubled or lost.
        QCOMPARE(seen.size(), 6);
        // Two levels: the result itself succeeded, and the profile inside it is absent.
        QVERIFY(seen[0] && !seen[0]->has_value());
        QCOMPARE((*seen[1])->id(), QStringLiteral("a"));
        QCOMPARE((*seen[2])->name(), QStringLiteral("renamed"));
        QVERIFY(seen[3] && !seen[3]->has_value());
        QVERIFY(!seen[4] && seen[4].error().isUnexpected());
        QVERIFY(seen[4].error().error()->contains("bogus"));
        QCOMPARE((*seen[5])->id(), QStringLiteral("b"));
        QCOMPARE(holder.state().value()->id(), QStringLiteral("b"));
    }

    void initCreatesAnOwnerOnlyFolder()
    {
        Store s;
        QVERIFY(runSync(s.repo.init()));
        const QString configs = s.dir.filePath("configs");
        QCOMPARE(s.repo.paths().directory(), configs);
        QCOMPARE(ownerBits(configs), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(s.repo.paths().file("abc"), configs + "/abc.json");
        QCOMPARE(s.repo.paths().tempFile("abc"), configs + "/abc.tmp.json");
        // An id becomes a file name, so one that climbs out of the folder, names a subfolder, is
        // empty or starts with a dot must throw instead of giving a path.
        for (const char* bad : {"../x", "a/b", "", ".hidden"})
            QVERIFY_THROWS_EXCEPTION(QelError, s.repo.paths().file(bad));
        // A second start keeps what is there.
        QVERIFY(runSync(s.repo.init()));
    }

    void initReportsANewerDatabase()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("db.sqlite");
        {
            // The inner scope closes this connection before the file's bytes are read for
            // comparison.
            RawSqlite raw(file);
            raw.exec("CREATE TABLE profile_entries (id TEXT)");
            raw.exec("PRAGMA user_version = 4");
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        {
            AppDatabase db(dir.path());
            ProfileDao dao(db);
            FakeCoreValidator core;
            ProfileRepositoryImpl repo(dao, ProfilePathResolver(dir.path()), core.function());
            // Opening does not throw; the refusal comes out as the result of init, and the holder
            // built afterwards shows it as an error too.
            const auto r = runSync(repo.init());
            QVERIFY(!r);
            QVERIFY(r.error().isUnexpected());
            QVERIFY2(r.error().error()->contains("newer than this client"), qPrintable(*r.error().error()));
            ActiveProfile holder(repo);
            QVERIFY(holder.state().hasError());
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The client's database was closed with the block above, so this proves that refusing a
        // newer file changes not one byte of it.
        QCOMPARE(f.readAll(), before);
    }

    void addByContentStoresAValidatedFile_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("failure");
        QTest::newRow("valid") << "{\"outbounds\":[]}" << true << "";
        QTest::newRow("refused by the core") << "invalid" << false << "ProfileFailure.invalidConfig(message: outbound 0: unknown type)";
        // Only the beginning is compared, since a stack trace follows the error text.
        QTest::newRow("core throws") << "crash" << false << "ProfileFailure.unexpected(error: core crashed";
    }

    void addByContentStoresAValidatedFile()
    {
        QFETCH(QString, content);
        QFETCH(bool, stored);
        QFETCH(QString, failure);
        ScopedFakeClock clock;
        Store s;
        QVERIFY(runSync(s.repo.init()));
        s.dao.insert(localRow("old", true));

        const auto r = runSync(s.repo.addByContent(content, "New", true));
        QCOMPARE(bool(r), stored);
        if (!stored)
            QVERIFY2(r.error().toString().startsWith(failure), qPrintable(r.error().toString()));
        QCOMPARE(s.core.calls.size(), 1);
        // The core reads the ".tmp.json" file and writes to a ".json.part" name, while the file
        // found at the end is plain ".json".
        QVERIFY2(s.core.calls[0].contains(".json.part <- ") && s.core.calls[0].endsWith(".tmp.json debug=0"),
                 qPrintable(s.core.calls[0]));

        const QStringList files = s.configFiles();
        QCOMPARE(s.rowCount(), stored ? 2 : 1);
        // A failed add leaves no row and no input or partial file behind, and the old profile
        // stays active.
        if (!stored) {
            QCOMPARE(files, QStringList());
            QCOMPARE(s.activeIds(), QStringList{"old"});
            return;
        }
        QCOMPARE(files.size(), 1);
        // Cutting the five characters of ".json" leaves the id, which must parse as a UUID.
        const QString id = files[0].chopped(5);
        QVERIFY(!QUuid::fromString(id).isNull());
        QCOMPARE(s.activeIds(), QStringList{id});
        QFile f(s.dir.filePath("configs/" + files[0]));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), "validated:" + content.toUtf8());
        QCOMPARE(ownerBits(f.fileName()), QFile::ReadOwner | QFile::WriteOwner);
        const auto profile = runSync(s.repo.getByName("New"));
        QVERIFY(profile && profile->isLocal() && profile->id() == id);
        // The stored time is in whole seconds, so the clock's milliseconds are taken off: 500 of
        // them for a clock at 1'800'000'000'500.
        QCOMPARE(profile->lastUpdate(), clock->now().addMSecs(-(clock->nowMs() % 1000)));
    }

    // All three rows carry the same name, which is allowed. Only two files exist because "old" was
    // inserted as a row alone.
    void addByContentKeepsAnActiveProfileWhenAsked()
    {
        Store s;
        QVERIFY(runSync(s.repo.init()));
        s.dao.insert(localRow("old", true));
        QVERIFY(runSync(s.repo.addByContent("{}", "QEL", false)));
        QVERIFY(runSync(s.repo.addByContent("{}", "QEL", false)));
        QCOMPARE(s.activeIds(), QStringList{"old"});
        QCOMPARE(s.rowCount(), 3);
        QCOMPARE(s.configFiles().size(), 2);
    }

    void deleteRemovesRowThenFile()
    {
        Store s;
        QVERIFY(runSync(s.repo.init()));
        QVERIFY(runSync(s.repo.addByContent("{}", "QEL", true)));
        const QString id = s.configFiles().value(0).chopped(5);
        QVERIFY(runSync(s.repo.deleteById(id)));
        QCOMPARE(s.rowCount(), 0);
        QCOMPARE(s.configFiles(), QStringList());

        // Without its file the row still goes, and the result says what failed.
        s.dao.insert(localRow("nofile", true));
        const auto r = runSync(s.repo.deleteById("nofile"));
        QVERIFY(!r && r.error().isUnexpected());
        // The row is gone although the call failed, which is what shows that the row is removed
        // before the file.
        QCOMPARE(s.rowCount(), 0);

        // An id that is no valid file name comes back as a failure, not as an exception out of the
        // task.
        const auto bad = runSync(s.repo.deleteById("../db"));
        QVERIFY(!bad && bad.error().isUnexpected());
        QVERIFY(QFile::exists(s.dir.filePath("db.sqlite")));
    }
};

QTEST_GUILESS_MAIN(ProfileStoreTest)
#include "tst_profile_store.moc"
