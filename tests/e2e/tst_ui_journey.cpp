// A new user's way through the real client program, only through its window
// and its tray menu (the development build's window driver), against the
// local service, our core library and our tunnel helper (as root): the
// splash, the sign-in screen, a guest sign-in, the agreement on home, a line
// picked from the server list, a connection with its speed and delay, the
// tray showing it and ending it, the record in the usage history, a
// membership bought and paid on the service's page, the member's card, the
// day's check-in on the rewards page, the invite activity, the language switched to Japanese and back, the sign-out
// and the quit from the tray menu. A picture of the screen is kept for each
// step under the build folder.
//
// Runs on a display of its own with a tray host (tests/support/tray_display.sh).

#include "service/operator_service.h"
#include "support/client_process.h"
#include "support/keyboard_focus.h"
#include "support/recording_browser.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QRasterWindow>
#include <QtTest>
#include <unistd.h>

using namespace qel;
using namespace qel::test;

namespace {

// The entry of the tray menu with this name, as the driver reads it.
QJsonObject trayEntry(const QJsonObject& menu, const QString& name)
{
    for (const QJsonValue& item : menu.value(QStringLiteral("items")).toArray())
        if (item.toObject().value(QStringLiteral("name")).toString() == name)
            return item.toObject();
    return {};
}

}  // namespace

class TstUiJourney : public QObject {
    Q_OBJECT

    service::OperatorService m_service;
    ClientProcess m_client;
    RecordingBrowser m_browser;
    QDir m_shots{QStringLiteral(QEL_JOURNEY_SHOTS)};
    int m_step = 0;
    // Each step starts where the one before left the client.
    bool m_broken = false;

    // The addresses the client handed to the system's browser, in order.
    QStringList opened() const { return m_browser.opened(); }

    // What the activity pages reported of the given kind.
    int reports(const QString& kind) const
    {
        int n = 0;
        for (const auto& request : m_service.requests())
            if (request.path == u"/activity/report" &&
                QJsonDocument::fromJson(request.body).object().value(QStringLiteral("kind")).toString() == kind)
                ++n;
        return n;
    }

    // The picture of this step; the tray's steps show the whole screen.
    void shot(const QString& name, bool screen = false)
    {
        const QString file = m_shots.filePath(QStringLiteral("%1-%2.png").arg(++m_step, 2, 10, QChar(u'0')).arg(name));
        if (!m_client.grab(file, screen))
            qWarning("no picture of %s: %s", qPrintable(name), qPrintable(m_client.lastError()));
    }

    // Clicks an item once the pages stand still.
    bool clickWhenSettled(const QString& name)
    {
        return m_client.waitFor(name) && m_client.settled() && m_client.click(name);
    }

