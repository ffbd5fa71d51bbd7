// A signed-in user starts the client while the service is away, so the
// client keeps its first base address; the service comes back (under
// another of its addresses) and the user presses connect once: the
// connection comes up, without a failure first.

#include "paths_client.h"

using namespace qel;
using namespace qel::test;

class TestServiceBack : public QObject {
    Q_OBJECT

    PathsClient m_paths;

private slots:
    void initTestCase()
    {
        if (const char* why = clientWorldUnavailable())
            QSKIP(why);
    }

    void cleanupTestCase()
    {
        m_paths.client.stop();
        // The helper the client started keeps running as a service.
        QVERIFY(m_paths.client.stopStartedHelper(kHelperPort));
    }

    void firstConnectAfterTheServiceIsBackConnects()
    {
        ClientProcess& client = m_paths.client;
        QVERIFY(m_paths.service.start(kPathsServicePort));
        QVERIFY(storeGuestSession(client.supportDir(), m_paths.service.baseUrl()));
        m_paths.service.close();

        QProcessEnvironment env;
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        QVERIFY2(client.start(QStringLiteral(QEL_BIN_DIR "/qel"), env), client.printLog());
        QVERIFY2(client.waitFor(QStringLiteral("homePage"), 60'000) && m_paths.settled(), client.printLog());
        QVERIFY2(client.waitUntil([&] { return client.output().contains("no api base answered; using the first"); }, 30'000),
                 client.printLog());

        QVERIFY(m_paths.service.start(kPathsServicePort));
        QVERIFY(m_paths.tap(QStringLiteral("connectButton")));
        QVERIFY2(client.waitUntil(
                     [&] {
                         return client.get(QStringLiteral("statusPill"), QStringLiteral("text")).toString() == u"Protected";
                     },
                     60'000),
                 client.printLog());
    }
};

QTEST_MAIN(TestServiceBack)
#include "tst_service_back.moc"
