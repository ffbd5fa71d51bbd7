// The real client against the local service, driven through its window:
// a guest with five days of membership opens the rewards page from the
// side drawer and checks in; the reward dialog announces a day, the
// service's membership is a day longer and the drawer shows six days. A
// second check-in the same service day (the page still showing yesterday's
// open status) is refused with the service's message and changes nothing.

#include "service/operator_service.h"
#include "support/client_process.h"
#include "support/guest_session.h"

#include <QDateTime>
#include <QtTest>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

namespace {

// Presses `name` until `done` holds (windows of other tests may take the
// first press on the shared display).
bool pressUntil(ClientProcess& client, const QString& name, const std::function<bool()>& done)
{
    return client.waitUntil(
        [&] {
            if (client.visible(name) && client.enabled(name))
                client.click(name);
            return client.waitUntil(done, 1500);
        },
        30'000);
}

}  // namespace

class TstRewardsWindow : public QObject {
    Q_OBJECT

    service::OperatorService m_service;

    Json* account(const QString& uid)
    {
        for (auto& a : m_service.world().data()["accounts"])
            if (a.value("uid", std::string()) == uid.toStdString())
                return &a;
        return nullptr;
    }
    qint64 vipEnd(const QString& uid)
    {
        for (const Json& level : (*account(uid))["info"])
            if (level.value("vip_group", 0) == 100)
                return level.value("expire_at", qint64(0));
        return 0;
    }
    // Opens the drawer from home and reads the membership's days.
    QString drawerDays(ClientProcess& client)
    {
        if (!pressUntil(client, QStringLiteral("menuButton"), [&] { return client.visible(QStringLiteral("drawerVipDays")); }))
            return {};
        return client.get(QStringLiteral("drawerVipDays"), QStringLiteral("text")).toString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_service.start(18080), "the local service cannot listen on 127.0.0.1:18080");
        // Guests start with five days and a half hour of membership left.
        const qint64 end = QDateTime::currentSecsSinceEpoch() + 5 * 86400 + 1800;
        m_service.world().data()["guest_template"]["info"] =
            Json::array({Json{{"vip_group", 100}, {"vip_level", "VIP"}, {"is_active", 1}, {"is_forever", 0},
                              {"expire_at", end}, {"expire_at_text", ""}}});
        m_service.world().setRewardDay(QDate(2026, 3, 5));
    }

    void checkInOnceADay()
    {
        ClientProcess client;
        QDir().mkpath(client.supportDir());
        QString uid;
        QVERIFY(storeGuestSession(client.supportDir(), m_service.baseUrl(), &uid));
        QVERIFY2(client.start(QStringLiteral(QEL_CLIENT)), client.output().constData());
        QVERIFY2(client.waitFor(QStringLiteral("route_home"), 60'000), client.output().constData());
        QVERIFY(client.settled());
        QCOMPARE(drawerDays(client), QStringLiteral("5"));
        const qint64 before = vipEnd(uid);

        // The drawer leads to the page; the check-in is open.
        QVERIFY(pressUntil(client, QStringLiteral("drawer_rewards"), [&] { return client.routePath() == u"/rewards"; }));
        QVERIFY2(client.waitFor(QStringLiteral("rewardsCheckInButton")), client.output().constData());
        QVERIFY(client.settled());
        QVERIFY(client.showsText(QStringLiteral("Check in today to earn 1.")));

        QVERIFY(pressUntil(client, QStringLiteral("rewardsCheckInButton"),
                           [&] { return client.visible(QStringLiteral("rewardDialogClose")); }));
        QVERIFY(client.showsText(QStringLiteral("Checked in today!")));
        // The amount is painted through its gradient: read it off the ticket.
        QCOMPARE(client.get(QStringLiteral("rewardTicket"), QStringLiteral("amountText")).toString(), QStringLiteral("1 days"));
        QCOMPARE(vipEnd(uid), before + 86400);
        QCOMPARE(m_service.requestCount(QStringLiteral("/api/checkin_bonus")), 1);
        QVERIFY(pressUntil(client, QStringLiteral("rewardDialogClose"),
                           [&] { return !client.visible(QStringLiteral("rewardDialogClose")); }));
        QVERIFY(client.waitFor(QStringLiteral("checkInDone")));
        QVERIFY(client.showsText(QStringLiteral("Checked in today, reward: 1")));
        QVERIFY(!client.visible(QStringLiteral("rewardsCheckInButton")));

        // Home's drawer follows the account the page reloaded.
        QVERIFY(pressUntil(client, QStringLiteral("headerBack"), [&] { return client.routePath() == u"/"; }));
        QVERIFY(client.settled());
        QCOMPARE(drawerDays(client), QStringLiteral("6"));

        // The page opens again on a status from before the check-in (another
        // device's view of the day): the service refuses the second one.
        service::ServiceSwitch stale;
        stale.rawBody = service::OperatorService::envelope(
            0, {}, Json{{"status", 1}, {"enabled", 1}, {"reward", {{"duration", 1}, {"duration_unit", "day"}}}}, false);
        stale.times = 1;
        m_service.setSwitch(QStringLiteral("/api/checkin_status"), stale);
        QVERIFY(pressUntil(client, QStringLiteral("drawer_rewards"), [&] { return client.routePath() == u"/rewards"; }));
        QVERIFY(client.waitFor(QStringLiteral("rewardsCheckInButton")));
        QVERIFY(client.settled());
        QVERIFY(pressUntil(client, QStringLiteral("rewardsCheckInButton"), [&] {
            return client.showsText(QStringLiteral("You have already checked in today"));
        }));
        QCOMPARE(m_service.requestCount(QStringLiteral("/api/checkin_bonus")), 2);
        QVERIFY(!client.visible(QStringLiteral("rewardDialogClose")));
        QCOMPARE(vipEnd(uid), before + 86400);
    }
};

QTEST_MAIN(TstRewardsWindow)
#include "tst_rewards_window.moc"
