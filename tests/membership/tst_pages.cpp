// The membership and orders pages' view-models over the local service: the
// route's group, the package shown as chosen and the purchase label, the
// refused purchases, the check on return to the foreground, and the orders
// page's states (the payment address's scheme is in the polish tests).

#include "membership/shop_fixture.h"
#include "feature/payment/orders_view_model.h"

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

// Each slot builds its own Shop, so what a test changes in the service's world, its switches or
// the session cannot reach the next test. Values that depend on an answer from the service are
// polled with QTRY_ macros, which keep the event loop running; values that must already hold when
// a call returns are compared directly. Keep that difference when adding checks.
class TstPages : public QObject {
    Q_OBJECT
private slots:
    void routeGroupChoosesTheFirstGroup_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("index");
        // The group column is the id carried by the route and the index is the position expected
        // among the groups. An id that matches no group, such as 300, and the -1 for no group both
        // end at position 0.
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
        // Polled instead of read once, so the route's group may also be applied after open() has
        // returned.
        QTRY_COMPARE(vm->groupIndex(), index);
        QCOMPARE(vm->groupTitle(), index == 1 ? QStringLiteral("SVIP") : QStringLiteral("VIP"));
        // Applied once: a later group choice stays.
        vm->chooseGroup(1 - index);
        // One turn of the event loop gives a late second application of the route's group the
        // chance to run. Without it the comparison could pass before such a step undid the choice.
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
        // Nothing has been tapped yet, so this is the default. It is the second package in the
        // list, which shows that the badge decides and not the position.
        QCOMPARE(vm->effectivePackage()->id, 2);  // "Best value"
        QCOMPARE(vm->purchasePrice(), QStringLiteral("¥198"));
        QVERIFY(vm->packages().at(1).toMap().value(QStringLiteral("selected")).toBool());
        // The first package sells at ¥30, so against the struck ¥39 it saves ¥9. The second sells
        // at ¥198 and saves ¥162, measured against ¥360; ¥198 over 365 days is 0.542, shown as
        // ¥0.54.
        QCOMPARE(vm->packages().at(0).toMap().value(QStringLiteral("struck")).toString(), QStringLiteral("¥39"));
        QCOMPARE(vm->packages().at(0).toMap().value(QStringLiteral("saving")).toString(), QStringLiteral("¥9"));
        QCOMPARE(vm->packages().at(1).toMap().value(QStringLiteral("saving")).toString(), QStringLiteral("¥162"));
        QCOMPARE(vm->packages().at(1).toMap().value(QStringLiteral("perDay")).toString(), QStringLiteral("¥0.54"));

        // The argument is a position, not an id: position 0 is the package with id 1.
        vm->choosePackage(0);
        QCOMPARE(vm->purchasePrice(), QStringLiteral("¥30"));
        vm->chooseGroup(1);
        // The tapped package 1 is not in this group, so one of the group's own packages is in
        // effect. Going back to group 0 must then give id 1 and not the badge's id 2, which proves
        // that the tap was remembered.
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
        // The choice must reach the session, because that is where the next view-model finds it.
        QCOMPARE(*shop.w.container->read(qelSessionProvider)->payment().channelId, QStringLiteral("2"));
        // The first view-model is gone before the second opens, so the preselection cannot come
        // from state they share in memory as view-models.
        vm.reset();
        auto again = shop.open();
        QVERIFY(again);
        QCOMPARE(again->chosenChannel()->pubKey, QStringLiteral("2"));

