// The membership page's purchase: the payment address goes to the system
// for the web and the payment apps' own schemes only, and an order whose
// creation ended without a confirmed result warns against paying twice.

#include "membership/shop_fixture.h"
#include "feature/payment/data/payment_datasource.h"

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

namespace {

// Order creation ending in a fault of the client itself (not a service
// refusal), which leaves open whether the order exists.
class FaultyOrderCreation : public PaymentDatasource {
public:
    using PaymentDatasource::PaymentDatasource;
    Deferred<PayResponseModel, ResponseFailure> createPayment(PayRequestModel) const override
    {
        co_return std::unexpected(ResponseFailure::unexpected(
            QStringLiteral("Order result not confirmed. Check your orders and don't pay twice.")));
    }
};

}  // namespace

class TstPayment : public QObject {
    Q_OBJECT
private slots:
    // The order waits either way, so it is checked on return.
    void paymentAddressScheme_data()
    {
        const QString opened = QStringLiteral("Return to app to check payment status");
        const QString refused = QStringLiteral("Unsupported payment link. Please check your existing orders.");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("toast");
        QTest::newRow("https") << "https://pay.example.test/o1" << true << opened;
        QTest::newRow("http") << "http://pay.example.test/o1" << true << opened;
        QTest::newRow("alipay") << "alipay://platformapi/startapp?o=1" << true << opened;
        QTest::newRow("alipays") << "alipays://platformapi/startapp?o=1" << true << opened;
        QTest::newRow("weixin, upper case") << "WEIXIN://wap/pay?o=1" << true << opened;
        QTest::newRow("file") << "file:///etc/passwd" << false << refused;
        QTest::newRow("store") << "itms-apps://apps.example.test/1" << false << refused;
        QTest::newRow("weixin look-alike") << "weixinx://pay/o1" << false << refused;
        QTest::newRow("javascript") << "javascript:alert(1)" << false << refused;
        QTest::newRow("empty") << "" << false << "Payment URL is invalid";
    }
    void paymentAddressScheme()
    {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        QFETCH(QString, toast);
        Shop shop;
        auto vm = shop.open();
        QVERIFY(vm);
        shop.w.answerRaw(QStringLiteral("/api/pay_client"), Json{{"order_id", "o1"}, {"pay_url", address.toStdString()}});
        vm->purchase();
        QTRY_COMPARE(shop.toasts.value(shop.toasts.size() - 1), toast);
        QCOMPARE(shop.toasts.first(), QStringLiteral("loading: Opening payment page..."));
        QCOMPARE(shop.opener->opened.size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(shop.opener->opened.first(), QUrl(address, QUrl::StrictMode));
        QCOMPARE(std::get<PendingOrderWaiting>(shop.pending()).orderId, QStringLiteral("o1"));
    }

    // The order may exist: the page passes on the warning the failure
    // carries instead of a generic failure.
    void unconfirmedOrderWarns()
    {
        Shop shop;
        shop.w.container->overrideWith(paymentDatasourceProvider, [](Ref& ref) {
            auto base = ref.watch(httpClientProvider)->client();
            return new ValueHolder<std::shared_ptr<const PaymentDatasource>>(std::make_shared<const FaultyOrderCreation>(
                std::move(base), QPointer<QelSession>(ref.read(qelSessionProvider))));
        });
        auto vm = shop.open();
        QVERIFY(vm);
        vm->purchase();
        QTRY_COMPARE(shop.toasts.value(shop.toasts.size() - 1),
                     QStringLiteral("Order result not confirmed. Check your orders and don't pay twice."));
        QVERIFY(shop.opener->opened.isEmpty());
    }
};

QTEST_MAIN(TstPayment)
#include "tst_payment.moc"
