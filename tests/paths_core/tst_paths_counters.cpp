// The live counters behind the speed tile when the core's counters stream
// is refused, fails or ends while connected: the break is logged, the
// speeds drop to zero and the stream is opened again after a pause (fake
// clock), so figures come back without a reconnect.

#include "connect/connect_fixture.h"
#include "core/traffic/traffic_stats_notifier.h"
#include "engine/log_capture.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

struct CountersFixture : ConnectFixture {
    // Replaced when a test ends it: an ended controller stays ended.
    std::unique_ptr<StreamController<SingboxStats>> stats = std::make_unique<StreamController<SingboxStats>>();
    int opened = 0;
    int refusals = 0;  // how many of the next opens throw
    CountersFixture()
    {
        autoResult = listNodes(api::Json::array({ConnectFixture::node(7, "US")}));
        container.overrideWithValue<ValueHolder<TrafficSources>>(trafficSourcesProvider, [this] {
            return new ValueHolder<TrafficSources>(TrafficSources{
                [this]() -> Stream<SingboxStats> {
                    ++opened;
                    if (refusals > 0) {
                        --refusals;
                        throw QelError(QStringLiteral("core is not running"));
                    }
                    return stats->stream();
                },
                {}});
        });
    }
    int brokenLines(const std::shared_ptr<LogCapture>& log) const
    {
        int n = 0;
        for (const QString& line : log->lines())
            n += line.startsWith(QStringLiteral("TrafficStatsNotifier: traffic counters stream"));
        return n;
    }
};

}  // namespace

class TestPathsCounters : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { LogCapture::uninstall(); }

    void brokenStreamIsLoggedAndOpenedAgain_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("logged");
        QTest::newRow("error") << "error" << "failed: counters client lost";
        QTest::newRow("end") << "end" << "ended";
    }
    void brokenStreamIsLoggedAndOpenedAgain()
    {
        QFETCH(QString, how);
        QFETCH(QString, logged);
        auto log = LogCapture::install();
        CountersFixture f;
        auto* stats = f.container.read(trafficStatsNotifierProvider);
        QCOMPARE(f.run(f.controller()->start(), 0), 0);
        QCOMPARE(f.opened, 1);
        f.stats->add(SingboxStats{1, 1, 500, 70'000, 500, 70'000});
        QCOMPARE(stats->state().downloadSpeed, 70'000.0);

        if (how == QStringLiteral("error")) {
            f.stats->addError(ErrorInfo{QStringLiteral("counters client lost"), {}});
        } else {
            f.stats->close();
            f.stats = std::make_unique<StreamController<SingboxStats>>();
        }
        QCOMPARE(f.brokenLines(log), 1);
        QVERIFY2(log->lines().join('\n').contains(logged), qPrintable(log->lines().join('\n')));
        // No figure is known while the stream is down.
        QCOMPARE(stats->state().downloadSpeed, 0.0);
        QCOMPARE(stats->state().downloadTotal, 70'000);

        f.clock->advance(TrafficStatsNotifier::kFirstReopenMs);
        QCOMPARE(f.opened, 2);
        QVERIFY(f.stats->hasListener());
        f.stats->add(SingboxStats{1, 1, 600, 90'000, 1100, 160'000});
        QCOMPARE(stats->state().downloadSpeed, 90'000.0);
        QCOMPARE(f.brokenLines(log), 1);
    }

    // A core that refuses the counters client is asked again with a
    // growing pause; each refusal is logged; the pause starts over once
    // figures come.
    void refusedStreamIsAskedAgain()
    {
        auto log = LogCapture::install();
        CountersFixture f;
        f.refusals = 3;
        auto* stats = f.container.read(trafficStatsNotifierProvider);
        QCOMPARE(f.run(f.controller()->start(), 0), 0);
        QCOMPARE(f.opened, 1);
        QCOMPARE(f.brokenLines(log), 1);
        QVERIFY(log->lines().join('\n').contains(QStringLiteral("refused: core is not running")));
        f.clock->advance(1000);
        QCOMPARE(f.opened, 2);
        f.clock->advance(1999);
        QCOMPARE(f.opened, 2);
        f.clock->advance(1);
        QCOMPARE(f.opened, 3);
        f.clock->advance(4000);
        QCOMPARE(f.opened, 4);
        QCOMPARE(f.brokenLines(log), 3);
        QVERIFY(f.stats->hasListener());
        f.stats->add(SingboxStats{0, 1, 10, 20, 10, 20});
        QCOMPARE(stats->state().downloadSpeed, 20.0);

        f.stats->addError(ErrorInfo{QStringLiteral("lost"), {}});
        f.clock->advance(TrafficStatsNotifier::kFirstReopenMs);
        QCOMPARE(f.opened, 5);

        // Disconnecting stops any pending reopen.
        f.stats->addError(ErrorInfo{QStringLiteral("lost"), {}});
        f.engine->set(FakeEngine::State::data(ConnectionStatus::disconnected()));
        QCoreApplication::processEvents();
        f.clock->advance(60'000);
        QCOMPARE(f.opened, 5);
    }
};

QTEST_GUILESS_MAIN(TestPathsCounters)
#include "tst_paths_counters.moc"
