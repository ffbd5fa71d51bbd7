// A guest in the real client program opens the orders page (no orders
// yet), goes from there to the plans, buys one and pays on the service's
// page in the browser. Back in the client (the order is checked when it
// returns to the foreground) the membership page shows the member, and its
// back control leads to the orders page that stayed open underneath: it
// lists the paid order without being opened again.

#include "paths_client.h"
#include "support/keyboard_focus.h"
#include "support/recording_browser.h"

#include <QRasterWindow>

using namespace qel;
using namespace qel::test;

class TestOrdersAfterPayment : public QObject {
    Q_OBJECT

    PathsClient m_paths;
    RecordingBrowser m_browser;
    ClientProcess& client() { return m_paths.client; }

private slots:
    void initTestCase()
    {
        if (portListening(kPathsServicePort))
            QSKIP("something already listens on 127.0.0.1:18080");
        m_paths.service.world().data()["notices"] = service::Json::array();
        QProcessEnvironment env;
        QVERIFY(m_browser.install(env));
        QVERIFY(m_paths.start(env));
    }

    void cleanupTestCase() { client().stop(); }

    void ordersRefreshedAfterPayment()
    {
        QVERIFY(m_paths.openDrawer());
        QVERIFY(m_paths.tap(QStringLiteral("drawerUpgrade")));
        QVERIFY(m_paths.reaches(QStringLiteral("/vip")));
        QVERIFY(m_paths.tap(QStringLiteral("ordersButton")));
        QVERIFY(m_paths.reaches(QStringLiteral("/orders")));
        QVERIFY2(client().waitFor(QStringLiteral("ordersEmpty")), m_paths.log());

        QVERIFY(m_paths.tap(QStringLiteral("viewPlansButton")));
        QVERIFY(m_paths.reaches(QStringLiteral("/vip")));
        QVERIFY(m_paths.chooseFirstPlan());
        QVERIFY(m_paths.tap(QStringLiteral("purchaseButton")));
        QVERIFY2(client().waitUntil([&] { return !m_browser.opened().isEmpty(); }, 20'000), m_paths.log());
        const QUrl payPage(m_browser.opened().constLast());

        // The browser takes the keyboard; the user pays there and comes back.
        QRasterWindow browser;
        browser.resize(600, 400);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        QVERIFY(giveKeyboardTo(browser.winId()));
        QVERIFY(client().waitUntil([&] { return !client().inForeground(); }, 10'000));
        QCOMPARE(fetch(payPage), 200);
        browser.hide();
        QVERIFY(giveKeyboardTo(client().windowId()));
        QVERIFY(client().waitUntil([&] { return client().inForeground(); }, 10'000));
        QVERIFY2(client().waitFor(QStringLiteral("premiumCard"), 30'000), m_paths.log());

        QVERIFY(m_paths.tap(QStringLiteral("headerBack")));
        QVERIFY(m_paths.reaches(QStringLiteral("/orders")));
        QVERIFY2(client().waitFor(QStringLiteral("orderCard_0")), m_paths.log());
        QVERIFY(!client().visible(QStringLiteral("ordersEmpty")));
        // The one order, paid.
        QVERIFY(!client().visible(QStringLiteral("orderCard_1")));
        QVERIFY(client().showsText(QStringLiteral("Order ID: ") + payPage.path().section(u'/', -1)));
        QVERIFY(client().waitForText(QStringLiteral("Paid")));
    }
};

QTEST_MAIN(TestOrdersAfterPayment)
#include "tst_orders_after_payment.moc"
