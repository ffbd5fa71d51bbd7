// The usage history: records and their JSON, the store over a real
// preferences file (cap, malformed records, unreadable text kept aside),
// periods, grouping, sums and byte texts.

#include "connect/connect_support.h"
#include "foundation/preferences/api_config.h"
#include "feature/history/connection_history_store.h"
#include "feature/history/usage_period.h"

#include <QtTest>

using namespace qel;

namespace {

// Builds a record that ends lengthMs after startMs. Line name, node id, group and the automatic
// flag keep their defaults, which minimalRecordJson() relies on.
ConnectionRecord record(qint64 startMs, qint64 lengthMs, qint64 up = 0, qint64 down = 0)
{
    ConnectionRecord r;
    r.countryName = QStringLiteral("美国");
    r.englishName = QStringLiteral("United States");
    r.isoCode = QStringLiteral("US");
    r.start = QDateTime::fromMSecsSinceEpoch(startMs);
    r.end = QDateTime::fromMSecsSinceEpoch(startMs + lengthMs);
    r.up = up;
    r.down = down;
    r.mode = QStringLiteral("smart");
    return r;
}

}  // namespace

class TestHistory : public QObject {
    Q_OBJECT
private slots:
    // Fields left at their defaults don't appear in the JSON. The texts are compared whole, so the
    // order of the keys counts too. The end is 1000 + 5000 = 6000.
    void minimalRecordJson()
    {
        ConnectionRecord r = record(1000, 5000, 7, 9);
        QCOMPARE(QString::fromStdString(r.toJson().dump()),
                 QStringLiteral(R"({"cn":"美国","en":"United States","iso":"US","start":1000,"end":6000,"up":7,"down":9,"mode":"smart"})"));
        r.lineName = QStringLiteral("L1");
        r.nodeId = 42;
        r.group = 100;
        r.isAuto = true;
        // With the optional fields filled in, a record read back from its JSON must write the same
        // JSON again.
        const auto back = ConnectionRecord::fromJson(r.toJson());
        QCOMPARE(QString::fromStdString(back.toJson().dump()), QString::fromStdString(r.toJson().dump()));
    }

    // Both directions count together: (2000 + 3000) bytes in 2.5 s are 2500 per second. The record
    // of 900 ms gives 0 instead of the roughly 5556 that plain division would yield.
    void averageRate()
    {
        QCOMPARE(record(0, 2500, 2000, 3000).averageBytesPerSecond(), 2500.0);
        QCOMPARE(record(0, 900, 2000, 3000).averageBytesPerSecond(), 0.0);
    }