        // The remembered "2" now matches no listed channel, so the third view-model has to fall
        // back to the first one.
        shop.w.service.world().data()["pay_channels"][1]["id"] = 7;
        again.reset();
        auto third = shop.open();
        QVERIFY(third);
        QCOMPARE(third->chosenChannel()->pubKey, QStringLiteral("1"));
    }

    void purchaseRefusals()
    {
        Shop shop;
        auto vm = shop.open();
        QVERIFY(vm);
        // The opener reports that the address could not be opened. The order exists by then, so it
        // must stay waiting and the toast points the user to the existing orders.
        shop.opener->answer = false;
        vm->purchase();
        // With no toast yet the index is -1, for which value() gives an empty string where at()
        // would assert, so the macro can simply go on polling.
        QTRY_COMPARE(shop.toasts.value(shop.toasts.size() - 1),
                     QStringLiteral("Payment page didn't open. Please check your existing orders."));
        QVERIFY(std::holds_alternative<PendingOrderWaiting>(shop.pending()));

        service::ServiceSwitch refused;
        refused.businessCode = 40010;
        refused.message = QStringLiteral("This plan is not for sale");
        // The refusal is meant for a single request. Its message must reach the toast word for
        // word.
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
        // Emptied so that the positions below are fixed: 0 is the loading message and 1 the
        // warning that follows it.
        shop.toasts.clear();
        vm->lifecycleChanged(Qt::ApplicationInactive, Qt::ApplicationActive);
        QCOMPARE(shop.toasts, QStringList{QStringLiteral("loading: Querying order status...")});
        // The poll's waits run on the fake clock, but the service answers over a real connection
        // and needs real time. Each turn therefore handles events, skips one due wait and sleeps 5
        // ms; the limit of 4000 turns ends the loop if the failure never comes. Timers more than
        // 2000 ms away are left alone, so a request's time limit is not set off by the skipping.
        for (int i = 0; i < 4000 && !std::holds_alternative<PendingOrderFailed>(shop.pending()); ++i) {
            QCoreApplication::processEvents();
            // The state is tested again because processEvents() may just have brought the failure.
            // Advancing after that could fire the timer that turns the failure back into waiting,
            // and the loop would miss the state it looks for.
            if (auto next = clock->msUntilNextTimer(); next && *next <= 2000 &&
                                                       !std::holds_alternative<PendingOrderFailed>(shop.pending()))
                clock->advance(*next);
            QTest::qWait(5);
        }
        QCOMPARE(shop.toasts.value(1), QStringLiteral("Payment not completed. Please try again later."));
        // The failed state lasts only a moment: within these 500 ms the order is waiting again,
        // which is what lets the next return start a new check.
        clock->advance(500);
        QTRY_VERIFY(std::holds_alternative<PendingOrderWaiting>(shop.pending()));
    }

    void ordersPageStates()
    {
        Shop shop(QStringLiteral("1001"));
        // This reference is used again near the end to empty the list. The ordered JSON object
        // keeps its members in a vector, so adding a new key to data() in between could move them
        // and leave the reference dangling.
        Json& orders = shop.w.service.world().data()["orders"];
        // The three orders cover the lenient reading of rows: a numeric status 1 and a time that
        // does not parse, a row with neither id, price nor time, and a price that is text.
        orders.push_back(Json{{"order_id", "o1"}, {"uid", "1001"}, {"name", "1 month"}, {"pay_price", 30}, {"pay_status", 1},
                              {"created_at", "not a time"}});
        orders.push_back(Json{{"uid", "1001"}, {"pay_status", "PAID"}});
        orders.push_back(Json{{"order_id", "o3"}, {"uid", "1001"}, {"pay_price", "free"}, {"pay_status", "paid"}});
        OrdersViewModel vm;
        vm.attach(*shop.w.container);
        // Read without polling: the page must show loading as soon as it is attached, before an
        // answer can arrive.
        QCOMPARE(vm.state(), QStringLiteral("loading"));
        QTRY_COMPARE(vm.state(), QStringLiteral("list"));
        const QVariantList rows = vm.orders();
        QCOMPARE(rows.size(), 3);
        const auto row = [&](int i, const char* key) { return rows.at(i).toMap().value(QString::fromLatin1(key)); };
        QCOMPARE(row(0, "amount").toString(), QStringLiteral("¥30.00"));
        QVERIFY(row(0, "paid").toBool());
        QCOMPARE(row(0, "time").toString(), QStringLiteral("not a time"));
        // A missing price gives "¥0", while the text "free" in the third row is formatted as a
        // zero amount, "¥0.00".
        QCOMPARE(row(1, "amount").toString(), QStringLiteral("¥0"));
        // The status is matched by case: "PAID" does not count as paid, "paid" in the third row
        // does.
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
        // The refreshing flag must fall on failure too, or the page would go on showing a refresh
        // that has ended.
        QVERIFY(!vm.refreshing());

        // The switch was set without a count, so it is removed before the next refresh; that
        // request has to succeed for the empty list to be told from an error.
        shop.w.service.clearSwitches();
        orders.clear();
        vm.refresh();
        QTRY_COMPARE(vm.state(), QStringLiteral("empty"));
    }
};

QTEST_MAIN(TstPages)
#include "tst_pages.moc"
