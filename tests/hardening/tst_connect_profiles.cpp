// Every connect stores its configuration as a profile; fifty connects over the
// whole client (local service, our core library, our helper) leave exactly one
// such profile, row and file, and never touch a profile the user added.

#include "e2e/connect_world.h"
#include "vpn_core/features/connection/engine_profile_store.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace qel;
using namespace qel::e2e;

namespace {

struct ProfileRow {
    QString id;
    QString name;
    bool active = false;
};

// Reads the table through a connection of its own, beside the running client. A database that
// cannot be opened gives an empty list, which the callers' comparisons then report as a mismatch.
QList<ProfileRow> profileRows(const QString& database)
{
    QList<ProfileRow> rows;
    {
        // The inner block ends the lives of db and q before removeDatabase() runs. Qt requires
        // that no database object or query still uses a connection when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        db.setDatabaseName(database);
        // Read-only mode also keeps SQLite from creating an empty file when the path is wrong.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(QStringLiteral("SELECT id, name, active FROM profile_entries"), db);
            while (q.next())
                rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toBool()});
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return rows;
}

}  // namespace

class ConnectProfilesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ConnectWorld> m_world;

    QString support() const { return m_world->m_dir.filePath(QStringLiteral("support")); }

    // One full round: connect, wait for the connected state, stop, wait until the port is free.
    // The QTRY and QVERIFY macros return from this function alone, so callers have to look at
    // QTest::currentTestFailed() before they go on.
    void connectOnce()
    {
        auto connecting = m_world->press();
        QTRY_VERIFY_WITH_TIMEOUT(connecting->done, 60'000);
        QVERIFY2(!connecting->code, qPrintable(connecting->message));
        // The engine reports Connected on its own message, a moment later.
        QTRY_VERIFY_WITH_TIMEOUT(m_world->state().isConnected(), 60'000);
        auto stopping = launch(m_world->notifier()->stop(0));
        QTRY_VERIFY_WITH_TIMEOUT(stopping->done && m_world->state().isDisconnected(), 60'000);
        // The disconnected state does not by itself show that the listener is gone, and the next
        // round should start with the port closed.
        QTRY_VERIFY_WITH_TIMEOUT(!portListening(kMixedPort), 10'000);
    }

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("the tunnel helper is started with root rights");
        // A foreign listener on kMixedPort would make the wait at the end of connectOnce() time
        // out.
        if (portListening(kMixedPort) || portListening(kHelperPort))
            QSKIP("something already listens on 127.0.0.1:13334 or 127.0.0.1:18020");
        // Built after the skips, so a skipped run leaves m_world null and the reset in
        // cleanupTestCase() does nothing.
        m_world = std::make_unique<ConnectWorld>();
        const auto error = m_world->setUp();
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
    }

    void cleanupTestCase() { m_world.reset(); }

    void fiftyConnectsLeaveOneProfile()
    {
        connectOnce();
        if (QTest::currentTestFailed())
            return;
        const QString database = support() + QStringLiteral("/db.sqlite");
        QList<ProfileRow> rows = profileRows(database);
        // Also guards the calls to rows.first() below, which need a non-empty list.
        QCOMPARE(rows.size(), 1);
        const QString connectName = rows.first().name;

        // A profile of the user's own, not active, from the same text.
        QFile generated(support() + QStringLiteral("/configs/") + rows.first().id + QStringLiteral(".json"));
        QVERIFY(generated.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(generated.readAll());
        // The lambda captures nothing and takes the text by value: parameters are kept in the
        // coroutine's frame across each co_await, while captures would live in the lambda object.
        auto addMine = [](ProviderContainer* c, QString text) -> QCoro::Task<void> {
            const auto store = co_await awaitProfileStore(*c);
            const auto added = co_await store->repository->addByContent(text, QStringLiteral("mine"), false);
            if (!added)
                throw QelError(added.error().toString());
        };
        QCOMPARE(m_world->finish(addMine(m_world->container.get(), content), 20'000), std::optional<QString>());

        // Counting starts at 1 because one connect is already done: 49 more make fifty. Stopping
        // at the first failure avoids sitting through the long timeouts again and again.
        for (int i = 1; i < 50 && !QTest::currentTestFailed(); ++i)
            connectOnce();
        if (QTest::currentTestFailed())
            return;

        rows = profileRows(database);
        // The active mark is folded into the name, so one comparison covers the number of rows,
        // their names and which of them is active. Sorting is needed because the query has no
        // ORDER BY.
        QStringList names;
        for (const ProfileRow& r : rows)
            names << r.name + (r.active ? QStringLiteral(" (active)") : QString());
        names.sort();
        QCOMPARE(names, QStringList({connectName + QStringLiteral(" (active)"), QStringLiteral("mine")}));
        QStringList expectedFiles;
        for (const ProfileRow& r : rows)
            expectedFiles << r.id + QStringLiteral(".json");
        expectedFiles.sort();
        // With two rows this expects exactly two files, named by row id. A file left over from an
        // earlier connect, or one missing for the user's profile, breaks the equality.
        QCOMPARE(QDir(support() + QStringLiteral("/configs")).entryList(QDir::Files, QDir::Name), expectedFiles);
    }
};

QTEST_GUILESS_MAIN(ConnectProfilesTest)
#include "tst_connect_profiles.moc"
