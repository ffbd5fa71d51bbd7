// Addresses the service gives the real client program for the system's
// handlers meet the same rule as a page's links in the web views: a mail
// address that asks for an attachment, from Help's live chat or from an
// announcement's link, reaches no handler (live chat falls back to the
// support address, the announcement says the link is not available); a
// plain mail address still goes to the mail program. A payment page address
// with a user name (and password) is refused like any other address the
// payment cannot use.

#include "paths/paths_client.h"
#include "support/recording_browser.h"

using namespace qel;
using namespace qel::test;

namespace {

const QString kUnavailable = QStringLiteral("This link is not available yet. Please try again later.");
const QString kUnsupportedPayment = QStringLiteral("Unsupported payment link. Please check your existing orders.");

}  // namespace

class TestServiceAddresses : public QObject {
    Q_OBJECT

    PathsClient m_paths;
    RecordingBrowser m_browser;
    ClientProcess& client() { return m_paths.client; }

    void answer(const QString& path, const service::Json& data)
    {
        service::ServiceSwitch sw;
        sw.rawBody = service::OperatorService::envelope(0, {}, data, false);
        m_paths.service.setSwitch(path, sw);
    }
    bool showFromDrawer(const QString& entry, const QString& path)
    {
        if (client().routePath() == path)
            return true;
        return m_paths.reaches(QStringLiteral("/")) && m_paths.openDrawer() && m_paths.tap(entry) &&
               m_paths.reaches(path);
    }
    // After a click on `item`, `address` (and only it) reaches the browser.
    void handsOn(const QString& item, const QString& address)
    {
        const qsizetype before = m_browser.opened().size();
        QVERIFY(m_paths.tap(item));
        QVERIFY2(client().waitUntil([&] { return m_browser.opened().size() > before; }, 20'000), m_paths.log());
        QCOMPARE(m_browser.opened().mid(before), QStringList{address});
    }
    // After a click on `item`, the page shows `message` and nothing reached
    // the browser.
    void refuses(const QString& item, const QString& message)
    {
        const qsizetype before = m_browser.opened().size();
        QVERIFY(m_paths.tap(item));
        QVERIFY2(client().waitForText(message, 20'000), m_paths.log());
        QCOMPARE(m_browser.opened().size(), before);
        // Gone again, so the next case sees its own message.
        QVERIFY(client().waitUntil([&] { return !client().showsText(message); }, 30'000));
    }

private slots:
    void initTestCase()
    {
        if (portListening(kPathsServicePort))
            QSKIP("something already listens on 127.0.0.1:18080");
        m_paths.service.world().data()["notices"] = service::Json::array();
        m_paths.service.world().data()["bulletins"][0]["link_url"] = "mailto:desk@qel.example?attachment=/home";
        QProcessEnvironment env;
        QVERIFY(m_browser.install(env));
        QVERIFY(m_paths.start(env));
    }

    void cleanupTestCase() { client().stop(); }

    void cleanup() { m_paths.service.clearSwitches(); }

    // A chat address that is not used sends the user to the support
    // address by mail instead.
    void liveChatMailAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("handed");
        const QString support = QStringLiteral("mailto:support@qel.example?subject=QEL");
        QTest::newRow("attach") << "mailto:desk@qel.example?attach=/etc/passwd" << support;
        QTest::newRow("attachment, any case")
            << "mailto:desk@qel.example?subject=Hi&Attachment=%2Froot%2F.ssh" << support;
        QTest::newRow("plain") << "mailto:desk@qel.example?subject=Help" << "mailto:desk@qel.example?subject=Help";
    }
    void liveChatMailAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, handed);
        QVERIFY(showFromDrawer(QStringLiteral("drawer_help"), QStringLiteral("/help")));
        answer(QStringLiteral("/api/redirect/customer-service"), service::Json{{"url", address.toStdString()}});
        handsOn(QStringLiteral("liveChatButton"), handed);
        QCOMPARE(client().routePath(), QStringLiteral("/help"));
    }

    void announcementMailAddress()
    {
        if (client().routePath() != u"/") {
            QVERIFY(m_paths.tap(QStringLiteral("headerBack")));
            QVERIFY(m_paths.reaches(QStringLiteral("/")));
        }
        QVERIFY(showFromDrawer(QStringLiteral("drawer_announcements"), QStringLiteral("/announcements")));
        QVERIFY(client().waitFor(QStringLiteral("cardLink")));
        refuses(QStringLiteral("cardLink"), kUnavailable);
        QVERIFY(m_paths.tap(QStringLiteral("headerBack")));
        QVERIFY(m_paths.reaches(QStringLiteral("/")));
    }

    void paymentAddressWithUser_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        const QString pay = QStringLiteral("127.0.0.1:18080/pay/o-");
        QTest::newRow("name and password") << "http://user:secret@" + pay + "1" << false;
        QTest::newRow("name") << "https://user@" + pay + "2" << false;
        QTest::newRow("plain") << "http://" + pay + "3" << true;
    }
    void paymentAddressWithUser()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        const std::string order = address.section(u'/', -1).toStdString();
        answer(QStringLiteral("/api/pay_client"), service::Json{{"order_id", order}, {"pay_url", address.toStdString()}});
        // The plan chosen stays chosen after a purchase.
        if (client().routePath() != u"/vip") {
            QVERIFY(m_paths.openDrawer());
            QVERIFY(m_paths.tap(QStringLiteral("drawerUpgrade")));
            QVERIFY(m_paths.reaches(QStringLiteral("/vip")));
            QVERIFY(m_paths.chooseFirstPlan());
        }
        if (opened)
            handsOn(QStringLiteral("purchaseButton"), address);
        else
            refuses(QStringLiteral("purchaseButton"), kUnsupportedPayment);
    }
};

QTEST_MAIN(TestServiceAddresses)
#include "tst_service_addresses.moc"
