// Two accounts on one computer, over a real preferences file: each keeps
// its own connection history and its own chosen line. The history stored
// under the one key of before goes, whole, to the account signed in when it
// is first read; a line chosen before belongs to that account too.

#include "connect/connect_support.h"
#include "core/node/nodes_service.h"
#include "feature/history/connection_history_store.h"
#include "foundation/preferences/general_preferences.h"

#include <QtTest>

using namespace qel;

namespace {

ConnectionRecord historyRecord(qint64 startMs, const QString& iso)
{
    ConnectionRecord r;
    r.countryName = iso;
    r.englishName = iso;
    r.isoCode = iso;
    r.start = QDateTime::fromMSecsSinceEpoch(startMs);
    r.end = QDateTime::fromMSecsSinceEpoch(startMs + 60'000);
    r.mode = QStringLiteral("smart");
    return r;
}

struct Accounts : test::PrefsFixture {
    void signIn(const QString& user) { test::await(container.read(Preferences::userId)->update(user)); }
    // As the sign-out does it.
    void signOut() { test::await(container.read(Preferences::userId)->reset()); }
    QStringList history()
    {
        QStringList out;
        for (const ConnectionRecord& r : container.read(connectionHistoryProvider)->state())
            out << r.isoCode;
        return out;
    }
    void add(const QString& iso, qint64 at) { test::await(container.read(connectionHistoryProvider)->add(historyRecord(at, iso))); }
};

CountryModel line(const QString& id, const QString& iso)
{
    return CountryModel{id, iso, iso, GroupLevel::unknown, false};
}

}  // namespace

class TestPathsAccounts : public QObject {
    Q_OBJECT
private slots:
    void historyBelongsToItsAccount()
    {
        Accounts a;
        // Stored by a client that kept one history for everybody.
        const QString before =
            ConnectionHistoryStore::encode({historyRecord(2'000'000, QStringLiteral("JP")), historyRecord(1'000'000, QStringLiteral("US"))});
        test::await(a.store->setString(ConnectionHistoryStore::key(), before));

        a.signIn(QStringLiteral("alice"));
        QCOMPARE(a.history(), (QStringList{"JP", "US"}));
        a.add(QStringLiteral("DE"), 3'000'000);
        QCOMPARE(a.history(), (QStringList{"DE", "JP", "US"}));
        QVERIFY(!a.store->containsKey(ConnectionHistoryStore::key()));

        // A new account on the same computer starts with nothing of Alice's.
        a.signOut();
        QVERIFY(a.history().isEmpty());
        a.signIn(QStringLiteral("bob"));
        QVERIFY(a.history().isEmpty());
        a.add(QStringLiteral("SG"), 4'000'000);
        QCOMPARE(a.history(), QStringList{"SG"});

        a.signIn(QStringLiteral("alice"));
        QCOMPARE(a.history(), (QStringList{"DE", "JP", "US"}));

        // What is on disk.
        QCOMPARE(ConnectionHistoryStore::decode(*a.store->getString(ConnectionHistoryStore::key(QStringLiteral("bob")))).size(), 1);
        QCOMPARE(ConnectionHistoryStore::decode(*a.store->getString(ConnectionHistoryStore::key(QStringLiteral("alice")))).size(), 3);
    }

    void chosenLineBelongsToItsAccount()
    {
        Accounts a;
        const NodesService service(&a.container);
        // Chosen before lines were kept per account: Alice's, as she reads it first.
        test::await(a.container.read(Preferences::selectedCountry)->update(line(QStringLiteral("7"), QStringLiteral("JP"))));
        a.signIn(QStringLiteral("alice"));
        QCOMPARE(service.selectedCountry()->lineId, QStringLiteral("7"));
        QCoreApplication::processEvents();

        a.signIn(QStringLiteral("bob"));
        QVERIFY(!service.selectedCountry());
        test::await(service.selected(line(QStringLiteral("9"), QStringLiteral("SG"))));
        QCOMPARE(service.selectedCountry()->lineId, QStringLiteral("9"));

        a.signIn(QStringLiteral("alice"));
        QVERIFY(!service.selectedCountry());
    }
};

QTEST_GUILESS_MAIN(TestPathsAccounts)
#include "tst_paths_accounts.moc"
