// Payment against the local service: the channels, order creation and its
// refusals, the real payment page, and the pending order with its checks on
// the fake clock (through the session's shared poll, or asked once).

#include "account/account_fixture.h"
#include "core/account/current_user_info.h"
#include "core/session/qel_session_provider.h"
#include "feature/payment/data/payment_datasource.h"
#include "feature/payment/notifier/pending_order_notifier.h"
#include "support/await.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QtTest>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

namespace {

std::shared_ptr<const PaymentDatasource> payments(AccountWorld& w)
{
    // The returned pointer lives to the end of the caller's full expression, so the datasource
    // stays alive during a call that is awaited in that same expression.
    return w.container->read(paymentDatasourceProvider)->value();
}

QelSession* session(AccountWorld& w) { return w.container->read(qelSessionProvider); }

// A signed-in session with its catalogue and the channels listed.
bool shopReady(AccountWorld& w, const QString& uid = QStringLiteral("1002"))
{
    w.signInAs(uid);
    // The session has to be restored before a purchase can pass: createPayment() checks the plan
    // against the catalogue itself and refuses an unknown one without asking the service.
    if (settleVoid(session(w)->restore()).code != 0)
        return false;
    // This listing is more than a check of the endpoint. createPayment() refuses a channel that
    // was never listed, so tests that buy something depend on this call having been made.
    return bool(wait(payments(w)->getPayChannels()));
}

// Visits the payment page as a browser would.
int visit(const QString& address)
{
    QNetworkAccessManager manager;
    // The service runs on this machine, and a proxy set for the system might not reach it.
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(address)));
    // The reply finishes from the event loop, which first runs in wait() below, so the spy cannot
    // miss the signal.
    QSignalSpy done(reply, &QNetworkReply::finished);
    done.wait(10'000);
    // If there was no response in time the attribute is invalid and toInt() gives 0, so a caller
    // comparing with 200 fails instead of hanging.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

const PendingOrderState& pendingState(AccountWorld& w)
{
    return w.container->read(pendingOrderNotifierProvider)->state();
}

// Runs the check of the pending order to its end on the fake clock. Only the
// poll's own waits (1.5 s, then 2 s) are skipped; a request's time limit
// (15 s and more) never runs out while the service answers.
bool checkPending(AccountWorld& w, FakeClock& clock)
{
    auto* pending = w.container->read(pendingOrderNotifierProvider);
    // Empty until the query has ended, which tells a check still running from one that ended with
    // false.
    std::optional<bool> answer;
    // The coroutine reaches its captures through this closure, so the lambda must be a named
    // variable that outlives the task. A temporary would be destroyed at the first suspension.
    auto run = [&]() -> QCoro::Task<void> { answer = co_await pending->queryPendingOrder(); };
    auto task = run();
    // At 5 ms or more a turn, 4000 turns give the check at least 20 s of real time before the loop
    // gives up.
    for (int i = 0; i < 4000 && !answer; ++i) {
        QCoreApplication::processEvents();
        if (auto next = clock.msUntilNextTimer(); next && *next <= 2000)
            clock.advance(*next);
        // Moving the fake clock does not move the network; the real wait lets the service's
        // answers arrive.
        QTest::qWait(5);
    }
    // False also stands for a check that never ended, so the callers that expect false look at the
    // pending state as well.
    return answer.value_or(false);
}

}  // namespace

class TstPayment : public QObject {
    Q_OBJECT
private slots:
    void channelsInServiceOrder()
    {
        AccountWorld w;
        // Set before shopReady(), which already lists the channels. The entries mix a numeric id,
        // a text id and a text type, and two of them lack a name or a type.
        w.service.world().data()["pay_channels"] =
            Json::array({Json{{"id", 7}, {"name", "Card"}, {"type", 1}}, Json{{"id", "w"}, {"type", "2"}}, Json{{"id", 9}}});
        QVERIFY(shopReady(w));
        const auto channels = wait(payments(w)->getPayChannels());
        QVERIFY(channels);
        QCOMPARE(channels->size(), 3);
        // The id is the position counted from 1, and the service's own id moves to pubKey as text:
        // the service's 7 in first place becomes id 1 with pubKey "7". A purchase names the
        // channel by pubKey.
        QCOMPARE(channels->at(0).toString(), QStringLiteral("ChannelModel(id: 1, name: Card, pubKey: 7, type: 1, isSelected: false)"));
        QCOMPARE(channels->at(1).id, 2);
        QCOMPARE(channels->at(1).name, QString());
        QCOMPARE(channels->at(1).pubKey, QStringLiteral("w"));
        QCOMPARE(channels->at(2).id, 3);
    }

