/*
 * Drives a real session against the local operator service through the life of a payment: loading
 * the channels, choosing a plan and a channel, creating an order and polling until it is paid.
 * Each test builds its own world, signs in and restores the session, then loads the channels
 * unless their absence is the point. Answers are bent by changing the service's data, setting a
 * switch on a path or queueing a raw answer, and this has to happen before the request concerned.
 * Results are checked in the session, in the requests the service received and, for failed orders,
 * in the stored record. A last test covers the change of password.
 */
#include "account/account_fixture.h"
#include "core/session/qel_session_provider.h"
#include "feature/payment/data/payment_datasource.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

namespace {

// A signed-in session with the catalogue and the pay channels loaded.
QelSession* shopReady(AccountWorld& w, bool loadChannels = true)
{
    // The sign-in has to come before restore(), which also brings in the packages the tests pick
    // from. A null result means that a step failed, so callers check it before going on.
    w.signInAs(QStringLiteral("1001"));
    QelSession* session = w.container->read(qelSessionProvider);
    if (settleVoid(session->restore()).code != 0)
        return nullptr;
    if (loadChannels) {
        // The datasource can go out of scope here because getPayChannels() also puts the channels
        // into the session, as channelsFillTheSession checks.
        PaymentDatasource payments(w.container->read(httpClientProvider)->client(), session);
        if (!wait(payments.getPayChannels()))
            return nullptr;
    }
    return session;
}

Json orderAnswer(const QString& orderId)
{
    return Json{{"order_id", orderId.toStdString()}, {"pay_url", "http://127.0.0.1:18080/pay"}};
}

}  // namespace

class TstOrders : public QObject {
    Q_OBJECT
private slots:
    void channelsFillTheSession()
    {
        AccountWorld w;
        // Channels are left out of the setup, so those found in the session at the end can only
        // come from the call below.
        QelSession* session = shopReady(w, false);
        QVERIFY(session);
        PaymentDatasource payments(w.container->read(httpClientProvider)->client(), session);
        const auto channels = wait(payments.getPayChannels());
        QVERIFY(channels);
        QCOMPARE(channels->size(), 2);
        QCOMPARE(channels->at(1).id, 2);
        QCOMPARE(channels->at(1).pubKey, QStringLiteral("2"));
        QCOMPARE(channels->at(1).name, QStringLiteral("Wallet"));
        QCOMPARE(int(session->channels().size()), 2);
    }