    // Adds one record more than the store keeps, with starts 0, 10'000 and so on up to 2'000'000.
    // The list is newest first, so record 200 leads, record 1 is last and record 0 has dropped
    // out.
    void storeKeepsNewest200()
    {
        test::PrefsFixture f;
        auto* store = f.container.read(connectionHistoryProvider);
        // Each add is awaited before the next one starts, so the records go in one after another
        // in order of their start.
        for (int i = 0; i < 201; ++i)
            test::await(store->add(record(i * 10'000, 1000)));
        QCOMPARE(store->state().size(), 200);
        QCOMPARE(store->state().first().start.toMSecsSinceEpoch(), 200 * 10'000);
        QCOMPARE(store->state().last().start.toMSecsSinceEpoch(), 1 * 10'000);

        // Read again from the file by a new store.
        f.container.invalidate(connectionHistoryProvider);
        QCOMPARE(f.container.read(connectionHistoryProvider)->state().size(), 200);
    }

    // One bad record costs only itself, not the list. A text where a number belongs or a missing
    // start drops the record, while absent up, down and mode or a fraction such as 1.9 don't.
    void malformedRecordsSkipped_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("kept");
        QTest::newRow("text in up") << R"([{"cn":"a","start":1,"end":2,"up":"x"},{"cn":"b","start":3,"end":4}])" << 1;
        QTest::newRow("no start") << R"([{"cn":"a","end":2},{"cn":"b","start":3,"end":4,"up":1.9}])" << 1;
        QTest::newRow("not an object") << R"([7,{"cn":"b","start":3,"end":4}])" << 1;
        QTest::newRow("empty text") << "" << 0;
    }
    void malformedRecordsSkipped()
    {
        QFETCH(QString, stored);
        QFETCH(int, kept);
        test::PrefsFixture f;
        // The text has to be in the preferences before the provider is first read below, as that
        // read creates the store that loads it.
        test::await(f.store->setString(ConnectionHistoryStore::key(), stored));
        const auto& records = f.container.read(connectionHistoryProvider)->state();
        QCOMPARE(records.size(), kept);
        // The survivor must be the well-formed record, not merely one of the right number.
        if (kept)
            QCOMPARE(records.first().countryName, QStringLiteral("b"));
    }

    // Here the whole text is cut off in the middle, so no single record can be skipped. The store
    // starts empty, and after the next add the old text is found unchanged under its own key while
    // the main key holds just the new record.
    void unreadableTextKeptAside()
    {
        test::PrefsFixture f;
        const QString broken = QStringLiteral("[{\"cn\":\"a\",");
        test::await(f.store->setString(ConnectionHistoryStore::key(), broken));
        auto* store = f.container.read(connectionHistoryProvider);
        QVERIFY(store->state().isEmpty());
        test::await(store->add(record(0, 2000)));
        QCOMPARE(f.store->getString(ConnectionHistoryStore::unreadableKey()), broken);
        QCOMPARE(ConnectionHistoryStore::decode(*f.store->getString(ConnectionHistoryStore::key())).size(), 1);
        QCOMPARE(ConnectionHistoryStore::unreadableKey(), ApiConfig::key(QStringLiteral("connection_history.unreadable")));
    }

    // The periods start at local midnight.
    void periodStarts_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("today");
        QTest::addColumn<QDateTime>("week");
        QTest::addColumn<QDateTime>("month");
        // 2024-03-10 is a Sunday: the week began on Monday the 4th.
        QTest::newRow("sunday") << QDateTime(QDate(2024, 3, 10), QTime(18, 30)) << QDate(2024, 3, 10).startOfDay()
                                << QDate(2024, 3, 4).startOfDay() << QDate(2024, 3, 1).startOfDay();
        // The very first moment of a Monday already belongs to the new day and week, so both
        // starts equal now.
        QTest::newRow("monday") << QDateTime(QDate(2024, 3, 4), QTime(0, 0)) << QDate(2024, 3, 4).startOfDay()
                                << QDate(2024, 3, 4).startOfDay() << QDate(2024, 3, 1).startOfDay();
    }
    void periodStarts()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, today);
        QFETCH(QDateTime, week);
        QFETCH(QDateTime, month);
        QCOMPARE(UsagePeriodStart::start(UsagePeriod::today, now), today);
        QCOMPARE(UsagePeriodStart::start(UsagePeriod::week, now), week);
        QCOMPARE(UsagePeriodStart::start(UsagePeriod::month, now), month);
    }

    // Now is Sunday the 10th at noon, so the week reaches back to Monday the 4th. Today has the
    // two records of the 10th, the week adds the 9th, and only the month takes in the 3rd.
    void filterGroupAndSum()
    {
        const QDateTime now(QDate(2024, 3, 10), QTime(12, 0));
        const auto at = [](int day, int hour) { return QDateTime(QDate(2024, 3, day), QTime(hour, 0)).toMSecsSinceEpoch(); };
        // Deliberately out of order: the 9th stands between the two records of the 10th.
        const QList<ConnectionRecord> records{record(at(10, 9), 60'000, 1, 2), record(at(9, 9), 1000, 3, 4),
                                              record(at(10, 8), 1000, 5, 6), record(at(3, 8), 1000, 7, 8)};
        QCOMPARE(recordsIn(records, UsagePeriod::today, now).size(), 2);
        QCOMPARE(recordsIn(records, UsagePeriod::week, now).size(), 3);
        QCOMPARE(recordsIn(records, UsagePeriod::month, now).size(), 4);

        // Grouping joins neighbours of the same day only and doesn't sort, so a caller that wants
        // one group for a day must pass the records in time order.
        const auto groups = groupByDay(records);
        QCOMPARE(groups.size(), 4);  // the two records of the 10th are not adjacent
        QCOMPARE(groups[0].first, QDate(2024, 3, 10).startOfDay());

        // Sums the three records from the 4th on: up 1 + 3 + 5, down 2 + 4 + 6, and 60'000 + 1000
        // + 1000 ms. The record of the 3rd is left out.
        const auto sum = UsageSummary::of(records, UsagePeriodStart::start(UsagePeriod::week, now));
        QCOMPARE(sum.upload, 9);
        QCOMPARE(sum.download, 12);
        QCOMPARE(sum.durationMs, 62'000);
        QCOMPARE(sum.count, 3);
    }

    // Units step by 1024, and from KB on three digits are shown: two decimals below 10, one below
    // 100, none from there. Plain bytes have no decimals.
    void bytes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0 B";
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1.00 KB";
        QTest::newRow("10240") << qint64(10240) << "10.0 KB";
        QTest::newRow("102400") << qint64(102400) << "100 KB";
        QTest::newRow("1 MB") << qint64(1048576) << "1.00 MB";
        QTest::newRow("1.5 GB") << qint64(1610612736) << "1.50 GB";
        // TB is the last unit, so the number grows past 1023 instead of moving on. Starting from
        // qint64 keeps the multiplication in 64 bits; the product is 2 to the power of 51.
        QTest::newRow("2048 TB") << qint64(2048) * 1024 * 1024 * 1024 * 1024 << "2048 TB";
    }
    void bytes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(formatBytes(bytes), text);
    }
};

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
