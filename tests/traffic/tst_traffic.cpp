// Speed texts, the delay rules of the group stream, and the live statistics
// across connect and disconnect with a fake clock and fake engine streams.

#include "connect/connect_fixture.h"
#include "foundation/preferences/general_preferences.h"
#include "core/traffic/traffic_stats_notifier.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

// A connect fixture with one node to choose and with both engine streams in the test's hands. The
// sources are overridden in the constructor, before a test reads any traffic provider.
struct TrafficFixture : ConnectFixture {
    StreamController<SingboxStats> stats;
    StreamController<QList<SingboxOutboundGroup>> groups;
    TrafficFixture()
    {
        autoResult = listNodes(api::Json::array({ConnectFixture::node(7, "US")}));
        container.overrideWithValue<ValueHolder<TrafficSources>>(trafficSourcesProvider, [this] {
            return new ValueHolder<TrafficSources>(
                TrafficSources{[this] { return stats.stream(); }, [this] { return groups.stream(); }});
        });
    }
    // Sends one "select" group whose single item reports ms as its measured delay.
    void groupDelay(qint64 ms)
    {
        SingboxOutboundGroup g;
        g.tag = QStringLiteral("select");
        g.items.append(SingboxOutboundGroupItem{QStringLiteral("US-7"), ProxyType::unknown, ms});
        groups.add({g});
    }
};

}  // namespace

// Tests that need a connection each build their own TrafficFixture, so no clock, store or stream
// state carries over between them or between data rows.
class TestTraffic : public QObject {
    Q_OBJECT
private slots:
    void speed_data()
    {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("value");
        QTest::newRow("0") << 0.0 << "KB/s" << "0.0";
        QTest::newRow("512") << 512.0 << "KB/s" << "0.5";
        // The unit is chosen before rounding: 1048575 / 1024 is 1023.999, which prints as 1024.0
        // yet stays in KB/s. One byte more gives 1.0 MB/s.
        QTest::newRow("1048575") << 1048575.0 << "KB/s" << "1024.0";
        QTest::newRow("1048576") << 1048576.0 << "MB/s" << "1.0";
        // NaN compares false with every limit, and this row pins down that it ends in the larger
        // unit.
        QTest::newRow("nan") << qQNaN() << "MB/s" << "nan";
    }
    void speed()
    {
        QFETCH(double, bytes);
        QFETCH(QString, unit);
        QFETCH(QString, value);
        const auto [u, v] = formatSpeed(bytes);
        QCOMPARE(u, unit);
        QCOMPARE(v, value);
    }

    void delayFromGroups_data()
    {
        QTest::addColumn<qint64>("urlTest");
        QTest::addColumn<qint64>("kept");
        QTest::newRow("65000 kept") << qint64(65000) << qint64(65000);
        // 65000 is the last delay taken as it is; anything above is expected to become 6000, not
        // to be capped at 65000.
        QTest::newRow("65001 failed") << qint64(65001) << qint64(6000);
        QTest::newRow("zero ignored") << qint64(0) << qint64(33);
        QTest::newRow("negative ignored") << qint64(-5) << qint64(33);
    }
    void delayFromGroups()
    {
        QFETCH(qint64, urlTest);
        QFETCH(qint64, kept);
        TrafficFixture f;
        // The subscription is held in a variable so that the sync provider stays listened to until
        // the test ends; without a listener nothing would carry group delays over.
        Subscription sync = f.container.listen(connectionDelaySyncProvider, [](Holder*) {});
        auto* c = f.controller();
        f.groupDelay(99);  // not connected: nothing written
        QCOMPARE(f.container.read(connectionDelayProvider)->value(), 0);
        QCOMPARE(f.run(c->start(), 0), 0);
        // A preset of 33 tells an ignored value from a written one: after 0 or -5 it must still be
        // 33.
        f.container.read(connectionDelayProvider)->set(33);
        f.groupDelay(urlTest);
        QCOMPARE(f.container.read(connectionDelayProvider)->value(), kept);
    }

    void statisticsFollowConnection()
    {
        TrafficFixture f;
        auto* c = f.controller();
        auto* stats = f.container.read(trafficStatsNotifierProvider);
        QCOMPARE(f.run(c->start(), 0), 0);
        const auto startKey = Preferences::connectionStartedAt.key();
        QCOMPARE(f.store->getInt(startKey), f.clock->nowMs());
        // The notifier was read before connecting, so connecting is what made it subscribe to the
        // stream.
        QVERIFY(f.stats.hasListener());
        // All six numbers differ, so a mixed-up field shows: the second is expected as
        // connectionsOut, the third as uploadSpeed and the last as downloadTotal.
        f.stats.add(SingboxStats{2, 3, 100, 200, 1000, 2000});
        f.clock->advance(3000);
        f.container.read(isTestingDelayProvider)->set(true);
        f.container.read(connectionDelayProvider)->set(88);
        const TrafficStats s = stats->state();
        QCOMPARE(s.uploadSpeed, 100.0);
        QCOMPARE(s.downloadTotal, 2000);
        QCOMPARE(s.connectionsOut, 3);
        // The clock moved 3000 ms past the stored start, which makes 3 seconds.
        QCOMPARE(s.durationSeconds, 3);
        QCOMPARE(s.delayMs, 88);
        QVERIFY(s.isTestingDelay);

        // Leaving connected resets every field and the stored start.
        f.engine->set(FakeEngine::State::data(ConnectionStatus::disconnected()));
        // Lets queued reactions to the disconnect run before the reset is checked.
        QCoreApplication::processEvents();
        QCOMPARE(stats->state().delayMs, 0);
        QVERIFY(!stats->state().isTestingDelay);
        QCOMPARE(stats->state().downloadTotal, 0);
        QVERIFY(!f.stats.hasListener());
        QVERIFY(!f.store->containsKey(startKey));
        // The reset covers the notifier's own state only; the delay provider keeps its 88 while
        // the statistics show 0.
        QCOMPARE(f.container.read(connectionDelayProvider)->value(), 88);
    }

    // Created while connected: counts from the stored start.
    void createdWhileConnected()
    {
        TrafficFixture f;
        auto* c = f.controller();
        QCOMPARE(f.run(c->start(), 0), 0);
        // The stored start is moved back 90,000 ms before the notifier is first read, so a count
        // from its own creation would give 0 instead of 90. Reading the notifier earlier would
        // defeat the test.
        test::await(f.store->setInt(Preferences::connectionStartedAt.key(), f.clock->nowMs() - 90'000));
        auto* stats = f.container.read(trafficStatsNotifierProvider);
        QCOMPARE(stats->state().durationSeconds, 90);
        f.clock->advance(1000);
        QCOMPARE(stats->state().durationSeconds, 91);
    }
};

// Runs on a core application without a display, which is enough because no window is created here.
QTEST_GUILESS_MAIN(TestTraffic)
#include "tst_traffic.moc"