    void createPaymentRefusals_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // The rows with -4 are refused by the client before any request is sent; 40010 is the
        // service's own code, passed on with its message.
        QTest::newRow("plan not in the catalogue") << "unknown plan" << -4 << "This plan is no longer available. Please choose again.";
        QTest::newRow("signed out") << "signed out" << -4 << "Please sign in first";
        QTest::newRow("channel never listed") << "unlisted channel" << -4 << "This payment method is no longer available";
        QTest::newRow("service refuses") << "refused" << 40010 << "This plan is not for sale";
    }
    void createPaymentRefusals()
    {
        QFETCH(QString, situation);
        QFETCH(int, code);
        QFETCH(QString, message);
        AccountWorld w;
        if (situation == u"signed out") {
            // The token is issued on the service's side only and the client is not signed in, so
            // the purchase must stop for lack of a session.
            w.service.world().issueToken(QStringLiteral("1002"));
        } else if (situation == u"unlisted channel") {
            w.signInAs(QStringLiteral("1002"));
            // Restored but without listing the channels. The plan is known here, so the channel is
            // the only thing left to refuse.
            QCOMPARE(settleVoid(session(w)->restore()).code, 0);
        } else {
            QVERIFY(shopReady(w));
        }
        // Changed only after shopReady(), so the client still holds the plan in its catalogue and
        // lets the purchase through, while the service no longer knows it. Changed earlier, the
        // client itself would refuse with -4.
        if (situation == u"refused")
            w.service.world().data()["groups"]["groups"][1]["packages"][0]["id"] = 99;  // sold no longer
        // Plan 42 is in no catalogue; the other rows use plan 1, so that the plan is not what the
        // client objects to.
        const qint64 plan = situation == u"unknown plan" ? 42 : 1;
        const auto result = wait(payments(w)->createPayment(PayRequestModel{plan, QStringLiteral("1")}));
        QVERIFY(!result);
        QVERIFY(result.error().isApi());
        QCOMPARE(result.error().asApi()->code, code);
        QCOMPARE(result.error().asApi()->message, message);
        // The count proves where the refusal was made: one request when the service refused, none
        // when the client did.
        QCOMPARE(w.requestsTo(QStringLiteral("/api/pay_client")).size(), situation == u"refused" ? 1 : 0);
        if (situation == u"signed out")
            QCOMPARE(w.requestsTo(QStringLiteral("/api/get_userinfo")).size(), 0);  // no token: no restore request
    }

    void secondPurchaseWhileOneRuns()
    {
        AccountWorld w;
        QVERIFY(shopReady(w));
        service::ServiceSwitch hold;
        // The service keeps the request open until releaseHeld(), which holds the first purchase
        // in the middle for as long as the test needs.
        hold.hold = true;
        hold.times = 1;
        w.service.setSwitch(QStringLiteral("/api/pay_client"), hold);
        std::optional<Result<PayResponseModel, ResponseFailure>> first;
        auto run = [&]() -> QCoro::Task<void> {
            PayRequestModel request{1, QStringLiteral("1")};
            first = co_await payments(w)->createPayment(std::move(request));
        };
        auto task = run();
        // Waits until the first request has really reached the service. Only then is it certain
        // that the second purchase overlaps it.
        QTRY_COMPARE(w.service.heldCount(), 1);
        // Another plan and another channel, so -3 means that a purchase is already running and not
        // that the same order was repeated.
        const auto second = wait(payments(w)->createPayment(PayRequestModel{2, QStringLiteral("2")}));
        QVERIFY(!second);
        QCOMPARE(second.error().asApi()->code, -3);
        w.service.releaseHeld();
        // The refused second purchase must not disturb the first, which still completes once its
        // request is released.
        QTRY_VERIFY(first.has_value());
        QVERIFY(*first);
        QCOMPARE((*first)->url, (*first)->rUrl);
        // The order id handed to the caller and the one kept in the session must agree, since the
        // later checks work from the session.
        QCOMPARE((*first)->order, *session(w)->payment().orderId);
    }

    // The whole road: order, the payment page, the check that sees it paid,
    // and the account that is a member from then on.
    void paidOnThePaymentPage()
    {
        AccountWorld w;
        QVERIFY(shopReady(w));
        // The level before the purchase, so that the change to "VIP" at the end can only come from
        // the payment.
        QCOMPARE(w.container->read(currentUserInfoProvider)->state()->highestLevel(), QStringLiteral("FVIP"));
        const auto order = wait(payments(w)->createPayment(PayRequestModel{2, QStringLiteral("2")}));
        QVERIFY(order);
        QVERIFY(order->url.startsWith(w.service.baseUrl() + QStringLiteral("/pay/")));
        QCOMPARE(std::get<PendingOrderWaiting>(pendingState(w)).orderId, order->order);

        ScopedFakeClock clock;
        // Checked before anyone has paid: the poll asks four times and then reports failure,
        // without giving up the order.
        QVERIFY(!checkPending(w, *clock));
        QCOMPARE(std::get<PendingOrderFailed>(pendingState(w)).message, QStringLiteral("Payment not completed. Please try again later."));
        QCOMPARE(w.requestsTo(QStringLiteral("/api/order_query")).size(), 4);

        // The session still has the order awaiting, so a reset leads back to waiting and not to
        // none. After the successful check below, the same call gives none.
        w.container->read(pendingOrderNotifierProvider)->resetState();
        QVERIFY(std::holds_alternative<PendingOrderWaiting>(pendingState(w)));
        // Loading the page is what pays the order at the local service; no state is set by hand.
        QCOMPARE(visit(order->url), 200);
        QVERIFY(checkPending(w, *clock));
        QVERIFY(std::holds_alternative<PendingOrderSuccess>(pendingState(w)));
        QCOMPARE(session(w)->payment().phase, PaymentPhase::succeeded);
        const auto& account = w.container->read(currentUserInfoProvider)->state();
        // The new level is there as soon as the check has returned, so the check itself must have
        // brought the account up to date. It is read without polling on purpose.
        QCOMPARE(account->highestLevel(), QStringLiteral("VIP"));
        QVERIFY(w.container->read(isVipProvider)->value());

        // A later look at the same order asks nothing more.
        w.container->read(pendingOrderNotifierProvider)->resetState();
        QVERIFY(std::holds_alternative<PendingOrderNone>(pendingState(w)));
        // Taken before the call so that the comparison shows no further query was sent. With
        // nothing pending, queryPendingOrder() answers false at once.
        const int queries = w.requestsTo(QStringLiteral("/api/order_query")).size();
        QVERIFY(!await(w.container->read(pendingOrderNotifierProvider)->queryPendingOrder()));
        QCOMPARE(w.requestsTo(QStringLiteral("/api/order_query")).size(), queries);
    }

    void recheckFailureIsReported()
    {
        AccountWorld w;
        QVERIFY(shopReady(w));
        QVERIFY(wait(payments(w)->createPayment(PayRequestModel{1, QStringLiteral("1")})));
        service::ServiceSwitch refused;
        // An error of the service during the check, unlike an unpaid answer, puts its message
        // behind "Check failed: ".
        refused.businessCode = 5003;
        refused.message = QStringLiteral("order service busy");
        w.service.setSwitch(QStringLiteral("/api/order_query"), refused);
        ScopedFakeClock clock;
        QVERIFY(!checkPending(w, *clock));
        QCOMPARE(std::get<PendingOrderFailed>(pendingState(w)).message, QStringLiteral("Check failed: order service busy"));
        // Failing to ask says nothing about the payment, so the session keeps the order awaiting
        // and it can be checked again.
        QCOMPARE(session(w)->payment().phase, PaymentPhase::awaiting);
    }

    // An order the session no longer holds is asked once, directly.
    void directCheck_data()
    {
        QTest::addColumn<QString>("answer");  // the envelope's data; "refuse" for a service error
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("message");
        QTest::newRow("status 1") << R"({"status":1})" << true << "";
        // The status is compared as a number, so 1.0 counts as paid just like 1.
        QTest::newRow("status 1.0") << R"({"status":1.0})" << true << "";
        QTest::newRow("status 0") << R"({"status":0})" << false << "Payment not completed. Please try again later.";
        // An envelope without data is neither paid nor unpaid and gets the plain "Check failed",
        // with no message from the service to add.
        QTest::newRow("no data") << "null" << false << "Check failed";
        QTest::newRow("service error") << "refuse" << false << "order not found";
    }
    void directCheck()
    {
        QFETCH(QString, answer);
        QFETCH(bool, paid);
        QFETCH(QString, message);
        AccountWorld w;
        QVERIFY(shopReady(w));
        auto* pending = w.container->read(pendingOrderNotifierProvider);
        QVERIFY(std::holds_alternative<PendingOrderNone>(pending->state()));
        // First the empty case: with no order set, the answer is false and no request leaves the
        // client.
        QVERIFY(!await(pending->queryPendingOrder()));
        QCOMPARE(w.requestsTo(QStringLiteral("/api/order_query")).size(), 0);

        // The order is given to the notifier alone; the session has made no purchase and stays
        // idle. That is what leads to the direct question instead of the shared poll.
        pending->setPendingOrder(QStringLiteral("o77"));
        // For "refuse" no answer is prepared: the service does not know order o77 and says so
        // itself.
        if (answer != u"refuse")
            w.answerRaw(QStringLiteral("/api/order_query"), Json::parse(answer.toStdString()));
        QCOMPARE(await(pending->queryPendingOrder()), paid);
        // Exactly one request even when the order is unpaid: the direct check does not repeat,
        // which is also why this test needs no fake clock.
        QCOMPARE(w.requestsTo(QStringLiteral("/api/order_query")).size(), 1);
        if (paid)
            QVERIFY(std::holds_alternative<PendingOrderSuccess>(pending->state()));
        else
            QCOMPARE(std::get<PendingOrderFailed>(pending->state()).message, message);
        // The direct check must not touch the session's own payment, whether or not the order was
        // paid.
        QCOMPARE(session(w)->payment().phase, PaymentPhase::idle);
    }

    // After a restart the order left awaiting is waiting again once the
    // session has restored its choices.
    void waitingAfterRestart()
    {
        AccountWorld w;
        QVERIFY(shopReady(w));
        const auto order = wait(payments(w)->createPayment(PayRequestModel{1, QStringLiteral("1")}));
        QVERIFY(order);
        const QString token = *w.storedToken();

        // A second container stands for the restarted client. It shares nothing in memory with the
        // first, so whatever it knows of the order must come from the stored preferences or the
        // service.
        ProviderContainer restarted;
        // Same preferences file and service as the first run.
        w.shareStore(restarted);
        const QString base = w.service.baseUrl();
        restarted.overrideWithValue<ValueHolder<ApiEnvironment>>(apiEnvironmentProvider, [base] {
            return new ValueHolder<ApiEnvironment>(ApiEnvironment{base, QStringLiteral("device-1"), QStringLiteral("m"),
                                                                  QStringLiteral("Linux"), QStringLiteral("2.0.1")});
        });
        // No profile is active.
        restarted.overrideWithValue<AsyncHolder<std::optional<ProfileEntity>>>(engineActiveProfileProvider, [] {
            auto* h = new AsyncHolder<std::optional<ProfileEntity>>();
            h->setState(AsyncValue<std::optional<ProfileEntity>>::data(std::nullopt));
            return h;
        });
        ScriptedTunnel* tunnel = nullptr;
        restarted.overrideWith<ConnectionRepository>(connectionRepositoryProvider, [&tunnel](Ref&) -> ConnectionRepository* {
            return tunnel = new ScriptedTunnel();
        });
        // The preferences load asynchronously and have to be ready before the notifier and the
        // session are read from them.
        wait(awaitSharedPreferences(restarted));
        auto* pending = restarted.read(pendingOrderNotifierProvider);
        // Still none although the order is already in the file: the notifier learns of it through
        // the session, and only restore() brings it there.
        QVERIFY(std::holds_alternative<PendingOrderNone>(pending->state()));
        QCOMPARE(settleVoid(restarted.read(qelSessionProvider)->restore()).code, 0);
        QCOMPARE(std::get<PendingOrderWaiting>(pending->state()).orderId, order->order);
        // The restored session carries on with the stored token instead of signing in anew.
        QCOMPARE(*restarted.read(qelSessionProvider)->api()->token, token);
    }
};

QTEST_MAIN(TstPayment)
#include "tst_payment.moc"
