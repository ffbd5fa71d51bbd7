// The real client program, signed in as a guest against the local service,
// our core library and our tunnel helper (started by the client, as root),
// with its local database "db.sqlite" in a bad way. The file holds only
// profiles a connect makes again, so it never stands in the way of one:
//
// - a damaged file (no database at all, or pages overwritten) is moved
//   aside, byte for byte as it was, and the connect goes through;
// - a file another program holds locked when the client starts fails the
//   first connect with a message on home; once the lock is gone the next
//   connect goes through, without a restart.

#include "db/raw_sqlite.h"
#include "paths/paths_client.h"
#include "vpn_core/core/database/app_database.h"

#include <QRandomGenerator>

using namespace qel;
using namespace qel::test;

namespace {

// A failed connect's message (the connect controller's text).
const QString kNotEstablished =
    QStringLiteral("Connection not established. Check the route certificate, permissions and network, then try again.");

QByteArray readAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A database of this client's schema with some rows in it, made by the
// client's own database class; its bytes.
QByteArray realDatabase(const QString& folder)
{
    {
        AppDatabase db(folder);
        for (int i = 0; i < 400; ++i)
            db.insertProfileEntry(ProfileEntriesCompanion::insert(
                QStringLiteral("id-%1").arg(i), ProfileType::local, false, QStringLiteral("profile %1 ").arg(i).repeated(20),
                QDateTime::fromSecsSinceEpoch(1'700'000'000)));
    }
    return readAll(QDir(folder).filePath(QStringLiteral("db.sqlite")));
}

}  // namespace

class LocalDatabaseTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PathsClient> m_paths;

    ClientProcess& client() { return m_paths->client; }
    QString support() { return client().supportDir(); }
    QString status() { return client().get(QStringLiteral("statusPill"), QStringLiteral("text")).toString(); }

    // A press on home's launch button; true once the tunnel stands.
    bool connects()
    {
        if (!m_paths->tap(QStringLiteral("connectButton")))
            return false;
        if (client().waitUntil([&] { return status() == u"Protected"; }, 60'000))
            return true;
        client().printLog();
        return false;
    }
    // The files moved aside.
    QStringList keptAside()
    {
        return QDir(support()).entryList(QStringList{QStringLiteral("db.sqlite.corrupt-*")}, QDir::Files);
    }
    // Whether db.sqlite is a database of this client's schema.
    bool usableDatabase()
    {
        RawSqlite raw(QDir(support()).filePath(QStringLiteral("db.sqlite")));
        const auto rows = raw.rows(QStringLiteral("PRAGMA user_version"));
        return !rows.isEmpty() && rows.first().value(0).toInt() == AppDatabase::kSchemaVersion;
    }

private slots:
    void initTestCase()
    {
        if (const char* why = clientWorldUnavailable())
            QSKIP(why);
    }

    void init() { m_paths = std::make_unique<PathsClient>(); }

    void cleanup()
    {
        client().stop();
        // The helper the client started keeps running as a service.
        QVERIFY(client().stopStartedHelper(kHelperPort));
        m_paths.reset();
    }

    void damagedFileIsKeptAsideAndConnectGoesThrough_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("no database at all") << QStringLiteral("garbage");
        QTest::newRow("pages overwritten") << QStringLiteral("pages");
    }
    void damagedFileIsKeptAsideAndConnectGoesThrough()
    {
        QFETCH(QString, damage);
        QVERIFY(QDir().mkpath(support()));
        const QString file = QDir(support()).filePath(QStringLiteral("db.sqlite"));
        QByteArray bytes;
        if (damage == u"garbage") {
            bytes.resize(64 * 1024);
            for (char& c : bytes)
                c = char(QRandomGenerator::global()->bounded(256));
        } else {
            bytes = realDatabase(support());
            QVERIFY(bytes.size() > 8 * 4096);
            // Every page after the first: the header still says SQLite.
            for (qsizetype i = 4096; i < bytes.size(); ++i)
                bytes[i] = char(0xA5 ^ (i & 0xff));
        }
        QVERIFY(writeAll(file, bytes));

        QVERIFY(m_paths->start());
        QVERIFY(connects());

        const QStringList aside = keptAside();
        QCOMPARE(aside.size(), 1);
        QVERIFY(readAll(QDir(support()).filePath(aside.first())) == bytes);
        QVERIFY(usableDatabase());
    }

    // Another program holds the file locked (an exclusive transaction) from
    // before the client starts until after the first press.
    void lockedAtStartConnectsOnceTheLockIsGone()
    {
        QVERIFY(QDir().mkpath(support()));
        realDatabase(support());
        auto lock = std::make_unique<RawSqlite>(QDir(support()).filePath(QStringLiteral("db.sqlite")));
        QCOMPARE(lock->exec(QStringLiteral("BEGIN EXCLUSIVE")), QString());

        QVERIFY(m_paths->start());
        QVERIFY(m_paths->tap(QStringLiteral("connectButton")));
        QVERIFY2(client().waitForText(kNotEstablished, 60'000), client().printLog());
        QCOMPARE(client().routePath(), QStringLiteral("/"));
        QVERIFY(client().waitUntil([&] { return status() == u"Not Protected"; }, 30'000));

        QCOMPARE(lock->exec(QStringLiteral("ROLLBACK")), QString());
        lock.reset();
        QVERIFY(connects());
        QVERIFY(keptAside().isEmpty());
        QVERIFY(usableDatabase());
    }
};

QTEST_MAIN(LocalDatabaseTest)
#include "tst_database.moc"
