/*
 * Checks what the account code sends to the local operator service about the device and about
 * connections. The tests build an AccountWorld, sign a user in and read a reporting provider,
 * which starts the reporter; they then push tunnel statuses or move the fake clock and look at the
 * received requests and the stored keys. Whatever the reporter should find at its start, such as a
 * record left open or other device facts, has to be in place before the provider is read. Reports
 * run on the event loop, so expected results are waited for with QTRY macros, while absent
 * requests are checked after letting events run.
 */
#include "account/account_fixture.h"
#include "core/account/connection_reporter.h"
#include "core/account/device_facts.h"
#include "core/account/device_reporter.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

namespace {

// Platform answers that take a while (on the test clock) before they come.
class SlowDeviceFacts : public PlatformDeviceFacts {
public:
    QCoro::Task<HardwareFacts> hardware() override
    {
        // Under a ScopedFakeClock this ends only when the test advances the clock by 1000 ms, so a
        // test can act while the report is still waiting.
        co_await Clock::instance().sleep(1000);
        co_return HardwareFacts{QStringLiteral("Maker"), QStringLiteral("Model")};
    }
};

void settleEvents()
{
    // Handling one event may post another, so a single pass could return too early. A request that
    // must not come gives nothing to wait for, hence the fixed number of passes before such a
    // check.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

}  // namespace

class TstReporting : public QObject {
    Q_OBJECT
private slots:
    void deviceReportOncePerDay()
    {
        ScopedFakeClock clock;
        AccountWorld w;
        // Read before the sign-in, so that the login itself sets off the report.
        w.container->read(deviceReportingProvider);
        w.signInAs(QStringLiteral("1001"));
        const QString path = QStringLiteral("/api/report_device");
        QTRY_COMPARE(w.requestsTo(path).size(), 1);
        const Json body = AccountWorld::bodyOf(w.requestsTo(path).first());
        QStringList keys;
        for (const auto& [k, v] : body.items())
            keys << QString::fromStdString(k);
        // ordered_json keeps the order of the received text, so this pins the order of the fields
        // as well as their names.
        QCOMPARE(keys, (QStringList{"platform", "osVersion", "appVersion", "deviceModel", "brand", "screenWidth",
                                    "screenHeight", "language", "timezone", "network"}));
        QCOMPARE(body["platform"], Json("linux"));
        QCOMPARE(body["appVersion"], Json("2.0.1"));
        const QString key = DeviceReporter::reportKey(QStringLiteral("1001"), QStringLiteral("2.0.1"));
        QCOMPARE(key, QStringLiteral("qel.api.prod.v1.device_report.1001.2.0.1"));
        // The stored value is the time of the report. It is waited for because the service can see
        // the request before the store holds the key.
        QTRY_COMPARE(w.store->getInt(key), std::optional<qint64>(clock->nowMs()));

        // A new token within the day sends nothing; a day later it does.
        clock->advance(DeviceReporter::kInterval - 1);
        // One millisecond short of the interval: the login is seen, but the stored time still
        // holds the report back.
        w.signInAs(QStringLiteral("1001"));
        settleEvents();
        QCOMPARE(w.requestsTo(path).size(), 1);
        // This brings the age of the last report to exactly kInterval, which already counts as a
        // day gone by.
        clock->advance(1);
        w.signInAs(QStringLiteral("1001"));
        QTRY_COMPARE(w.requestsTo(path).size(), 2);
    }

    void deviceReportDroppedWhenLoginChanges()
    {
        ScopedFakeClock clock;
        AccountWorld w;
        // The override has to come before the provider is read, or the reporter would be built
        // with the ordinary device facts.
        w.container->overrideWithValue<ValueHolder<std::shared_ptr<DeviceFacts>>>(deviceFactsProvider, [] {
            return new ValueHolder<std::shared_ptr<DeviceFacts>>(std::make_shared<SlowDeviceFacts>());
        });
        w.container->read(deviceReportingProvider);
        w.signInAs(QStringLiteral("1001"));
        // A pending timer shows that the first report has reached the sleep in hardware(); signing
        // in earlier would not test a login change in the middle of a report.
        QTRY_VERIFY(clock->pendingTimers() > 0);  // the report waits for the hardware
        w.signInAs(QStringLiteral("1001"));       // another login of the same user meanwhile
        settleEvents();
        clock->advance(1000);
        settleEvents();
        // No report at all is expected, not even one for the second login. The day key stays unset
        // too, so nothing marks the day as reported.
        QCOMPARE(w.requestsTo(QStringLiteral("/api/report_device")).size(), 0);
        QVERIFY(!w.store->getInt(DeviceReporter::reportKey(QStringLiteral("1001"), QStringLiteral("2.0.1"))));
    }

