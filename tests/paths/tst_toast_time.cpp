// The wrong-password message in the real client program, on a display with
// a tray host: its time counts from the frame that shows it. The sign-in is
// refused while the window is closed into the tray and the window comes
// back only once the message's time, counted from when it was raised, has
// run out: the message still shows then, for its whole time.

#include "service/operator_service.h"
#include "support/client_process.h"
#include "support/guest_session.h"

#include <QRegularExpression>
#include <QtTest>

using namespace qel;
using namespace qel::test;

class TestToastTime : public QObject {
    Q_OBJECT

    service::OperatorService m_service;
    ClientProcess m_client;

    QJsonObject state() { return m_client.send({{QStringLiteral("state"), true}}); }
    int toastsListed()
    {
        return m_client
            .send({{QStringLiteral("get"), QStringLiteral("toastList")},
                   {QStringLiteral("prop"), QStringLiteral("count")},
                   {QStringLiteral("hidden"), true}})
            .value(QStringLiteral("value"))
            .toInt();
    }

private slots:
    void initTestCase()
    {
        if (portListening(kServicePort))
            QSKIP("something already listens on 127.0.0.1:18080");
        QVERIFY(m_service.start(kServicePort));
        // Signed out, and the close button keeps the client in the tray.
        QVERIFY(storeSession(m_client.supportDir(), m_service.baseUrl(), [](ProviderContainer&, PreferencesStore& store) {
            return await(store.setString(QStringLiteral("desktop_close_behavior"), QStringLiteral("minimizeToTray")));
        }));
        QVERIFY2(m_client.start(QStringLiteral(QEL_BIN_DIR "/qel")), m_client.printLog());
    }

    void cleanupTestCase() { m_client.stop(); }

    void wrongPasswordMessageStaysItsTimeOnScreen()
    {
        QVERIFY2(m_client.waitFor(QStringLiteral("welcomeView"), 60'000), m_client.printLog());
        QVERIFY(m_client.waitUntil([&] { return state().value(QStringLiteral("trayIcon")).toBool() && m_client.settled(); },
                                   30'000));
        QVERIFY(m_client.click(QStringLiteral("signInButton")));
        QVERIFY(m_client.waitFor(QStringLiteral("loginForm")) && m_client.settled());
        QVERIFY(m_client.type(QStringLiteral("identifierField"), QStringLiteral("nobody@example.test")));
        QVERIFY(m_client.type(QStringLiteral("passwordField"), QStringLiteral("not the password")));
        // The refusal comes once the window is in the tray.
        service::ServiceSwitch late;
        late.hold = true;
        m_service.setSwitch(QStringLiteral("/api/login_pwd"), late);
        QVERIFY(m_client.click(QStringLiteral("signInSubmit")));
        QVERIFY(m_client.waitUntil([&] { return m_service.requestCount(QStringLiteral("/api/login_pwd")) == 1; }, 20'000));
        QVERIFY(m_client.send({{QStringLiteral("close"), QStringLiteral("window")}}).value(QStringLiteral("ok")).toBool());
        QVERIFY(m_client.waitUntil([&] { return !state().value(QStringLiteral("shown")).toBool(); }, 10'000));
        m_service.releaseHeld();
        QVERIFY2(m_client.waitUntil([&] { return toastsListed() == 1; }, 20'000), m_client.printLog());

        // Longer than the message's own time: counted from the raise, it
        // would be gone before anyone could see it.
        QTest::qWait(4000);
        QCOMPARE(toastsListed(), 1);

        QVERIFY(m_client.tray(QStringLiteral("open")).value(QStringLiteral("ok")).toBool());
        QVERIFY(m_client.waitUntil(
            [&] { return m_client.tray(QStringLiteral("click"), QStringLiteral("open")).value(QStringLiteral("ok")).toBool(); },
            10'000));
        QVERIFY(m_client.waitUntil([&] { return state().value(QStringLiteral("onScreen")).toBool(); }, 10'000));
        QVERIFY2(m_client.waitForText(QStringLiteral("wrong account or password")), m_client.printLog());

        // It goes by itself, after its whole time on screen.
        QVERIFY(m_client.waitUntil([&] { return toastsListed() == 0; }, 20'000));
        static const QRegularExpression left(QStringLiteral("error toast \\d+ left the screen after (\\d+) ms on it"));
        const auto match = left.match(QString::fromUtf8(m_client.output()));
        QVERIFY2(match.hasMatch(), m_client.printLog());
        QVERIFY2(match.captured(1).toInt() >= 3000, qPrintable(match.captured(0)));
    }
};

QTEST_MAIN(TestToastTime)
#include "tst_toast_time.moc"
