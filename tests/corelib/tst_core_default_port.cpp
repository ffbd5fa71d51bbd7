// The configuration exactly as the client generates it, served on its fixed
// mixed port 127.0.0.1:13334.
#include "core_fixtures.h"
#include "core_library.h"
#include "loopback_server.h"
#include "test_certificate.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr int64_t kStatusPort = 3;
// The configuration names this port outright, so the test needs it to be free on the machine.
constexpr uint16_t kMixedPort = 13334;
} // namespace

// Takes one core through its whole life: set up, check a configuration, start, fetch over http and
// https, stop.
class TestCoreDefaultPort : public QObject {
    Q_OBJECT

private slots:
    void generatedConfigurationServesTheFixedPort() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        CoreLibrary core;
        QString error;
        QVERIFY2(core.load(error), qPrintable(error));
        MessageCollector messages;
        QelCoreMessenger messenger = messages.messenger();
        core.setupOnce(&messenger);
        // The last argument is the collector port under which the status texts are awaited below.
        QCOMPARE(core.callSetup(dir.filePath("base").toStdString(), dir.filePath("work").toStdString(),
                                dir.filePath("tmp").toStdString(), kStatusPort),
                 std::string());

        const QString temp = dir.filePath(QStringLiteral("profile.tmp"));
        const QString final = dir.filePath(QStringLiteral("work/configs/profile.json"));
        // Compact, as the client writes it.
        QVERIFY(CoreFixtures::writeFile(temp, CoreFixtures::generatedConfig(kMixedPort).dump()));
        // An accepted configuration is written to `final`, and that is the file the start reads
        // later.
        QCOMPARE(core.callParse(final.toStdString(), temp.toStdString()), std::string());

        // Used twice: the https server presents it, and the fetch below trusts it.
        const TestCertificate certificate = TestCertificate::generate();
        LoopbackServer http(4096);
        LoopbackServer https(4096, &certificate);
        QVERIFY(http.listening() && https.listening());

        QCOMPARE(core.callStart(final.toStdString()), std::string());
        // The whole text is compared, so key order and spacing count as well as the status.
        QVERIFY(messages.waitFor(kStatusPort, [](const auto &m) {
            return !m.empty() && m.back() == R"({"status":"Started","alert":null,"message":null})";
        }));

        const auto plain = CoreFixtures::fetch(QNetworkProxy::HttpProxy, kMixedPort,
                                               QStringLiteral("http://127.0.0.1:%1/index").arg(http.port()));
        QVERIFY2(plain.error.isEmpty(), qPrintable(plain.error));
        QCOMPARE(plain.status, 200);
        QCOMPARE(plain.body.size(), 4096);
        const auto secure = CoreFixtures::fetch(QNetworkProxy::HttpProxy, kMixedPort,
                                                QStringLiteral("https://localhost:%1/index").arg(https.port()),
                                                certificate.certificatePem);
        QVERIFY2(secure.error.isEmpty(), qPrintable(secure.error));
        QCOMPARE(secure.status, 200);

        QCOMPARE(core.callStop(), std::string());
        QTcpServer again;
        // Listening on the same port succeeds only if the proxy has let go of it by the time stop
        // returns.
        QVERIFY(again.listen(QHostAddress::LocalHost, kMixedPort));
        // Read without waiting, so the final status must have been posted before callStop
        // returned.
        QCOMPARE(messages.messages(kStatusPort).back(), std::string(R"({"status":"Stopped","alert":null,"message":null})"));
    }
};

QTEST_GUILESS_MAIN(TestCoreDefaultPort)
#include "tst_core_default_port.moc"