    void startThenStopInOrder()
    {
        AccountWorld w;
        w.signInAs(QStringLiteral("1001"));
        ScriptedTunnel& tunnel = w.scripted();
        auto* reporter = w.container->read(connectionReportingProvider);
        // The node the next connection is for; its number comes back as the id of the start report
        // below.
        w.container->read(pendingNodeReportProvider)->set(501);
        // The start answer is held at the service; the disconnect comes before it.
        service::ServiceSwitch held;
        // Only the first start request is held, so the reporter is caught with a start still
        // unanswered.
        held.hold = true;
        held.times = 1;
        w.service.setSwitch(QStringLiteral("/api/start_connect"), held);
        // Both statuses are pushed without a wait between them, so the disconnect has to queue
        // behind the held start. The stop needs the connect_id, which comes with the start's
        // answer.
        tunnel.push(ConnectionStatus::connected());
        tunnel.push(ConnectionStatus::disconnected());
        QTRY_COMPARE(w.service.heldCount(), 1);
        QVERIFY(!reporter->idle());
        w.service.releaseHeld();
        QTRY_VERIFY(reporter->idle() && !w.requestsTo(QStringLiteral("/api/stop_connect")).isEmpty());

        QStringList order;
        // The suffix picks out the start and stop reports and leaves out requests such as those of
        // the sign-in.
        for (const auto& r : w.service.requests())
            if (r.path.endsWith(u"_connect"))
                order << r.path;
        QCOMPARE(order, (QStringList{"/api/start_connect", "/api/stop_connect"}));
        const Json start = AccountWorld::bodyOf(w.requestsTo(QStringLiteral("/api/start_connect")).first());
        QCOMPARE(start["id"], Json(501));
        const Json stop = AccountWorld::bodyOf(w.requestsTo(QStringLiteral("/api/stop_connect")).first());
        QVERIFY(stop["connect_id"].is_string() && !stop["connect_id"].get<std::string>().empty());
        // A finished stop leaves nothing behind: the id, its owner and the pending node are all
        // cleared, so the next start of the reporter has no record to close.
        QVERIFY(!w.store->containsKey(ConnectionReporter::connectIdKey()));
        QVERIFY(!w.store->containsKey(ConnectionReporter::ownerKey()));
        QVERIFY(!w.container->read(pendingNodeReportProvider)->value());
    }

    void connectedWithoutNodeReportsNothing()
    {
        AccountWorld w;
        w.signInAs(QStringLiteral("1001"));
        ScriptedTunnel& tunnel = w.scripted();
        auto* reporter = w.container->read(connectionReportingProvider);
        // No pending node was set, so there is no id to report, and the disconnect then has no
        // started connection to stop.
        tunnel.push(ConnectionStatus::connected());
        tunnel.push(ConnectionStatus::disconnected());
        QTRY_VERIFY(reporter->idle());
        QCOMPARE(w.requestsTo(QStringLiteral("/api/start_connect")).size(), 0);
        QCOMPARE(w.requestsTo(QStringLiteral("/api/stop_connect")).size(), 0);
    }

