// The real client, started as scripts/run.sh starts it, against the local
// service: a new user sees the splash and then the sign-in screen, a user
// with a stored session sees the splash and then home. The window is read
// through the development build's test driver (ClientProcess).

#include "service/operator_service.h"
#include "support/client_process.h"
#include "support/guest_session.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace qel;

class TstWindow : public QObject {
    Q_OBJECT

    service::OperatorService m_service;

    // Starts the client and waits until it shows the splash and then the
    // route's page; the router's path must be `path` once it does.
    void expectSplashThen(test::ClientProcess& client, const QString& route, const QString& path)
    {
        QVERIFY2(client.start(QStringLiteral(QEL_CLIENT)), client.output().constData());
        // The start-up waits for the splash's closing animation, so the
        // splash shows for seconds once the window is up.
        QVERIFY2(client.waitFor(QStringLiteral("splashScreen")), client.output().constData());
        QVERIFY2(client.waitFor(route, 60'000), client.output().constData());
        const QJsonObject answer = client.send({{QStringLiteral("singleton"), QStringLiteral("Qel.Router/Navigation")},
                                                {QStringLiteral("prop"), QStringLiteral("path")}});
        QCOMPARE(answer.value(QStringLiteral("value")).toString(), path);
        QVERIFY(!client.visible(QStringLiteral("splashScreen")));
    }

private slots:
    void initTestCase() { QVERIFY2(m_service.start(18080), "the local service cannot listen on 127.0.0.1:18080"); }

    void newUserSeesSignIn()
    {
        test::ClientProcess client;
        expectSplashThen(client, QStringLiteral("route_auth"), QStringLiteral("/auth"));
    }

    void storedSessionSeesHome()
    {
        test::ClientProcess client;
        QDir().mkpath(client.supportDir());
        QVERIFY(test::storeGuestSession(client.supportDir(), m_service.baseUrl()));
        expectSplashThen(client, QStringLiteral("route_home"), QStringLiteral("/"));
    }
};

QTEST_MAIN(TstWindow)
#include "tst_window.moc"
