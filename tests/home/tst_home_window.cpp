// The home screen in the real client program against the local service,
// our core library and our tunnel helper (started by the client, as root):
// a guest signs in through the sign-in screen and accepts the agreement
// (home shows without the web engine loaded),
// the launch orb connects (the card shows Protected with the line and its
// delay), traffic through the local proxy raises the shown download speed,
// the orb disconnects, and the global card makes the next connect global
// (the option record the client hands our core names the other region).

#include "service/operator_service.h"
#include "support/client_process.h"
#include "support/proxied_traffic.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>
#include <csignal>

using namespace qel;
using namespace qel::test;

class TestHomeWindow : public QObject {
    Q_OBJECT

    service::OperatorService m_service;
    ClientProcess m_client;
    EndlessServer m_stream;

    QString text(const QString& item, const QString& prop = QStringLiteral("text"))
    {
        return m_client.get(item, prop).toString();
    }
    bool pillReads(const QString& wanted, int ms = 60'000)
    {
        return m_client.waitUntil([&] { return text(QStringLiteral("statusPill")) == wanted; }, ms);
    }
    // Clicks once the window stands still and the item takes clicks: the
    // start-up curtain has lifted and neither the pages nor the sign-in
    // views are changing (a view sliding or fading in takes no click). Says
    // why not when it cannot.
    bool tap(const QString& item)
    {
        const bool ready = m_client.waitUntil(
            [&] {
                return !m_client.visible(QStringLiteral("splashCurtain")) &&
                       !m_client.get(QStringLiteral("routerView"), QStringLiteral("busy")).toBool() &&
                       !m_client.get(QStringLiteral("authViews"), QStringLiteral("busy")).toBool() &&
                       m_client.enabled(item);
            },
            20'000);
        if (ready && m_client.click(item))
            return true;
        qWarning().noquote() << "cannot click" << item << ":" << m_client.lastError();
        return false;
    }
    // The region of the last option record the client handed our core
    // before a start: "cn" routes by rules, "other" sends everything
    // through the tunnel.
    QString regionGivenToCore()
    {
        const QByteArray out = m_client.output();
        const qsizetype record = out.lastIndexOf("config options: ");
        if (record < 0)
            return {};
        static const QByteArray key = "\"region\": \"";
        const qsizetype at = out.indexOf(key, record);
        if (at < 0)
            return {};
        const qsizetype from = at + key.size();
        return QString::fromUtf8(out.mid(from, out.indexOf('"', from) - from));
    }
    // The connection history the client stored for the one account, newest first.
    QJsonArray history()
    {
        QFile f(m_client.supportDir() + QStringLiteral("/preferences.json"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QJsonObject all = QJsonDocument::fromJson(f.readAll()).object();
        for (auto it = all.begin(); it != all.end(); ++it) {
            // Each account's history has a key of its own.
            if (!it.key().contains(QStringLiteral("connection_history.")) || it.key().endsWith(QStringLiteral(".unreadable")))
                continue;
            QJsonValue v = it.value();
            if (v.isObject() && v.toObject().contains(QStringLiteral("value")))
                v = v.toObject().value(QStringLiteral("value"));
            const QByteArray raw = v.isString() ? v.toString().toUtf8() : QJsonDocument(v.toArray()).toJson();
            return QJsonDocument::fromJson(raw).array();
        }
        return {};
    }

    void connectAndWait()
    {
        QVERIFY(tap(QStringLiteral("connectButton")));
        QVERIFY2(pillReads(QStringLiteral("Protected")), m_client.printLog());
    }
    void disconnectAndWait()
    {
        QVERIFY(tap(QStringLiteral("connectButton")));
        QVERIFY2(pillReads(QStringLiteral("Not Protected"), 30'000), m_client.printLog());
        QVERIFY(m_client.waitUntil([] { return !portListening(kMixedPort); }, 10'000));
    }

private slots:
    void initTestCase()
    {
        if (const char* why = clientWorldUnavailable())
            QSKIP(why);
        QVERIFY(m_service.start(kServicePort));
        QVERIFY(m_stream.listen(QHostAddress::LocalHost));
        QProcessEnvironment env;
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        QVERIFY2(m_client.start(QStringLiteral(QEL_BIN_DIR "/qel"), env), m_client.printLog());
    }

    void cleanupTestCase()
    {
        m_client.stop();
        // The helper the client started keeps running as a service.
        QVERIFY(m_client.stopStartedHelper(kHelperPort));
    }

    void guestReachesHome()
    {
        QVERIFY2(m_client.waitFor(QStringLiteral("guestButton"), 60'000), m_client.printLog());
        QVERIFY(tap(QStringLiteral("guestButton")));
        // A new user accepts the agreement first.
        QVERIFY2(m_client.waitFor(QStringLiteral("firstUseAgree"), 30'000), m_client.printLog());
        QVERIFY(tap(QStringLiteral("firstUseAgree")));
        QVERIFY(m_client.waitFor(QStringLiteral("homePage")));
        QVERIFY(m_client.waitUntil([&] { return !m_client.visible(QStringLiteral("firstUseDialog")); }, 10'000));
        QCOMPARE(text(QStringLiteral("statusPill")), QStringLiteral("Not Protected"));
        QCOMPARE(text(QStringLiteral("timeTile"), QStringLiteral("value")), QStringLiteral("--"));
        // No web page has opened, so the web engine is not even mapped; home
        // draws its shadows and blur without the effects plugin and the
        // shader compiler it brings.
        QFile maps(QStringLiteral("/proc/%1/maps").arg(m_client.pid()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(mapped.contains("libQt6Quick"));
        QVERIFY2(!mapped.contains("libQt6WebEngine"), "the idle client has the web engine loaded");
        QVERIFY2(!mapped.contains("libqtgraphicaleffectsplugin"), "home has the effects plugin loaded");
        QVERIFY2(!mapped.contains("libQt6ShaderTools"), "home has the shader compiler loaded");
    }

    void connectShowsTheLineTheDelayAndTheSpeed()
    {
        connectAndWait();
        QVERIFY(portListening(kMixedPort));
        QCOMPARE(regionGivenToCore(), QStringLiteral("cn"));
        QVERIFY(!text(QStringLiteral("routeRow"), QStringLiteral("title")).isEmpty());
        // The delay test runs two seconds after connecting: a time or, when
        // the check address cannot be reached, a timeout.
        QVERIFY(m_client.waitUntil(
            [&] { return text(QStringLiteral("routeRow"), QStringLiteral("latencyText")).contains(QStringLiteral(" · ")); },
            30'000));
        QVERIFY(m_client.waitUntil([&] { return text(QStringLiteral("timeTile"), QStringLiteral("value")) != "--"; },
                                   10'000));

        ProxiedDownload download(m_stream.serverPort());
        QVERIFY(m_client.waitUntil(
            [&] { return text(QStringLiteral("downloadTile"), QStringLiteral("value")) != QStringLiteral("0.0"); },
            20'000));
        QVERIFY(download.received > 0);
    }

    void disconnectAndSwitchTheMode()
    {
        disconnectAndWait();
        QCOMPARE(text(QStringLiteral("downloadTile"), QStringLiteral("value")), QStringLiteral("0.0"));
        QVERIFY(m_client.waitUntil([&] { return history().size() == 1; }, 10'000));
        QCOMPARE(history().first().toObject().value(QStringLiteral("mode")).toString(), QStringLiteral("smart"));

        QVERIFY(tap(QStringLiteral("globalModeCard")));
        QVERIFY(m_client.waitUntil([&] { return m_client.get(QStringLiteral("globalModeCard"), QStringLiteral("selected")).toBool(); },
                                   5'000));
        QVERIFY(text(QStringLiteral("routeRow"), QStringLiteral("latencyText")).startsWith(QStringLiteral("Global")));
        connectAndWait();
        QCOMPARE(regionGivenToCore(), QStringLiteral("other"));
        disconnectAndWait();
    }
};

QTEST_MAIN(TestHomeWindow)
#include "tst_home_window.moc"
