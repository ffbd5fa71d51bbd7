// The membership and orders pages' view-models over the local service: the
// route's group, the package shown as chosen and the purchase label, the
// payment address's scheme, the check on return to the foreground, and the
// orders page's states.

#include "account/account_fixture.h"
#include "core/links/link_providers.h"
#include "core/session/qel_session_provider.h"
#include "core/ui/toast.h"
#include "feature/payment/notifier/pending_order_notifier.h"
#include "feature/payment/orders_view_model.h"
#include "feature/vip/vip_page_view_model.h"
#include "support/await.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

namespace {

// Takes every address and answers as told; nothing leaves the test.
class RecordingOpener : public SystemUrlOpener {
public:
    QCoro::Task<bool> openExternal(QUrl url) override
    {
        opened << url;
        co_return answer;
    }
    QList<QUrl> opened;
    bool answer = true;
};

// A signed-in world whose toasts are recorded as "kind: message" and whose
// outside addresses go to a recording opener.
struct Shop {
    AccountWorld w;
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    QStringList toasts;

    explicit Shop(const QString& uid = QStringLiteral("1002"))
    {
        w.container->overrideWith(systemUrlOpenerProvider, [this](Ref&) {
            return new ValueHolder<std::shared_ptr<SystemUrlOpener>>(opener);
        });
        Toast* toast = w.container->read(toastProvider);
        ToastList* list = toast->active();
        QObject::connect(list, &QAbstractItemModel::rowsInserted, list, [this, list](const QModelIndex&, int first, int last) {
            for (int i = first; i <= last; ++i)
                toasts << list->items()[size_t(i)].message;
        });
        QObject::connect(toast, &Toast::loadingChanged, toast, [this, toast] {
            if (toast->loadingShown())
                toasts << QStringLiteral("loading: ") + toast->loadingMessage();
        });
        w.signInAs(uid);
        await(w.container->read(qelSessionProvider)->restore());
    }

    // A page as QML makes it: attached, its route group set, started.
    std::unique_ptr<VipPageViewModel> open(int group = -1)
    {
        auto vm = std::make_unique<VipPageViewModel>();
        vm->attach(*w.container);
        vm->setRouteGroup(group);
        vm->start();
        VipPageViewModel* p = vm.get();
        if (!QTest::qWaitFor([p] { return !p->loading() && p->chosenChannel(); }))
            return nullptr;
        return vm;
    }

    const PendingOrderState& pending() { return w.container->read(pendingOrderNotifierProvider)->state(); }
};

}  // namespace

