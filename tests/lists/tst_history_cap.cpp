// The usage history read from a preferences file that holds far more
// records than the store keeps: only the newest up to the cap are read, and
// the next write leaves the file at the cap.

#include "connect/connect_support.h"
#include "feature/history/connection_history_store.h"

#include <QtTest>

using namespace qel;

class TestHistoryCap : public QObject {
    Q_OBJECT
private slots:
    void readsAtMostTheCap()
    {
        constexpr int kStored = 100'000;
        test::PrefsFixture f;
        // Newest first, as the store writes them: record i started at
        // (kStored - i) seconds.
        QList<ConnectionRecord> many;
        many.reserve(kStored);
        for (int i = 0; i < kStored; ++i) {
            ConnectionRecord r;
            r.countryName = QStringLiteral("Line %1").arg(i);
            r.isoCode = QStringLiteral("DE");
            r.start = QDateTime::fromMSecsSinceEpoch(qint64(kStored - i) * 1000);
            r.end = r.start.addSecs(60);
            r.mode = QStringLiteral("smart");
            many.append(r);
        }
        test::await(f.store->setString(ConnectionHistoryStore::key(), ConnectionHistoryStore::encode(many)));
        many.clear();

        auto* store = f.container.read(connectionHistoryProvider);
        QCOMPARE(store->state().size(), ConnectionHistoryStore::kMaxRecords);
        QCOMPARE(store->state().first().countryName, QStringLiteral("Line 0"));
        QCOMPARE(store->state().last().countryName, QStringLiteral("Line %1").arg(ConnectionHistoryStore::kMaxRecords - 1));

        ConnectionRecord next;
        next.countryName = QStringLiteral("newest");
        next.start = QDateTime::fromMSecsSinceEpoch(qint64(kStored + 1) * 1000);
        next.end = next.start.addSecs(1);
        test::await(store->add(next));
        const auto written = ConnectionHistoryStore::decode(*f.store->getString(ConnectionHistoryStore::key()), nullptr, kStored);
        QCOMPARE(written.size(), ConnectionHistoryStore::kMaxRecords);
        QCOMPARE(written.first().countryName, QStringLiteral("newest"));
    }
};

QTEST_MAIN(TestHistoryCap)
#include "tst_history_cap.moc"
