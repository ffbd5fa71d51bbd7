// The connect controller's flow, failures, stop, reconnect, routing mode and
// delay test, among fakes and a fake clock; preferences are real.

#include "connect/connect_fixture.h"
#include "core/localization/locale_settings.h"
#include "gen/translations.h"
#include "core/connect/config/controller_secret.h"
#include "foundation/preferences/general_preferences.h"
#include "vpn_core/features/config_option/config_options.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;
using Kind = ConnectionStatus::Kind;

// Drives the controller through ConnectFixture, one fixture per test that needs it. Fake time
// moves only when run, finishWithin or advance moves it, so pauses and timers can be checked to
// the millisecond without real waiting. An exception other than QelApiException makes run return
// 1, so an expected negative code also proves the type of the error.
class TestConnectController : public QObject {
    Q_OBJECT
private slots:
    // The full path of a start: list nodes, fetch a configuration, add the profile, switch the
    // engine on, then publish the node and the pending report.
    void automaticConnect()
    {
        ConnectFixture f;
        // listNodes also puts the payload into the cache. A node made without it has nothing to
        // build a configuration from, as the noPayload scenario below shows.
        f.autoResult = f.listNodes(api::Json::array({ConnectFixture::node(7, "US")}));
        auto* c = f.controller();
        QCOMPARE(f.run(c->start()), 0);
        QCOMPARE(c->state().kind(), Kind::connected);
        QCOMPARE(f.pending(), 7);
        const auto node = f.node();
        QVERIFY(node);
        QCOMPARE(node->isoCode, QStringLiteral("US"));
        QCOMPARE(node->englishName, QStringLiteral("United States"));
        QCOMPARE(node->nodeId, 7);
        // The fixture's nodes carry group_id 100, which comes out as vip.
        QCOMPARE(node->level, GroupLevel::vip);
        QVERIFY(node->isAuto);
        QCOMPARE(f.profiles.size(), 1);
        const auto config = api::Json::parse(f.profiles.first().toStdString());
        // The outbound of the node is last in the list, and its tag joins country code and node
        // id: US and 7 give US-7.
        QCOMPARE(config["outbounds"].back()["tag"], "US-7");
        // The secret given to the core must equal the stored one, or a reader of the preferences
        // could not authenticate against the core's API.
        const QString secret = config["experimental"]["clash_api"]["secret"].get<std::string>().c_str();
        QCOMPARE(f.store->getString(kControllerSecretKey), secret);
        // No mode has been chosen here; the region is the same one that smart mode sets in
        // connectionMode below.
        QCOMPARE(enumName(f.container.read(ConfigOptions::region)->state()), QStringLiteral("cn"));
        QVERIFY(f.toasts.isEmpty());
    }

    // The node whose configuration is used is the node shown and reported.
    void firstConfigFailsSecondUsed()
    {
        ConnectFixture f;
        // Node 2 gets no iso_code at all, to cover the fallback to AUTO in both the shown node and
        // the outbound tag.
        f.autoResult = f.listNodes(api::Json::array({ConnectFixture::node(1, "JP"), ConnectFixture::node(2, nullptr)}));
        f.failingConfigs = {QStringLiteral("1")};
        auto* c = f.controller();
        QCOMPARE(f.run(c->start()), 0);
        // Nodes are tried in list order, and the failure of the first does not end the start.
        QCOMPARE(f.configsAsked, QStringList({"1", "2"}));
        QCOMPARE(f.pending(), 2);
        QCOMPARE(f.node()->nodeId, 2);
        QCOMPARE(f.node()->isoCode, QStringLiteral("AUTO"));
        const auto config = api::Json::parse(f.profiles.first().toStdString());
        QCOMPARE(config["outbounds"].back()["tag"], "AUTO-2");
        // The DNS rule has to name the host of the node really used: n2.test for id 2, not n1.test
        // from the failed attempt.
        QCOMPARE(config["dns"]["rules"][0]["domain"][0], "n2.test");
    }

