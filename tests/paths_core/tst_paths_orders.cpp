// The orders list while it is open and a payment succeeds (the order check
// when the client comes back to the foreground): the list loads again by
// itself, against the local service, so the paid order shows without
// leaving the page.

#include "account/account_fixture.h"
#include "core/session/qel_session_provider.h"
#include "feature/payment/data/payment_datasource.h"
#include "feature/payment/notifier/order_list_notifier.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

class TestPathsOrders : public QObject {
    Q_OBJECT
private slots:
    void paidOrderShowsInTheOpenList()
    {
        AccountWorld w;
        w.signInAs(QStringLiteral("1001"));
        QelSession* session = w.container->read(qelSessionProvider);
        QCOMPARE(settleVoid(session->restore()).code, 0);
        PaymentDatasource payments(w.container->read(httpClientProvider)->client(), session);
        QVERIFY(wait(payments.getPayChannels()));
        QCOMPARE(settleVoid(session->choosePackage(session->packages().at(0))).code, 0);
        QCOMPARE(settleVoid(session->chooseChannel(QStringLiteral("1"))).code, 0);
        w.answerRaw(QStringLiteral("/api/pay_client"),
                    Json{{"order_id", "o7"}, {"pay_url", "http://127.0.0.1:18080/pay"}});
        QVERIFY(settle(session->createOrder()).first);

        // The orders page is open: nothing paid yet.
        Subscription page = w.container->listen(orderListNotifierProvider, [](OrderListNotifier*) {});
        auto* list = w.container->read(orderListNotifierProvider);
        auto shown = [&] {
            const auto* loaded = std::get_if<OrderListLoaded>(&list->state());
            return loaded ? std::optional<int>(int(loaded->orders.size())) : std::nullopt;
        };
        QTRY_COMPARE(shown(), std::optional<int>(0));
        const int loads = w.requestsTo(QStringLiteral("/api/order_list")).size();

        // Paid outside the client; the check finds it paid.
        w.service.world().data()["orders"].push_back(Json{{"order_id", "o7"},
                                                          {"uid", "1001"},
                                                          {"status", "1"},
                                                          {"pay_status", 1},
                                                          {"name", "Month"},
                                                          {"pay_price", "9.99"}});
        QCOMPARE(settleVoid(session->recheckOrder()).code, 0);
        QCOMPARE(session->payment().phase, PaymentPhase::succeeded);
        QTRY_COMPARE(shown(), std::optional<int>(1));
        QCOMPARE(w.requestsTo(QStringLiteral("/api/order_list")).size(), loads + 1);
    }
};

QTEST_MAIN(TestPathsOrders)
#include "tst_paths_orders.moc"