class TstPages : public QObject {
    Q_OBJECT
private slots:
    void routeGroupChoosesTheFirstGroup_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("index");
        QTest::newRow("200: the second group") << 200 << 1;
        QTest::newRow("100: the first group") << 100 << 0;
        QTest::newRow("a group nobody has") << 300 << 0;
        QTest::newRow("no group") << -1 << 0;
    }
    void routeGroupChoosesTheFirstGroup()
    {
        QFETCH(int, group);
        QFETCH(int, index);
        Shop shop;
        auto vm = shop.open(group);
        QVERIFY(vm);
        QTRY_COMPARE(vm->groupIndex(), index);
        QCOMPARE(vm->groupTitle(), index == 1 ? QStringLiteral("SVIP") : QStringLiteral("VIP"));
        // Applied once: a later group choice stays.
        vm->chooseGroup(1 - index);
        QTest::qWait(0);
        QCOMPARE(vm->groupIndex(), 1 - index);
    }

    // The badge's package is shown as chosen first; a tapped package stays
    // chosen across group changes, and the bar's price follows it.
    void choosingPackages()
    {
        Shop shop;
        auto vm = shop.open();
        QVERIFY(vm);
        QCOMPARE(vm->effectivePackage()->id, 2);  // "Best value"
        QCOMPARE(vm->purchasePrice(), QStringLiteral("¥198"));
        QVERIFY(vm->packages().at(1).toMap().value(QStringLiteral("selected")).toBool());
        QCOMPARE(vm->packages().at(0).toMap().value(QStringLiteral("struck")).toString(), QStringLiteral("¥39"));
        QCOMPARE(vm->packages().at(0).toMap().value(QStringLiteral("saving")).toString(), QStringLiteral("¥9"));
        QCOMPARE(vm->packages().at(1).toMap().value(QStringLiteral("saving")).toString(), QStringLiteral("¥162"));
        QCOMPARE(vm->packages().at(1).toMap().value(QStringLiteral("perDay")).toString(), QStringLiteral("¥0.54"));

        vm->choosePackage(0);
        QCOMPARE(vm->purchasePrice(), QStringLiteral("¥30"));
        vm->chooseGroup(1);
        QCOMPARE(vm->effectivePackage()->id, 3);
        QCOMPARE(vm->purchasePrice(), QStringLiteral("¥49.90"));
        vm->chooseGroup(0);
        QCOMPARE(vm->effectivePackage()->id, 1);
        QVERIFY(vm->canPurchase());
    }

    // A remembered channel is preselected; one that is no longer listed
    // gives the first.
    void channelPreselection()
    {
        Shop shop;
        auto vm = shop.open();
        QVERIFY(vm);
        QCOMPARE(vm->chosenChannel()->pubKey, QStringLiteral("1"));
        vm->chooseChannel(1);
        QTRY_COMPARE(vm->chosenChannel()->pubKey, QStringLiteral("2"));
        QCOMPARE(*shop.w.container->read(qelSessionProvider)->payment().channelId, QStringLiteral("2"));
        vm.reset();
        auto again = shop.open();
        QVERIFY(again);
        QCOMPARE(again->chosenChannel()->pubKey, QStringLiteral("2"));

        shop.w.service.world().data()["pay_channels"][1]["id"] = 7;
        again.reset();
        auto third = shop.open();
        QVERIFY(third);
        QCOMPARE(third->chosenChannel()->pubKey, QStringLiteral("1"));
    }

    // Only web addresses are handed to the system; the order waits either
    // way, so it is checked on return.
    void paymentAddressScheme_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("toast");
        QTest::newRow("https") << "https://pay.example.test/o1" << true << "Return to app to check payment status";
        QTest::newRow("weixin") << "weixin://pay/o1" << false << "Unsupported payment link. Please check your existing orders.";
        QTest::newRow("file") << "file:///etc/passwd" << false << "Unsupported payment link. Please check your existing orders.";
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
        QCOMPARE(std::get<PendingOrderWaiting>(shop.pending()).orderId, QStringLiteral("o1"));
    }

    void purchaseRefusals()
    {
        Shop shop;
        auto vm = shop.open();
        QVERIFY(vm);
        shop.opener->answer = false;
        vm->purchase();
        QTRY_COMPARE(shop.toasts.value(shop.toasts.size() - 1),
                     QStringLiteral("Payment page didn't open. Please check your existing orders."));
        QVERIFY(std::holds_alternative<PendingOrderWaiting>(shop.pending()));

        service::ServiceSwitch refused;
        refused.businessCode = 40010;
        refused.message = QStringLiteral("This plan is not for sale");
        refused.times = 1;
        shop.w.service.setSwitch(QStringLiteral("/api/pay_client"), refused);
        vm->purchase();
        QTRY_COMPARE(shop.toasts.value(shop.toasts.size() - 1), QStringLiteral("This plan is not for sale"));
    }

    // Back in the foreground: no waiting order says nothing; an unpaid one
    // is checked, then the page warns and the next return checks again.
    void returnToTheForeground()
    {
        // The clock outlives the holders whose timers run on it.
        ScopedFakeClock clock;
        Shop shop;
        auto vm = shop.open();
        QVERIFY(vm);
        vm->lifecycleChanged(Qt::ApplicationInactive, Qt::ApplicationActive);
        QVERIFY(shop.toasts.isEmpty());

        vm->purchase();
        QTRY_VERIFY(std::holds_alternative<PendingOrderWaiting>(shop.pending()));
        shop.toasts.clear();
        vm->lifecycleChanged(Qt::ApplicationInactive, Qt::ApplicationActive);
        QCOMPARE(shop.toasts, QStringList{QStringLiteral("loading: Querying order status...")});
        for (int i = 0; i < 4000 && !std::holds_alternative<PendingOrderFailed>(shop.pending()); ++i) {
            QCoreApplication::processEvents();
            if (auto next = clock->msUntilNextTimer(); next && *next <= 2000 &&
                                                       !std::holds_alternative<PendingOrderFailed>(shop.pending()))
                clock->advance(*next);
            QTest::qWait(5);
        }
        QCOMPARE(shop.toasts.value(1), QStringLiteral("Payment not completed. Please try again later."));
        clock->advance(500);
        QTRY_VERIFY(std::holds_alternative<PendingOrderWaiting>(shop.pending()));
    }

    void ordersPageStates()
    {
        Shop shop(QStringLiteral("1001"));
        Json& orders = shop.w.service.world().data()["orders"];
        orders.push_back(Json{{"order_id", "o1"}, {"uid", "1001"}, {"name", "1 month"}, {"pay_price", 30}, {"pay_status", 1},
                              {"created_at", "not a time"}});
        orders.push_back(Json{{"uid", "1001"}, {"pay_status", "PAID"}});
        orders.push_back(Json{{"order_id", "o3"}, {"uid", "1001"}, {"pay_price", "free"}, {"pay_status", "paid"}});
        OrdersViewModel vm;
        vm.attach(*shop.w.container);
        QCOMPARE(vm.state(), QStringLiteral("loading"));
        QTRY_COMPARE(vm.state(), QStringLiteral("list"));
        const QVariantList rows = vm.orders();
        QCOMPARE(rows.size(), 3);
        const auto row = [&](int i, const char* key) { return rows.at(i).toMap().value(QString::fromLatin1(key)); };
        QCOMPARE(row(0, "amount").toString(), QStringLiteral("¥30.00"));
        QVERIFY(row(0, "paid").toBool());
        QCOMPARE(row(0, "time").toString(), QStringLiteral("not a time"));
        QCOMPARE(row(1, "amount").toString(), QStringLiteral("¥0"));
        QVERIFY(!row(1, "paid").toBool());
        QCOMPARE(row(1, "orderId").toString(), QString());
        QCOMPARE(row(1, "time").toString(), QString());
        QCOMPARE(row(2, "amount").toString(), QStringLiteral("¥0.00"));
        QVERIFY(row(2, "paid").toBool());

        // A refresh that fails replaces the list by the failure.
        service::ServiceSwitch drop;
        drop.drop = true;
        shop.w.service.setSwitch(QStringLiteral("/api/order_list"), drop);
        vm.refresh();
        QTRY_COMPARE(vm.state(), QStringLiteral("error"));
        QCOMPARE(vm.message(), QStringLiteral("Network request failed. Check your network and try again."));
        QVERIFY(!vm.refreshing());

        shop.w.service.clearSwitches();
        orders.clear();
        vm.refresh();
        QTRY_COMPARE(vm.state(), QStringLiteral("empty"));
    }
};

QTEST_MAIN(TstPages)
#include "tst_pages.moc"