    // The core gives up after the start call returned: the user is told once;
    // a later plain stop tells nothing.
    void coreGivesUpAfterTheStartReturned()
    {
        ConnectFixture f;
        f.autoResult = f.listNodes(api::Json::array({ConnectFixture::node(7, "US")}));
        // toggleConnection then returns with the engine still connecting, so the start ends with
        // code 0 before the outcome is known.
        f.engine->staysConnecting = true;
        auto* c = f.controller();
        QCOMPARE(f.run(c->start()), 0);
        QCOMPARE(c->state().kind(), Kind::connecting);
        QVERIFY(f.toasts.isEmpty());
        // set() emits changed(), and the controller has to react within that call: no events are
        // processed before the checks.
        f.engine->set(ConnectEngine::State::data(
            ConnectionStatus::disconnected(ConnectionFailure::unexpected(QStringLiteral("start refused")))));
        QVERIFY(c->state().isDisconnected());
        const QString told = LocaleSettings::instance().currentTranslations()[u"errors.connectNotEstablishedDetail"].text();
        QCOMPARE(f.toasts, QStringList{told});
        // This disconnect carries no failure, so the count of toasts must stay at one.
        f.engine->set(ConnectEngine::State::data(ConnectionStatus::connecting()));
        f.engine->set(ConnectEngine::State::data(ConnectionStatus::disconnected()));
        QCOMPARE(f.toasts.size(), 1);
    }

    // The automatic list stays empty in this test, so a start that ignored the manual choice would
    // fail instead of connecting.
    void manualConnectUsesLine()
    {
        ConnectFixture f;
        const VpnLine line{QStringLiteral("L9"), QStringLiteral("Tokyo"), QStringLiteral("JP"), QStringLiteral("日本"), 200};
        // The line is stored along with the payload, which is how its name can reach the connected
        // node.
        const auto nodes = f.listNodes(api::Json::array({ConnectFixture::node(9, "JP")}), line);
        f.manualResult = NodesState::success(nodes);
        CountryModel country{QStringLiteral("L9"), QStringLiteral("日本"), QStringLiteral("JP"), GroupLevel::superVip};
        // Both steps come before the start: the preference holds the chosen country, and manual
        // mode makes the controller use it.
        test::await(f.container.read(Preferences::selectedCountry)->update(country));
        f.container.read(serverSelectionNotifierProvider)->setManualMode(country);
        auto* c = f.controller();
        QCOMPARE(f.run(c->start()), 0);
        QCOMPARE(c->state().kind(), Kind::connected);
        QCOMPARE(f.node()->countryName, QStringLiteral("日本"));
        // The node's own group_id is 100, which gave vip in automaticConnect, so superVip must
        // come from the chosen line or country.
        QCOMPARE(f.node()->level, GroupLevel::superVip);
        QCOMPARE(f.node()->lineName, QStringLiteral("Tokyo"));
        QVERIFY(!f.node()->isAuto);
    }

