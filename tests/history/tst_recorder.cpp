// The recorder writes one record per connected period of at least a second,
// naming the node whose configuration was used and the routing mode.

#include "connect/connect_fixture.h"
#include "feature/history/connection_history_recorder.h"
#include "feature/history/connection_history_store.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;

// Runs one connected period from start to end through the connect controller on a fake clock, then
// reads what the history holder kept. The listener on the recorder is placed before the start, and
// its subscription lives to the end of the test, so the recorder watches the whole period. The 900
// and 1000 ms rows stand on the two sides of the shortest length that is kept.
class TestRecorder : public QObject {
    Q_OBJECT
private slots:
    void periods_data()
    {
        QTest::addColumn<qint64>("lengthMs");
        QTest::addColumn<int>("records");
        QTest::newRow("0.9 s") << qint64(900) << 0;
        QTest::newRow("1.0 s") << qint64(1000) << 1;
    }
    void periods()
    {
        QFETCH(qint64, lengthMs);
        QFETCH(int, records);
        ConnectFixture f;
        f.autoResult = f.listNodes(api::Json::array({ConnectFixture::node(1, "JP"), ConnectFixture::node(2, "US")}));
        // Configuration 1 fails, so the automatic choice has to move on; the record must name node
        // 2 and US.
        f.failingConfigs = {QStringLiteral("1")};
        Subscription keep = f.container.listen(connectionHistoryRecorderProvider, [](Holder*) {});
        auto* c = f.controller();
        QCOMPARE(f.run(c->start(), 0), 0);
        f.clock->advance(lengthMs);
        f.engine->set(FakeEngine::State::data(ConnectionStatus::disconnected()));
        QCoreApplication::processEvents();
        const auto& history = f.container.read(connectionHistoryProvider)->state();
        QCOMPARE(history.size(), records);
        if (!records)
            return;
        const ConnectionRecord& r = history.first();
        QCOMPARE(r.nodeId, 2);
        QCOMPARE(r.isoCode, QStringLiteral("US"));
        QCOMPARE(r.group, 100);
        QVERIFY(r.isAuto);
        QCOMPARE(r.mode, QStringLiteral("smart"));
        QCOMPARE(r.durationMs(), lengthMs);
    }
};

QTEST_GUILESS_MAIN(TestRecorder)
#include "tst_recorder.moc"