    // Opens the side drawer on home and taps one of its entries.
    bool drawerTo(const QString& entry)
    {
        return clickWhenSettled(QStringLiteral("menuButton")) && m_client.waitFor(entry) &&
               m_client.waitUntil([&] { return m_client.click(entry); }, 10'000);
    }

    bool waitRoute(const QString& route, int timeoutMs = 20'000)
    {
        return m_client.waitFor(QStringLiteral("route_") + route, timeoutMs) && m_client.settled();
    }

    QString textOf(const QString& name) { return m_client.get(name, QStringLiteral("text")).toString(); }

    // The user picks the client's window: with no window manager on the
    // display, the test gives it the keyboard as one would.
    bool bringClientToFront()
    {
        return giveKeyboardTo(m_client.windowId()) && m_client.waitUntil([&] { return m_client.inForeground(); }, 10'000);
    }

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("the tunnel helper is started with root rights");
        if (portListening(kMixedPort) || portListening(kHelperPort))
            QSKIP("something already listens on 127.0.0.1:13334 or 127.0.0.1:18020");
        // The development build's third service address.
        QVERIFY2(m_service.start(kServicePort), "the local service cannot listen on 127.0.0.1:18080");
        QVERIFY(m_shots.removeRecursively() || !m_shots.exists());
        QVERIFY(m_shots.mkpath(QStringLiteral(".")));

        // The system's browser: it notes each address it is given.
        QProcessEnvironment env;
        QVERIFY(m_browser.install(env));
        // A user who asked the system for less motion: no picture catches a
        // page or the drawer half way.
        env.insert(QStringLiteral("QEL_REDUCE_MOTION"), QStringLiteral("1"));
        QVERIFY(m_client.start(QStringLiteral(QEL_CLIENT), env));
    }

    void init()
    {
        if (m_broken)
            QSKIP("an earlier step failed");
    }
    void cleanup()
    {
        if (QTest::currentTestFailed() && !m_broken) {
            m_broken = true;
            shot(QStringLiteral("failed"), true);
        }
    }

    void cleanupTestCase()
    {
        m_client.stop();
        // What the program printed, beside the pictures.
        QFile log(m_shots.filePath(QStringLiteral("client-output.txt")));
        if (log.open(QIODevice::WriteOnly))
            log.write(m_client.output());
        QVERIFY(m_client.stopStartedHelper(kHelperPort));
    }

    // The splash, then the sign-in screen; a guest sign-in leads home, where
    // the agreement must be accepted before anything else.
    void signsInAsGuestAndAccepts()
    {
        ClientProcess& client = m_client;
        QVERIFY(client.waitFor(QStringLiteral("splashScreen")));
        shot(QStringLiteral("splash"));
        QVERIFY(waitRoute(QStringLiteral("auth"), 60'000));
        QCOMPARE(client.routePath(), QStringLiteral("/auth"));
        QVERIFY(!client.visible(QStringLiteral("splashScreen")));
        QVERIFY(client.waitUntil([&] { return !client.visible(QStringLiteral("splashCurtain")); }, 10'000));
        shot(QStringLiteral("sign-in"));

        QVERIFY(bringClientToFront());
        QVERIFY(clickWhenSettled(QStringLiteral("guestButton")));
        // The sign-in stores the session in the system's keyring: slow on a
        // loaded machine.
        QVERIFY(waitRoute(QStringLiteral("home"), 60'000));
        // The dialog is a popup: its buttons are the items the window shows.
        QVERIFY(client.waitFor(QStringLiteral("firstUseAgree")));
        QVERIFY(client.visible(QStringLiteral("firstUseDisagree")));
        shot(QStringLiteral("agreement"));
        QVERIFY(client.answerFirstUse(true));
        QVERIFY(client.waitUntil([&] { return !client.visible(QStringLiteral("firstUseAgree")); }, 10'000));
        QCOMPARE(client.routePath(), QStringLiteral("/"));
        shot(QStringLiteral("home"));
    }

    // A line picked from the list, connected through the orb: the card
    // shows it in orbit with its traffic and a measured delay, and the tray
    // menu names it; the tray's own entry ends the connection.
    void connectsToAPickedLine()
    {
        ClientProcess& client = m_client;
        QVERIFY(clickWhenSettled(QStringLiteral("routeRow")));
        QVERIFY(waitRoute(QStringLiteral("servers")));
        QVERIFY(client.waitFor(QStringLiteral("lineRow_0")));
        shot(QStringLiteral("servers"));
        const QString line = client.get(QStringLiteral("lineRow_0"), QStringLiteral("name")).toString();
        QVERIFY(!line.isEmpty());
        QVERIFY(client.click(QStringLiteral("lineRow_0")));
        QVERIFY(waitRoute(QStringLiteral("home")));
        QVERIFY(client.waitUntil([&] { return client.get(QStringLiteral("routeRow"), QStringLiteral("title")).toString() == line; },
                                 10'000));

        QVERIFY(client.click(QStringLiteral("connectButton")));
        QVERIFY(client.waitUntil([&] { return client.get(QStringLiteral("connectButton"), QStringLiteral("phase")).toString() == u"orbit"; },
                                 90'000));
        QVERIFY(portListening(kMixedPort));
        QCOMPARE(textOf(QStringLiteral("statusPill")), QStringLiteral("Protected"));
        // The delay is measured through the tunnel; traffic through the
        // local proxy shows as speed.
        QVERIFY2(client.waitUntil([&] { return client.get(QStringLiteral("routeRow"), QStringLiteral("latencyText")).toString().endsWith(u" ms"); },
                                  30'000),
                 qPrintable(client.get(QStringLiteral("routeRow"), QStringLiteral("latencyText")).toString()));
        const QNetworkProxy proxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), kMixedPort);
        QVERIFY(client.waitUntil(
            [&] {
                return fetch(QUrl(m_service.baseUrl() + QStringLiteral("/pages/notice")), proxy) == 200 &&
                       client.get(QStringLiteral("downloadTile"), QStringLiteral("value")).toString() != u"0.0";
            },
            20'000));
        shot(QStringLiteral("connected"));

        QVERIFY(client.tray(QStringLiteral("open")).value(QStringLiteral("ok")).toBool());
        QJsonObject menu;
        QVERIFY(client.waitUntil(
            [&] {
                menu = client.tray(QStringLiteral("read"));
                return menu.value(QStringLiteral("open")).toBool();
            },
            10'000));
        const QJsonObject toggle = trayEntry(menu, QStringLiteral("toggle"));
        QVERIFY2(toggle.value(QStringLiteral("text")).toString().startsWith(u"Connected"), qPrintable(QJsonDocument(menu).toJson()));
        QVERIFY(toggle.value(QStringLiteral("checked")).toBool());
        shot(QStringLiteral("tray-connected"), true);
        QVERIFY(client.tray(QStringLiteral("click"), QStringLiteral("toggle")).value(QStringLiteral("ok")).toBool());
        QVERIFY(client.waitUntil([&] { return client.get(QStringLiteral("connectButton"), QStringLiteral("phase")).toString() != u"orbit"; },
                                 30'000));
        QVERIFY(client.waitUntil([&] { return !portListening(kMixedPort); }, 20'000));
    }

    // The ended connection is in the usage history under its line.
    void historyShowsTheConnection()
    {
        ClientProcess& client = m_client;
        QVERIFY(drawerTo(QStringLiteral("drawer_history")));
        QVERIFY(waitRoute(QStringLiteral("history")));
        QVERIFY(client.waitFor(QStringLiteral("recordName")));
        shot(QStringLiteral("history"));
        QVERIFY(clickWhenSettled(QStringLiteral("headerBack")));
        QVERIFY(waitRoute(QStringLiteral("home")));
    }

    // The membership page: a plan and a channel, the order paid on the
    // service's page in the browser, confirmed when the client comes back to
    // the foreground; the drawer then shows the member's card.
    void buysAMembership()
    {
        ClientProcess& client = m_client;
        QVERIFY(drawerTo(QStringLiteral("drawerUpgrade")));
        QVERIFY(waitRoute(QStringLiteral("vip")));
        QVERIFY(client.waitFor(QStringLiteral("packageCard_0")));
        QVERIFY(client.waitFor(QStringLiteral("channelChip_0")));
        QVERIFY(client.waitFor(QStringLiteral("nonPremiumCard")));
        QVERIFY(client.click(QStringLiteral("packageCard_0")));
        QVERIFY(client.waitUntil([&] { return client.get(QStringLiteral("packageCard_0"), QStringLiteral("selected")).toBool(); }, 10'000));
        // The first channel is chosen for the user (its chip lies under the
        // purchase bar in a window this small: a click there would buy).
        QVERIFY(client.waitUntil([&] { return client.get(QStringLiteral("channelChip_0"), QStringLiteral("selected")).toBool(); }, 10'000));
        shot(QStringLiteral("membership"));
        QVERIFY(client.click(QStringLiteral("purchaseButton")));
        QVERIFY(client.waitUntil([&] { return !opened().isEmpty(); }, 20'000));
        const QUrl payPage(opened().constLast());
        QVERIFY2(payPage.toString().startsWith(m_service.baseUrl() + QStringLiteral("/pay/")), qPrintable(payPage.toString()));

        // The browser takes the foreground; the user pays there and comes back.
        QRasterWindow browser;
        browser.resize(600, 400);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        browser.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&browser));
        QVERIFY(client.waitUntil([&] { return !client.inForeground(); }, 10'000));
        QCOMPARE(fetch(payPage), 200);
        browser.hide();
        QVERIFY(bringClientToFront());
        QVERIFY(client.waitFor(QStringLiteral("premiumCard"), 30'000));
        QVERIFY(client.waitUntil([&] { return textOf(QStringLiteral("levelName")) == u"VIP"; }, 10'000));
        shot(QStringLiteral("member"));

        QVERIFY(clickWhenSettled(QStringLiteral("headerBack")));
        QVERIFY(waitRoute(QStringLiteral("home")));
        QVERIFY(clickWhenSettled(QStringLiteral("menuButton")));
        QVERIFY(client.waitFor(QStringLiteral("drawerVipCard")));
        QVERIFY(!client.visible(QStringLiteral("drawerUpgrade")));
        shot(QStringLiteral("member-badge"));
        QVERIFY(client.key(QStringLiteral("Escape")));
        QVERIFY(client.waitUntil([&] { return !client.visible(QStringLiteral("drawerVipCard")); }, 10'000));
    }

    // The rewards page from the drawer: the day's check-in and its reward.
    void checksInForAReward()
    {
        ClientProcess& client = m_client;
        QVERIFY(drawerTo(QStringLiteral("drawer_rewards")));
        QVERIFY(waitRoute(QStringLiteral("rewards")));
        QVERIFY(client.waitFor(QStringLiteral("rewardsCheckInButton")));
        QVERIFY(client.click(QStringLiteral("rewardsCheckInButton")));
        QVERIFY(client.waitFor(QStringLiteral("rewardDialogClose")));
        QVERIFY(client.showsText(QStringLiteral("Checked in today!")));
        shot(QStringLiteral("reward"));
        QVERIFY(client.click(QStringLiteral("rewardDialogClose")));
        QVERIFY(client.waitFor(QStringLiteral("checkInDone")));
        QVERIFY(!client.visible(QStringLiteral("rewardsCheckInButton")));
        QVERIFY(clickWhenSettled(QStringLiteral("headerBack")));
        QVERIFY(waitRoute(QStringLiteral("home")));
    }

    // The invite activity from the drawer: the page talks to the client
    // through the bridge and, opened by the client, gets the user's data.
    void opensTheInviteActivity()
    {
        ClientProcess& client = m_client;
        QVERIFY(drawerTo(QStringLiteral("drawer_invite")));
        QVERIFY(waitRoute(QStringLiteral("ActivityWebView")));
        QVERIFY(client.waitUntil([&] { return reports(QStringLiteral("ready")) > 0; }, 60'000));
        QVERIFY(client.waitUntil([&] { return reports(QStringLiteral("info")) > 0; }, 30'000));
        QVERIFY(client.waitUntil([&] { return !client.visible(QStringLiteral("activityLoading")); }, 10'000));
        shot(QStringLiteral("activity"));
        QVERIFY(clickWhenSettled(QStringLiteral("headerBack")));
        QVERIFY(waitRoute(QStringLiteral("home")));
    }

    // Settings: the language to Japanese, the page in Japanese, and back.
    void switchesLanguageAndBack()
    {
        ClientProcess& client = m_client;
        QVERIFY(clickWhenSettled(QStringLiteral("settingsButton")));
        QVERIFY(waitRoute(QStringLiteral("settings")));
        QCOMPARE(textOf(QStringLiteral("headerTitle")), QStringLiteral("Settings"));
        QVERIFY(clickWhenSettled(QStringLiteral("languageRow")));
        QVERIFY(client.waitFor(QStringLiteral("choice_ja")));
        QVERIFY(client.waitUntil([&] { return client.click(QStringLiteral("choice_ja")); }, 10'000));
        QVERIFY(client.waitUntil([&] { return textOf(QStringLiteral("headerTitle")) == QStringLiteral("設定"); }, 10'000));
        QVERIFY(client.waitUntil([&] { return !client.visible(QStringLiteral("choiceSheet")); }, 10'000));
        shot(QStringLiteral("japanese"));
        QVERIFY(clickWhenSettled(QStringLiteral("languageRow")));
        QVERIFY(client.waitFor(QStringLiteral("choice_en")));
        QVERIFY(client.waitUntil([&] { return client.click(QStringLiteral("choice_en")); }, 10'000));
        QVERIFY(client.waitUntil([&] { return textOf(QStringLiteral("headerTitle")) == QStringLiteral("Settings"); }, 10'000));
        QVERIFY(client.waitUntil([&] { return !client.visible(QStringLiteral("choiceSheet")); }, 10'000));
    }

    // Sign-out from the account page leads to the sign-in screen; quitting
    // from the tray menu ends the program with exit code 0.
    void signsOutAndQuitsFromTheTray()
    {
        ClientProcess& client = m_client;
        QVERIFY(clickWhenSettled(QStringLiteral("accountCard")));
        QVERIFY(waitRoute(QStringLiteral("profile")));
        QVERIFY(clickWhenSettled(QStringLiteral("signOutRow")));
        QVERIFY(client.waitFor(QStringLiteral("signOutConfirm")));
        QVERIFY(client.waitUntil([&] { return client.click(QStringLiteral("signOutConfirm")); }, 10'000));
        QVERIFY(waitRoute(QStringLiteral("auth")));
        QCOMPARE(client.routePath(), QStringLiteral("/auth"));
        shot(QStringLiteral("signed-out"));

        QVERIFY(client.tray(QStringLiteral("open")).value(QStringLiteral("ok")).toBool());
        QVERIFY(client.waitUntil([&] { return client.tray(QStringLiteral("read")).value(QStringLiteral("open")).toBool(); }, 10'000));
        shot(QStringLiteral("tray-quit"), true);
        QVERIFY(client.tray(QStringLiteral("click"), QStringLiteral("quit")).value(QStringLiteral("ok")).toBool());
        QCOMPARE(client.waitForExit(30'000), 0);
    }
};

QTEST_MAIN(TstUiJourney)
#include "tst_ui_journey.moc"
