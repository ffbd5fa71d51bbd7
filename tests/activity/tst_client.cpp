// The real client program against the local service, driven through its
// window: signed in and idle on the home screen it has started no web engine
// process; the invite activity opened from home's drawer acknowledges and
// is handed the signed-in user's id; opened at a bare location it goes
// through the service's redirect and is refused the user's data; an
// activity that never acknowledges is reloaded once and then given up.

#include "core/api/build_settings.h"
#include "core/app_info/app_info_entity.h"
#include "core/network/http_client_provider.h"
#include "feature/activity_webview/activity_args.h"
#include "feature/activity_webview/activity_launcher.h"
#include "feature/auth/data/sign_in.h"
#include "foundation/preferences/preferences_provider.h"
#include "service/operator_service.h"
#include "support/await.h"
#include "support/client_process.h"
#include "support/guest_session.h"
#include "vpn_core/core/app_directories.h"
#include "vpn_core/core/app_info_entity.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

// The processes whose parent is `pid` and whose name starts with `name`.
QList<qint64> childrenNamed(qint64 pid, const QByteArray& name)
{
    QList<qint64> found;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        bool number = false;
        const qint64 child = it.next().section(u'/', -1).toLongLong(&number);
        if (!number)
            continue;
        QFile stat(it.filePath() + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // pid (comm) state ppid ...; comm may hold blanks and brackets.
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QByteArray comm = line.mid(open + 1, close - open - 1);
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() > 1 && rest[1].toLongLong() == pid && comm.startsWith(name))
            found << child;
    }
    return found;
}

QByteArray statusLine(qint64 pid, const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed();
    return {};
}

const QByteArray kWebEngineProcess = "QtWebEngineProc";

// How many colours the window shows inside the named item, in a picture of
// the window kept as file (0 when there is no such item or picture).
int coloursIn(ClientProcess& client, const QString& name, const QString& file)
{
    const QJsonArray r = client.send({{QStringLiteral("find"), name}}).value(QStringLiteral("rect")).toArray();
    if (r.size() != 4 || !client.grab(file))
        return 0;
    const QImage shot(file);
    const QRect area =
        QRectF(r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble()).toRect() & shot.rect();
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            colours.insert(shot.pixel(x, y));
    return int(colours.size());
}

}  // namespace

class ClientTest : public QObject {
    Q_OBJECT

    service::OperatorService m_service;

    // What the activity pages reported of the given kind, oldest first.
    QList<QJsonObject> reports(const QString& kind) const
    {
        QList<QJsonObject> out;
        for (const auto& request : m_service.requests()) {
            if (request.path != u"/activity/report")
                continue;
            const QJsonObject report = QJsonDocument::fromJson(request.body).object();
            if (report.value(QStringLiteral("kind")).toString() == kind)
                out << report;
        }
        return out;
    }