    // Each row names a scenario, the exception code, the translation key of its message and the
    // key of the expected toast, empty for none. The code is the controller's own: in "service
    // error" the service answers -1, but the start fails with -4 and the reason appears only in
    // the toast.
    void failures_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("toast");
        QTest::newRow("line permission") << "permission" << -4 << "errors.connectNotEstablished" << "";
        QTest::newRow("empty list") << "empty" << -4 << "errors.connectNotEstablished" << "errors.noServersAvailable";
        QTest::newRow("service error") << "service" << -4 << "errors.connectNotEstablished" << "errors.connectionFailed";
        QTest::newRow("no line") << "noLine" << -4 << "errors.connectNotEstablished" << "errors.noServerSelected";
        QTest::newRow("no configuration") << "noConfig" << -4 << "errors.connectNotEstablished" << "errors.connectionFailed";
        QTest::newRow("payload gone") << "noPayload" << -4 << "errors.nodeConfigExpired" << "";
        QTest::newRow("unsupported") << "protocol" << -2 << "errors.nodeProtocolUnsupported" << "";
        QTest::newRow("old profile active") << "notActive" << -4 << "errors.connectNotEstablishedDetail" << "";
        QTest::newRow("helper missing") << "helper" << -4 << "desktop.tunError.helperMissing" << "";
        QTest::newRow("engine connected") << "engineConnected" << -3 << "errors.connectStateChanged" << "";
        QTest::newRow("engine failed") << "engineFailed" << -3 << "errors.connectQuerying" << "";
        QTest::newRow("engine start fails") << "startFails" << -4 << "errors.connectNotEstablishedDetail" << "";
    }
    void failures()
    {
        QFETCH(QString, scenario);
        QFETCH(int, code);
        QFETCH(QString, key);
        QFETCH(QString, toast);
        ConnectFixture f;
        // Starts from a setup that would connect; the scenario then spoils one thing.
        f.autoResult = f.listNodes(api::Json::array({ConnectFixture::node(5, "US")}));
        // A missing permission goes to the prompt with its code 40043, not to a toast.
        if (scenario == u"permission")
            f.autoResult = std::unexpected(ResponseFailure::api(40043, text("errors.lineNoPermission")));
        if (scenario == u"empty")
            f.autoResult = QList<NodeModel>{};
        if (scenario == u"service")
            f.autoResult = std::unexpected(ResponseFailure::api(-1, QStringLiteral("offline")));
        if (scenario == u"noLine")
            f.container.read(serverSelectionNotifierProvider)->setManualMode(CountryModel{});
        if (scenario == u"noConfig")
            f.failingConfigs = {QStringLiteral("5")};
        // This node never went through listNodes, so the cache has no payload for its id.
        if (scenario == u"noPayload") {
            NodeModel ghost;
            ghost.id = 404;
            f.autoResult = QList<NodeModel>{ghost};
        }
        if (scenario == u"protocol")
            f.autoResult = f.listNodes(api::Json::array({ConnectFixture::node(6, "US", "Shadowsocks")}));
        // Adding the profile succeeds but reports false, meaning the new profile is not the active
        // one. Going on would start the engine with the old one.
        if (scenario == u"notActive")
            f.profileActive = false;
        if (scenario == u"helper")
            f.helper = DesktopTunOperationResult{DesktopTunFailureCode::helperMissing, {}};
        if (scenario == u"engineConnected")
            f.engine->state = FakeEngine::State::data(ConnectionStatus::connected());
        if (scenario == u"engineFailed")
            f.engine->state = FakeEngine::State::error(ErrorInfo{QStringLiteral("failed"), {}});
        if (scenario == u"startFails")
            f.engine->failConnect = true;

        auto* c = f.controller();
        // Assigning the field skips changed(), unlike set(), so the controller is not notified and
        // start() finds the engine connected by itself.
        if (scenario == u"engineConnected")
            f.engine->state = FakeEngine::State::data(ConnectionStatus::connected());
        // A controller mirroring a connected engine would stop, not start: start directly.
        QCOMPARE(f.run(c->start()), code);
        QCOMPARE(f.lastMessage, text(qPrintable(key)));
        // Whatever went wrong, nothing of the attempt may remain: no connecting state, no shown
        // node, no pending report.
        QCOMPARE(c->state().kind(), Kind::disconnected);
        QVERIFY(!f.node());
        QVERIFY(!f.pending());
        // The toast only has to begin with the translated text, so details may follow it.
        if (toast.isEmpty())
            QVERIFY2(f.toasts.isEmpty(), qPrintable(f.toasts.join(u'|')));
        else
            QVERIFY2(f.toasts.size() == 1 && f.toasts.first().startsWith(text(qPrintable(toast))),
                     qPrintable(f.toasts.join(u'|')));
        QCOMPARE(f.prompt(), scenario == u"permission" ? std::optional<int>(40043) : std::nullopt);
        // Only startFails gets as far as the engine; the others must fail before it is switched
        // on.
        if (scenario != u"startFails")
            QCOMPARE(f.engine->toggles, 0);
    }

    // A stop while the connect still loads nodes cancels it: the engine is never switched on.
    void stopCancelsInFlightStart()
    {
        ConnectFixture f;
        f.autoResult = f.listNodes(api::Json::array({ConnectFixture::node(7, "US")}));
        // The node list now sleeps on the fake clock, which keeps the start suspended until a test
        // step moves time.
        f.nodesDelayMs = 500;
        auto* c = f.controller();
        Running first(c->start());
        QCOMPARE(c->state().kind(), Kind::connecting);
        // A second start while one is in flight is refused and changes nothing.
        QCOMPARE(f.run(c->start(), 0), -3);
        QCOMPARE(f.lastMessage, text("errors.connectSwitching"));
        QCOMPARE(c->state().kind(), Kind::connecting);
        // The press maps to stop.
        QCOMPARE(f.run(c->toggle(), 0), 0);
        // Time now passes the 500 ms and the first start resumes. It has to notice the stop and
        // end quietly: a cancelled start is not an error, and no profile is added.
        QVERIFY(first.finishWithin(*f.clock, 2000));
        QVERIFY(!first.error());
        QCOMPARE(f.engine->toggles, 0);
        QVERIFY(f.profiles.isEmpty());
        QCOMPARE(c->state().kind(), Kind::disconnected);
        QVERIFY(!f.pending());
        QVERIFY(!f.node());
        // A new connect works afterwards.
        QCOMPARE(f.run(c->start()), 0);
        QCOMPARE(c->state().kind(), Kind::connected);
    }

    void toggleWhileConnectedStopsAfterPause()
    {
        ConnectFixture f;
        f.autoResult = f.listNodes(api::Json::array({ConnectFixture::node(7, "US")}));
        auto* c = f.controller();
        QCOMPARE(f.run(c->start()), 0);
        // A value other than 0, so that the reset by the stop can be seen.
        f.container.read(connectionDelayProvider)->set(120);
        Running stop(c->toggle());
        // State, node and delay change at once, while the engine itself is only aborted after the
        // pause.
        QCOMPARE(c->state().kind(), Kind::disconnecting);
        QVERIFY(!f.node());
        QCOMPARE(f.container.read(connectionDelayProvider)->value(), 0);
        f.clock->advance(990);
        QCOMPARE(f.engine->aborts, 0);
        // A limit of 100 allows eleven steps of 10 ms (t from 0 to 100), so the abort has to come
        // between 990 and 1100 ms after the press.
        QVERIFY(stop.finishWithin(*f.clock, 100));
        QCOMPARE(f.engine->aborts, 1);
        QCOMPARE(c->state().kind(), Kind::disconnected);
        // The pending report is left to the reporting.
        QCOMPARE(f.pending(), 7);
        // Toggle while disconnecting does nothing.
        f.engine->set(FakeEngine::State::data(ConnectionStatus::disconnecting()));
        QCOMPARE(f.run(c->toggle()), 0);
        QCOMPARE(f.engine->aborts, 1);
    }

    // Covers what the engine does when asked to stop during a reconnect. The stuck column holds
    // the Kind it remains in, stored as int so that -1 can stand for a normal disconnect.
    void reconnectEdges_data()
    {
        QTest::addColumn<int>("stuck");  // -1: the engine disconnects
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("key");
        QTest::newRow("disconnects") << -1 << 0 << "";
        QTest::newRow("stays disconnecting") << int(Kind::disconnecting) << -3 << "errors.connectSwitching";
        QTest::newRow("stays connected") << int(Kind::connected) << -3 << "errors.connectStateChanged";
    }
    void reconnectEdges()
    {
        QFETCH(int, stuck);
        QFETCH(int, code);
        QFETCH(QString, key);
        ConnectFixture f;
        f.autoResult = f.listNodes(api::Json::array({ConnectFixture::node(7, "US")}));
        auto* c = f.controller();
        QCOMPARE(f.run(c->reconnect()), 0);  // not connected: nothing
        QCOMPARE(f.engine->toggles, 0);
        QCOMPARE(f.run(c->start()), 0);
        // Set only after the start, and read by abortConnection when the reconnect calls it.
        if (stuck == int(Kind::disconnecting))
            f.engine->stuckOnAbort = ConnectionStatus::disconnecting();
        if (stuck == int(Kind::connected))
            f.engine->stuckOnAbort = ConnectionStatus::connected();
        // Twice the default limit; run ends the whole program through qFatal if the task has not
        // finished by then.
        QCOMPARE(f.run(c->reconnect(), 20'000), code);
        if (code) {
            QCOMPARE(f.lastMessage, text(qPrintable(key)));
            // The controller reports disconnected even though the fake engine stays in its stuck
            // state.
            QCOMPARE(c->state().kind(), Kind::disconnected);
        } else {
            QCOMPARE(c->state().kind(), Kind::connected);
            // One toggle from the start and one from the reconnect.
            QCOMPARE(f.engine->toggles, 2);
        }
    }

    void connectionMode()
    {
        ConnectFixture f;
        f.autoResult = f.listNodes(api::Json::array({ConnectFixture::node(7, "US")}));
        auto* c = f.controller();
        // Choosing smart on a fresh store writes nothing, so the key stays absent.
        QCOMPARE(f.run(c->setConnectionMode(ConnectionMode::smart)), 0);
        QVERIFY(!f.store->containsKey(QStringLiteral("connection_mode")));
        // While disconnected a change is only saved and published; the engine is left alone.
        QCOMPARE(f.run(c->setConnectionMode(ConnectionMode::global)), 0);
        QCOMPARE(f.store->getString(QStringLiteral("connection_mode")), QStringLiteral("global"));
        QCOMPARE(f.engine->toggles, 0);
        QCOMPARE(f.container.read(connectionModeProvider)->value(), ConnectionMode::global);
        // While connected a change reconnects with the new region.
        QCOMPARE(f.run(c->start()), 0);
        // The region follows the mode: global gives other, smart gives cn.
        QCOMPARE(enumName(f.container.read(ConfigOptions::region)->state()), QStringLiteral("other"));
        QCOMPARE(f.run(c->setConnectionMode(ConnectionMode::smart), 20'000), 0);
        // The second toggle proves the reconnect; a changed region alone would not reach a running
        // engine.
        QCOMPARE(f.engine->toggles, 2);
        QCOMPARE(enumName(f.container.read(ConfigOptions::region)->state()), QStringLiteral("cn"));
    }

    void parseVipLevel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<GroupLevel>("level");
        // Names and numbers are both accepted, but the match is exact: "VIP" in capitals and "
        // 100" with a leading blank are unknown.
        QTest::newRow("free") << "free" << GroupLevel::free;
        QTest::newRow("50") << "50" << GroupLevel::free;
        QTest::newRow("vip") << "vip" << GroupLevel::vip;
        QTest::newRow("VIP") << "VIP" << GroupLevel::unknown;
        QTest::newRow("200") << "200" << GroupLevel::superVip;
        QTest::newRow("svip") << "svip" << GroupLevel::superVip;
        QTest::newRow("blank 100") << " 100" << GroupLevel::unknown;
    }
    void parseVipLevel()
    {
        QFETCH(QString, text);
        QFETCH(GroupLevel, level);
        QCOMPARE(ConnectNotifier::parseVipLevel(text), level);
        // A missing value gives unknown as well, not free.
        QCOMPARE(ConnectNotifier::parseVipLevel(std::nullopt), GroupLevel::unknown);
    }

    void delayTest_data()
    {
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<bool>("dropBetween");
        QTest::addColumn<qint64>("delay");
        // A failed delay is written only when both tries fail and the tunnel is still up; in the
        // other two rows the earlier value of 55 remains.
        QTest::newRow("two failures") << QList<bool>{false, false} << false << qint64(kFailedDelayMs);
        QTest::newRow("second passes") << QList<bool>{false, true} << false << qint64(55);
        QTest::newRow("tunnel went down") << QList<bool>{false, false} << true << qint64(55);
    }
    void delayTest()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(bool, dropBetween);
        QFETCH(qint64, delay);
        ConnectFixture f;
        f.autoResult = f.listNodes(api::Json::array({ConnectFixture::node(7, "US")}));
        auto* c = f.controller();
        auto* testing = f.container.read(isTestingDelayProvider);
        // Disconnected: the flag is not touched.
        QCOMPARE(f.run(c->testDelay()), 0);
        QCOMPARE(f.urlTests, 0);
        QCOMPARE(f.run(c->start()), 0);
        // The counter is also the index into urlTestAnswers, so it must be back at 0 for the first
        // answer to be used first.
        f.urlTests = 0;
        f.urlTestAnswers = answers;
        // Serves as a marker: finding 55 at the end means the test wrote no result.
        f.container.read(connectionDelayProvider)->set(55);
        Running test(c->testDelay());
        QVERIFY(testing->value());
        // The delay test is suspended at this point. The second try still runs and fails, but its
        // result must not be written for a tunnel that is gone.
        if (dropBetween)
            f.engine->set(FakeEngine::State::data(ConnectionStatus::disconnected()));
        // The limit stays below the two seconds after which the check that follows a connect would
        // add a third URL test.
        QVERIFY(test.finishWithin(*f.clock, 1500));
        QVERIFY(!testing->value());
        QCOMPARE(f.urlTests, 2);
        QCOMPARE(f.container.read(connectionDelayProvider)->value(), delay);
    }

    // Two seconds after connecting the delay is measured once.
    void delayCheckAfterConnect()
    {
        ConnectFixture f;
        f.autoResult = f.listNodes(api::Json::array({ConnectFixture::node(7, "US")}));
        auto* c = f.controller();
        // With a limit of 0 the clock does not move when the start ends at once, so the 2000 ms
        // below are counted from the connect.
        QCOMPARE(f.run(c->start(), 0), 0);
        QCOMPARE(f.urlTests, 0);
        f.clock->advance(1999);
        QCOMPARE(f.urlTests, 0);
        // 1999 + 1 reaches the two seconds exactly. Events are then processed so that the woken
        // check can run before it is counted.
        f.clock->advance(1);
        QCoreApplication::processEvents();
        QCOMPARE(f.urlTests, 1);
    }
};

// Creates a QCoreApplication without a display; the processEvents calls that resume the tasks
// depend on it.
QTEST_GUILESS_MAIN(TestConnectController)
#include "tst_connect_controller.moc"
