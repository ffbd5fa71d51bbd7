// The real client against the local service: signed in here (through the
// sign-in screen) and on a second device, the devices page lists both;
// removing the other one takes it off the service and ends its session.
// Deleting the account then leads to the sign-in screen, and neither the
// client nor the other device can sign in with that account again.

#include "account_pages_fixture.h"

#include "core/app_info/app_info_entity.h"
#include "foundation/preferences/preferences_provider.h"
#include "support/await.h"
#include "support/client_process.h"
#include "support/guest_session.h"
#include "vpn_core/core/app_directories.h"
#include "vpn_core/core/app_info_entity.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

const QString kNavigation = QStringLiteral("Qel.Router/Navigation");

QString path(ClientProcess& client)
{
    return client.send({{QStringLiteral("singleton"), kNavigation}, {QStringLiteral("prop"), QStringLiteral("path")}})
        .value(QStringLiteral("value"))
        .toString();
}

void push(ClientProcess& client, const QString& location)
{
    client.send({{QStringLiteral("singleton"), kNavigation}, {QStringLiteral("call"), QStringLiteral("push")},
                 {QStringLiteral("arg"), location}});
}

// The service's id of a device of an account, by the device's own id.
QString deviceIdOf(service::OperatorService& service, const QString& uid, const QString& key)
{
    for (const auto& d : service.world().devicesOf(uid))
        if (QString::fromStdString(d.value("key", std::string())) == key)
            return QString::fromStdString(d["id"].is_string() ? d["id"].get<std::string>() : d["id"].dump());
    return {};
}

// Alice signed in on this machine the way the client signs in (the
// credentials in the desktop's secret store), as the device "window-test",
// with the first-use agreement already accepted.
bool storeAliceSession(const QString& supportDir, const QString& base)
{
    return test::storeSession(supportDir, base, [](ProviderContainer& c, PreferencesStore& store) {
        return test::await(store.setString(QStringLiteral("device_id"), QStringLiteral("window-test"))) &&
               test::await(signInWithPassword(c, QStringLiteral("alice@example.test"), QStringLiteral("secret-1")))
                   .has_value();
    });
}

}  // namespace

class TstAccountWindow : public QObject {
    Q_OBJECT

    service::OperatorService m_service;

private slots:
    void initTestCase() { QVERIFY2(m_service.start(18080), "the local service cannot listen on 127.0.0.1:18080"); }

    void removeAnotherDeviceThenDeleteTheAccount()
    {
        OtherDevice laptop(m_service.baseUrl(), QStringLiteral("device-2"));
        QVERIFY(laptop.signIn(QStringLiteral("alice@example.test"), QStringLiteral("secret-1")));

        ClientProcess client;
        QDir().mkpath(client.supportDir());
        QVERIFY(storeAliceSession(client.supportDir(), m_service.baseUrl()));
        QVERIFY2(client.start(QStringLiteral(QEL_CLIENT)), client.output().constData());
        QVERIFY2(client.waitFor(QStringLiteral("route_home"), 60'000), client.output().constData());

        // Both devices are listed, this one marked.
        push(client, QStringLiteral("/profile"));
        QVERIFY2(client.waitFor(QStringLiteral("devicesRow")), client.output().constData());
        QVERIFY(client.waitUntil(
            [&] {
                client.click(QStringLiteral("devicesRow"));
                return client.waitUntil([&] { return path(client) == u"/devices"; }, 1000);
            },
            20'000));
        const QString uid = QStringLiteral("1001");
        QTRY_COMPARE(m_service.world().devicesOf(uid).size(), size_t(2));
        const QString other = deviceIdOf(m_service, uid, QStringLiteral("device-2"));
        QVERIFY(!other.isEmpty());
        QVERIFY2(client.waitFor(QStringLiteral("device_") + other), client.output().constData());
        QVERIFY(client.visible(QStringLiteral("thisDevicePill")));

        // Removing the other one, confirmed in the sheet.
        // (Pages and sheets slide in: press again until they answer.)
        QVERIFY(client.waitUntil(
            [&] {
                client.click(QStringLiteral("remove_") + other);
                return client.waitFor(QStringLiteral("removeConfirm"), 1000);
            },
            20'000));
        QVERIFY(client.waitUntil(
            [&] {
                client.click(QStringLiteral("removeConfirm"));
                return client.waitUntil([&] { return !client.visible(QStringLiteral("removeConfirm")); }, 1000);
            },
            20'000));
        QVERIFY(client.waitUntil([&] { return !client.visible(QStringLiteral("device_") + other); }, 10'000));
        QCOMPARE(m_service.world().devicesOf(uid).size(), size_t(1));
        QCOMPARE(laptop.probe(), 3);

        // Deleting the account from its page.
        push(client, QStringLiteral("/delete-account"));
        QVERIFY(client.waitFor(QStringLiteral("deleteWordField")));
        QTest::qWait(1000);  // the page has slid in
        QVERIFY(client.type(QStringLiteral("deleteWordField"), QStringLiteral("DELETE")));
        QVERIFY2(client.waitUntil(
                     [&] {
                         client.click(QStringLiteral("deleteAccountButton"));
                         return client.waitUntil([&] { return path(client) == u"/auth"; }, 2000);
                     },
                     20'000),
                 client.output().constData());
        QVERIFY(client.waitFor(QStringLiteral("route_auth")));

        // The account is gone on the service: it signs in nowhere again.
        QVERIFY(!laptop.signIn(QStringLiteral("alice@example.test"), QStringLiteral("secret-1")));
        OtherDevice fresh(m_service.baseUrl(), QStringLiteral("device-3"));
        QVERIFY(!fresh.signIn(QStringLiteral("alice@example.test"), QStringLiteral("secret-1")));
        QCOMPARE(path(client), QStringLiteral("/auth"));
    }
};

QTEST_MAIN(TstAccountWindow)
#include "tst_account_window.moc"