    // Signed in as a guest and on the home screen.
    bool startSignedIn(ClientProcess& client, QString* uid)
    {
        QDir().mkpath(client.supportDir());
        if (!storeGuestSession(client.supportDir(), m_service.baseUrl(), uid))
            return false;
        return client.start(QStringLiteral(QEL_CLIENT_PATH)) && client.waitFor(QStringLiteral("route_home"), 60'000);
    }

    // Pushes a location on the client's router, as a link would.
    static bool push(ClientProcess& client, const QString& location)
    {
        const QJsonObject pushed = client.send({{QStringLiteral("singleton"), QStringLiteral("Qel.Router/Navigation")},
                                                {QStringLiteral("call"), QStringLiteral("push")},
                                                {QStringLiteral("arg"), location}});
        if (!pushed.value(QStringLiteral("ok")).toBool())
            qWarning("push refused: %s", QJsonDocument(pushed).toJson().constData());
        return pushed.value(QStringLiteral("ok")).toBool();
    }

private slots:
    // The development build's third service address.
    void initTestCase() { QVERIFY2(m_service.start(18080), "the local service cannot listen on 127.0.0.1:18080"); }
    void init() { m_service.clearRequests(); }

    // The way a user opens it: home's menu, then the drawer's invite entry.
    // The client launched the page itself, so the page's acknowledgement is
    // answered and its request for the user gets the signed-in account.
    void inviteFromTheDrawer()
    {
        ClientProcess client;
        QString uid;
        QVERIFY2(startSignedIn(client, &uid), client.output().constData());
        QVERIFY(!uid.isEmpty());
        // Idle on home: no web engine yet.
        QVERIFY(childrenNamed(client.pid(), kWebEngineProcess).isEmpty());
        qInfo("idle client: VmRSS %s, VmHWM %s", statusLine(client.pid(), "VmRSS:").constData(),
              statusLine(client.pid(), "VmHWM:").constData());

        QVERIFY(client.settled(20'000));
        QVERIFY(client.click(QStringLiteral("menuButton")));
        QVERIFY2(client.waitUntil([&] { return client.get(QStringLiteral("homePage"), QStringLiteral("drawerOpen")).toBool(); },
                                  20'000),
                 client.output().constData());
        QVERIFY(client.click(QStringLiteral("drawer_invite")));
        QVERIFY2(client.waitFor(QStringLiteral("route_ActivityWebView")), client.output().constData());

        QVERIFY2(client.waitUntil([&] { return !reports(QStringLiteral("ready")).isEmpty(); }, 60'000),
                 client.output().constData());
        QVERIFY(client.waitUntil([&] { return !reports(QStringLiteral("info")).isEmpty(); }, 30'000));
        const QJsonObject info = reports(QStringLiteral("info")).last();
        QCOMPARE(info.value(QStringLiteral("page")).toString(), QStringLiteral("/activity/invite"));
        const QJsonObject user = info.value(QStringLiteral("value")).toObject();
        QCOMPARE(user.value(QStringLiteral("uid")).toString(), uid);
        QCOMPARE(user.value(QStringLiteral("isLoggedIn")).toBool(), true);
        QVERIFY(reports(QStringLiteral("infoError")).isEmpty());
        // Through the service's redirect, resolved once.
        QCOMPARE(m_service.requestCount(QStringLiteral("/api/redirect/activity/invite")), 1);
        QVERIFY(client.visible(QStringLiteral("activityWebView")));
        QVERIFY(!client.visible(QStringLiteral("activityLoading")));
        QVERIFY(!client.visible(QStringLiteral("activityWebError")));
        // The page is what started the web engine.
        QVERIFY(!childrenNamed(client.pid(), kWebEngineProcess).isEmpty());
        // What the engine drew reaches the window: the page's text, not one
        // flat colour (the engine's pictures live in GL textures the window
        // must be able to read).
        const QString shot = QDir(client.supportDir()).filePath(QStringLiteral("page.png"));
        QVERIFY2(client.waitUntil([&] { return coloursIn(client, QStringLiteral("activityWebView"), shot) > 8; },
                                  30'000),
                 qPrintable(QStringLiteral("colours in the page: %1").arg(coloursIn(client, QStringLiteral("activityWebView"), shot))));

        QVERIFY(client.settled(20'000));
        QVERIFY(client.click(QStringLiteral("headerBack")));
        QVERIFY(client.waitFor(QStringLiteral("route_home")));
    }

    // The invite activity at a bare location (what a link or a page's own
    // navigation can open): resolved through the service's redirect, the
    // page acknowledges and asks for the user, and, not launched by the
    // client itself, is refused the user's data.
    void inviteThroughItsRoute()
    {
        ClientProcess client;
        QString uid;
        QVERIFY2(startSignedIn(client, &uid), client.output().constData());
        const ActivityArgs invite({.bizCode = QStringLiteral("invite"),
                                   .url = buildInviteRedirectUrl(build::appKey(), m_service.baseUrl(),
                                                                 QStringLiteral("en")),
                                   .needLogin = true});
        QVERIFY(push(client, invite.location()));
        QVERIFY2(client.waitFor(QStringLiteral("route_ActivityWebView")), client.output().constData());
        QVERIFY2(client.waitUntil([&] { return !reports(QStringLiteral("ready")).isEmpty(); }, 60'000),
                 client.output().constData());
        QVERIFY(client.waitUntil([&] { return !reports(QStringLiteral("infoError")).isEmpty(); }, 30'000));
        const QJsonObject refused = reports(QStringLiteral("infoError")).last();
        QCOMPARE(refused.value(QStringLiteral("value")).toObject().value(QStringLiteral("code")).toInt(), 401);
        QCOMPARE(refused.value(QStringLiteral("page")).toString(), QStringLiteral("/activity/invite"));
        QCOMPARE(m_service.requestCount(QStringLiteral("/api/redirect/activity/invite")), 1);
        QVERIFY(reports(QStringLiteral("info")).isEmpty());
        QVERIFY(client.visible(QStringLiteral("activityWebView")));
        QVERIFY(!client.visible(QStringLiteral("activityLoading")));

        QVERIFY(client.click(QStringLiteral("headerBack")));
        QVERIFY(client.waitFor(QStringLiteral("route_home")));
    }

    // A page that never acknowledges: 5 s after it finished it is loaded
    // again, 5 s after that the page gives up with its time-out text.
    void silentPageReloadedOnce()
    {
        ClientProcess client;
        QString uid;
        QVERIFY2(startSignedIn(client, &uid), client.output().constData());
        // Idle on home: no web engine yet.
        QVERIFY(childrenNamed(client.pid(), kWebEngineProcess).isEmpty());
        qInfo("idle client: VmRSS %s, VmHWM %s", statusLine(client.pid(), "VmRSS:").constData(),
              statusLine(client.pid(), "VmHWM:").constData());
        const QString location = QStringLiteral("/activity?bizCode=demo&url=") +
                                 QString::fromLatin1(QUrl::toPercentEncoding(m_service.baseUrl() +
                                                                             QStringLiteral("/activity/silent")));
        QVERIFY(push(client, location));
        QVERIFY2(client.waitFor(QStringLiteral("activityWebError"), 90'000), client.output().constData());
        QVERIFY(client.showsText(QStringLiteral("Page initialization timed out, please try again")));
        QCOMPARE(m_service.requestCount(QStringLiteral("/activity/silent")), 2);
        QVERIFY(reports(QStringLiteral("ready")).isEmpty());
        // The page is what started the web engine.
        QVERIFY(!childrenNamed(client.pid(), kWebEngineProcess).isEmpty());
    }
};

QTEST_MAIN(ClientTest)
#include "tst_client.moc"