    void orderFailures_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("requested");
        // The first two rows are refused locally: no request goes out and the phase stays idle.
        QTest::newRow("no channels") << "no channels" << -4 << "Please choose a valid plan and payment method" << "idle" << false;
        QTest::newRow("in-app channel") << "type 3" << -4 << "Please complete this plan with in-app purchase" << "idle" << false;
        QTest::newRow("service refusal") << "refused" << 40099 << "not for sale" << "failed" << true;
        // Only a clear refusal by the service ends as failed. Here and after an HTTP failure the
        // order may exist all the same, so the phase is awaiting and the user can still check on
        // it.
        QTest::newRow("no order id") << "no order id" << -2
                                     << "Order response is missing an order number. Please check your order list first."
                                     << "awaiting" << true;
        // The error code is the negated HTTP status, 502 becoming -502. The empty message means
        // that the text is not compared.
        QTest::newRow("HTTP failure") << "http 502" << -502 << "" << "awaiting" << true;
    }
    void orderFailures()
    {
        QFETCH(QString, situation);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, phase);
        QFETCH(bool, requested);
        AccountWorld w;
        // The type must be changed before shopReady() loads the channels, since the session works
        // with what it loaded then.
        if (situation == u"type 3")
            w.service.world().data()["pay_channels"][0]["type"] = 3;
        QelSession* session = shopReady(w, situation != u"no channels");
        QVERIFY(session);
        QCOMPARE(settleVoid(session->choosePackage(session->packages().at(0))).code, 0);
        // Choosing the in-app channel is still accepted with code 0; the refusal comes only from
        // createOrder().
        if (situation != u"no channels")
            QCOMPARE(settleVoid(session->chooseChannel(QStringLiteral("1"))).code, 0);
        service::ServiceSwitch sw;
        if (situation == u"refused") {
            sw.businessCode = 40099;
            sw.message = QStringLiteral("not for sale");
        } else if (situation == u"http 502") {
            sw.httpStatus = 502;
        } else if (situation == u"no order id") {
            // The envelope reports success, code 0, but its data holds no order_id, which is the
            // case under test.
            sw.rawBody = service::OperatorService::envelope(0, {}, Json{{"pay_url", "x"}}, false);
        }
        w.service.setSwitch(QStringLiteral("/api/pay_client"), sw);

        auto [url, error] = settle(session->createOrder());
        QVERIFY(!url);
        QCOMPARE(error.code, code);
        if (!message.isEmpty())
            QCOMPARE(error.message, message);
        QCOMPARE(paymentPhaseName(session->payment().phase), phase);
        QVERIFY(!session->payment().orderId);
        QCOMPARE(w.requestsTo(QStringLiteral("/api/pay_client")).isEmpty(), !requested);
        // A failed order must not leave an operation registered as running, whichever way it
        // failed.
        QVERIFY(session->running().isEmpty());
        // What is kept survives a restart.
        const Json record = Json::parse(w.store->getString(session->cacheKey())->toStdString());
        QCOMPARE(QString::fromStdString(record["payment"]["phase"].get<std::string>()), phase);
    }

    void choicesRefused()
    {
        AccountWorld w;
        QelSession* session = shopReady(w);
        QVERIFY(session);
        const ApiError unknown = settleVoid(session->chooseChannel(QStringLiteral("77")));
        QCOMPARE(unknown.code, -4);
        QCOMPARE(unknown.message, QStringLiteral("This payment method is no longer available"));
        QCOMPARE(settleVoid(session->choosePackage(session->packages().at(0))).code, 0);
        QCOMPARE(settleVoid(session->chooseChannel(QStringLiteral("2"))).code, 0);
        // The order's answer waits at the service until both refusals are in.
        w.answerRaw(QStringLiteral("/api/pay_client"), orderAnswer(QStringLiteral("o1")), 1, true);
        // The order is started but not awaited, so the calls below meet it in flight. The session
        // has to be busy as soon as the call returns, before any answer.
        auto order = session->createOrder();
        QVERIFY(session->busy());
        const ApiError whileBusy = settleVoid(session->choosePackage(session->packages().at(1)));
        QCOMPARE(whileBusy.code, -3);
        QCOMPARE(whileBusy.message, QStringLiteral("Order is being submitted. Don't change the payment choice."));
        auto [second, secondError] = settle(session->createOrder());
        QCOMPARE(secondError.code, -3);
        // The request must have reached the service before it is released; otherwise there would
        // be nothing held to let go.
        QTRY_COMPARE(w.service.heldCount(), 1);
        w.service.releaseHeld();
        auto [url, error] = settle(std::move(order));
        QCOMPARE(url, std::optional<QString>(QStringLiteral("http://127.0.0.1:18080/pay")));
        QCOMPARE(session->payment().orderId, std::optional<QString>(QStringLiteral("o1")));
        QCOMPARE(session->payment().phase, PaymentPhase::awaiting);
        QVERIFY(session->pendingOrder());
        const auto query = w.requestsTo(QStringLiteral("/api/pay_client")).first();
        // The order carries the first plan and channel 2, the choices made before it began. The
        // refused switch to the second plan leaves no trace.
        QCOMPARE(query.queryValue(QStringLiteral("vip_id")), QStringLiteral("1"));
        QCOMPARE(query.queryValue(QStringLiteral("pay_channel_target_id")), QStringLiteral("2"));
        // A new choice starts over.
        QCOMPARE(settleVoid(session->choosePackage(session->packages().at(1))).code, 0);
        QVERIFY(!session->payment().orderId);
        QCOMPARE(session->payment().phase, PaymentPhase::idle);
    }

    void pollTimeline_data()
    {
        QTest::addColumn<int>("paidBeforeCheck");  // 0: never paid
        QTest::addColumn<int>("checks");
        // The first check comes 1500 ms after the call and the others 2000 ms apart, so four
        // checks fall at 1500, 3500, 5500 and 7500 ms. A payment found at the second ends the loop
        // at 3500.
        QTest::newRow("never paid: four checks") << 0 << 4;
        QTest::newRow("paid at the second check") << 2 << 2;
    }
    void pollTimeline()
    {
        QFETCH(int, paidBeforeCheck);
        QFETCH(int, checks);
        AccountWorld w;
        QelSession* session = shopReady(w);
        QVERIFY(session);
        QCOMPARE(settleVoid(session->choosePackage(session->packages().at(0))).code, 0);
        QCOMPARE(settleVoid(session->chooseChannel(QStringLiteral("1"))).code, 0);
        w.answerRaw(QStringLiteral("/api/pay_client"), orderAnswer(QStringLiteral("o5")));
        QVERIFY(settle(session->createOrder()).first);
        // The order's answer was a raw one, so the order is added to the service's data by hand
        // for the queries to find, unpaid at first.
        w.service.world().data()["orders"].push_back(Json{{"order_id", "o5"}, {"uid", "1001"}, {"status", 0}});
        const int accountReads = w.requestsTo(QStringLiteral("/api/get_userinfo")).size();

        int started = 0;
        PaymentPhase last = session->payment().phase;
        connect(session, &Holder::changed, this, [&] {
            // The session may report several changes during one check. Only the step into checking
            // counts, which is why the last phase is remembered.
            if (session->payment().phase == PaymentPhase::checking && last != PaymentPhase::checking)
                ++started;
            last = session->payment().phase;
        });
        // Installed after the order is made and before the poll starts, so the poll's waits run on
        // the fake clock.
        ScopedFakeClock clock;
        auto poll = session->recheckOrder();
        auto shared = session->recheckOrder();  // joins the same loop
        clock->advance(1499);
        QCOMPARE(started, 0);
        clock->advance(1);
        QCOMPARE(started, 1);
        // The answer travels in real time while the fake clock stands still, so the check has to
        // finish before the clock moves on.
        QTRY_VERIFY(session->payment().phase != PaymentPhase::checking);
        for (int check = 2; check <= checks; ++check) {
            if (check == paidBeforeCheck)
                w.service.world().data()["orders"].back()["status"] = "1";
            // One millisecond short of the interval nothing may start; the next one must start the
            // check.
            clock->advance(1999);
            QCOMPARE(started, check - 1);
            clock->advance(1);
            QCOMPARE(started, check);
            QTRY_VERIFY(session->payment().phase != PaymentPhase::checking);
        }
        QCOMPARE(settleVoid(std::move(poll)).code, 0);
        QCOMPARE(settleVoid(std::move(shared)).code, 0);
        clock->advance(10'000);
        QCOMPARE(started, checks);
        // Two calls were made, yet there is one query per check, which proves that they shared a
        // loop.
        QCOMPARE(w.requestsTo(QStringLiteral("/api/order_query")).size(), checks);
        QCOMPARE(AccountWorld::bodyOf(w.requestsTo(QStringLiteral("/api/order_query")).first())["oid"], Json("o5"));
        if (paidBeforeCheck) {
            QCOMPARE(session->payment().phase, PaymentPhase::succeeded);
            // A found payment reads the account again exactly once, on top of the reads counted
            // before polling.
            QCOMPARE(w.requestsTo(QStringLiteral("/api/get_userinfo")).size(), accountReads + 1);
        } else {
            QCOMPARE(session->payment().phase, PaymentPhase::awaiting);
        }
        QVERIFY(!session->orderPollRunning());
    }

    void changePasswordSendsBothFields()
    {
        AccountWorld w;
        QelSession* session = shopReady(w, false);
        QVERIFY(session);
        QCOMPARE(settleVoid(session->changePassword(QStringLiteral("secret-1"), QStringLiteral("newer-secret"), true)).code, 0);
        const Json body = AccountWorld::bodyOf(w.requestsTo(QStringLiteral("/api/reset_pwd")).first());
        // One new password fills both new_pwd and new_pwd_again, and the true flag is sent as the
        // number 1.
        QCOMPARE(body, (Json{{"old_pwd", "secret-1"}, {"new_pwd", "newer-secret"}, {"new_pwd_again", "newer-secret"},
                             {"offline", 1}}));
        // The service's refusal of a wrong old password reaches the caller as code 1002.
        QCOMPARE(settleVoid(session->changePassword(QStringLiteral("wrong"), QStringLiteral("x"), false)).code, 1002);
    }
};

QTEST_GUILESS_MAIN(TstOrders)
#include "tst_orders.moc"