    void leftOpenRecordClosedOnlyForItsLogin_data()
    {
        QTest::addColumn<bool>("sameLogin");
        QTest::newRow("same login") << true;
        QTest::newRow("another login") << false;
    }
    void leftOpenRecordClosedOnlyForItsLogin()
    {
        QFETCH(bool, sameLogin);
        AccountWorld w;
        w.signInAs(QStringLiteral("1001"));
        const QString token = *w.storedToken();
        // Written before the provider is read, as if an earlier run had ended while connected.
        wait(w.store->setString(ConnectionReporter::connectIdKey(), QStringLiteral("c-left")));
        // The owner is kept as a fingerprint of the login token, not as a user id, so it is the
        // login that must match.
        wait(w.store->setString(ConnectionReporter::ownerKey(),
                                QelApi::tokenFingerprint(sameLogin ? token : QStringLiteral("someone-else"))));
        w.scripted();
        auto* reporter = w.container->read(connectionReportingProvider);
        // The record goes in both cases; only the matching login also sends a stop for it.
        QTRY_VERIFY(reporter->idle() && !w.store->containsKey(ConnectionReporter::connectIdKey()));
        const auto stops = w.requestsTo(QStringLiteral("/api/stop_connect"));
        QCOMPARE(stops.size(), sameLogin ? 1 : 0);
        if (sameLogin)
            QCOMPARE(AccountWorld::bodyOf(stops.first())["connect_id"], Json("c-left"));
        QVERIFY(!reporter->connectId() && !reporter->owner());
    }

    // A stop report the service did not take (its own failure) keeps the
    // record and is sent again; one the service answered, even with a
    // refusal, ends it.
    void stopReportKeptUntilTheServiceAnswers_data()
    {
        // Each row sets one of the two codes and leaves the other 0. The last row is a refusal
        // given as a business code instead of an HTTP status.
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<int>("businessCode");
        QTest::addColumn<bool>("sentAgain");
        QTest::newRow("service failure 500") << 500 << 0 << true;
        QTest::newRow("service failure 503") << 503 << 0 << true;
        QTest::newRow("not found 404") << 404 << 0 << false;
        QTest::newRow("session expired") << 0 << 3 << false;
    }
    void stopReportKeptUntilTheServiceAnswers()
    {
        QFETCH(int, httpStatus);
        QFETCH(int, businessCode);
        QFETCH(bool, sentAgain);
        ScopedFakeClock clock;
        AccountWorld w;
        w.signInAs(QStringLiteral("1001"));
        wait(w.store->setString(ConnectionReporter::connectIdKey(), QStringLiteral("c-open")));
        wait(w.store->setString(ConnectionReporter::ownerKey(), QelApi::tokenFingerprint(*w.storedToken())));
        // With times at 1 only the first stop meets the failure, so a second attempt gets the
        // service's ordinary answer.
        w.service.setSwitch(QStringLiteral("/api/stop_connect"),
                            service::ServiceSwitch{.businessCode = businessCode, .httpStatus = httpStatus, .times = 1});
        const QString stop = QStringLiteral("/api/stop_connect");
        w.scripted();
        auto* reporter = w.container->read(connectionReportingProvider);
        QTRY_COMPARE(w.requestsTo(stop).size(), 1);
        if (sentAgain) {
            // The retry waits on a timer. Until it fires the reporter is busy and the record stays
            // stored, so the open connection is not forgotten.
            QTRY_VERIFY(clock->msUntilNextTimer());
            QVERIFY(!reporter->idle());
            QCOMPARE(w.store->getString(ConnectionReporter::connectIdKey()), std::optional<QString>(QStringLiteral("c-open")));
            // Advancing by exactly the time left runs the retry without the test knowing how long
            // the delay is.
            clock->advance(*clock->msUntilNextTimer());
        }
        QTRY_VERIFY(reporter->idle());
        QCOMPARE(w.requestsTo(stop).size(), sentAgain ? 2 : 1);
        // The last request is the retry in the 500 and 503 rows and the only one in the others; it
        // must name the same connection either way.
        QCOMPARE(AccountWorld::bodyOf(w.requestsTo(stop).last())["connect_id"], Json("c-open"));
        QVERIFY(!w.store->containsKey(ConnectionReporter::connectIdKey()));
        QVERIFY(!reporter->connectId() && !reporter->owner());
    }

    void networkTypes_data()
    {
        QTest::addColumn<QString>("connectivity");
        QTest::addColumn<QString>("type");
        QTest::newRow("wifi") << "wifi" << "wifi";
        QTest::newRow("wired counts as wifi") << "ethernet" << "wifi";
        QTest::newRow("mobile") << "mobile" << "cellular";
        QTest::newRow("none") << "none" << "unknown";
    }
    void networkTypes()
    {
        QFETCH(QString, connectivity);
        QFETCH(QString, type);
        QCOMPARE(networkTypeOf(connectivity), type);
    }
};

QTEST_GUILESS_MAIN(TstReporting)
#include "tst_reporting.moc"
