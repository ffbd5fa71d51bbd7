// The core's local proxy on its real port, with room for four clients:
// - clients that send their request a byte at a time, each byte well within
//   any wait, are closed once the handshake's time is up, and the proxy then
//   serves another client again;
// - a tunnel or request to the proxy's own listener, under any name of it,
//   is refused, so no client can chain the proxy into itself.
#include "corelib/core_fixtures.h"
#include "corelib/core_library.h"
#include "corelib/loopback_server.h"

#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

constexpr int64_t kStatusPort = 5;
constexpr int64_t kTrafficPort = 6;
constexpr uint16_t kMixedPort = 13334;
constexpr int kSlots = 4;

QByteArray socks5Connect(char addressType, const QByteArray &address, uint16_t port) {
    QByteArray request("\x05\x01\x00\x05\x01\x00", 6);
    request += addressType;
    if (addressType == 0x03)
        request += char(address.size());
    request += address;
    request += char(port >> 8);
    request += char(port & 0xff);
    return request;
}

} // namespace

class TestProxyHandshake : public QObject {
    Q_OBJECT

    CoreLibrary m_core;
    MessageCollector m_messages;
    QelCoreMessenger m_messenger{};
    QTemporaryDir m_dir;
    std::unique_ptr<LoopbackServer> m_http;

    std::string path(const QString &name) const { return m_dir.filePath(name).toStdString(); }

    static std::unique_ptr<QTcpSocket> connectToProxy() {
        auto socket = std::make_unique<QTcpSocket>();
        socket->setProxy(QNetworkProxy::NoProxy);
        socket->connectToHost(QHostAddress::LocalHost, kMixedPort);
        if (!socket->waitForConnected(10000))
            return nullptr;
        return socket;
    }

    // The latest traffic report (sent within a second of any change) holds
    // no client connection.
    bool proxyHoldsNone() {
        return m_messages.waitFor(
            kTrafficPort,
            [](const auto &messages) {
                const auto report = nlohmann::json::parse(messages.empty() ? "" : messages.back(), nullptr, false);
                return report.is_object() && report.value("connections-in", int64_t(-1)) == 0;
            },
            30000);
    }

    bool freshRequestSucceeds() {
        const auto fetched = CoreFixtures::fetch(QNetworkProxy::HttpProxy, kMixedPort,
                                                 QStringLiteral("http://127.0.0.1:%1/fresh").arg(m_http->port()));
        return fetched.error.isEmpty() && fetched.status == 200;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QString error;
        QVERIFY2(m_core.load(error), qPrintable(error));
        m_messenger = m_messages.messenger();
        m_core.setupOnce(&m_messenger);
        // Setup reads the switches.
        qputenv("QEL_CORE_MAX_CONNECTIONS", QByteArray::number(kSlots));
        qputenv("QEL_CORE_HANDSHAKE_TIMEOUT_MS", "3000");
        QCOMPARE(m_core.callSetup(path("base"), path("work"), path("tmp"), kStatusPort), std::string());
        const QString temp = m_dir.filePath(QStringLiteral("profile.tmp"));
        const QString config = m_dir.filePath(QStringLiteral("work/configs/profile.json"));
        QVERIFY(CoreFixtures::writeFile(temp, CoreFixtures::generatedConfig(kMixedPort).dump()));
        QCOMPARE(m_core.callParse(config.toStdString(), temp.toStdString()), std::string());
        m_http = std::make_unique<LoopbackServer>(2000);
        QVERIFY(m_http->listening());
        QCOMPARE(m_core.callStart(config.toStdString()), std::string());
        QVERIFY(m_messages.waitFor(kStatusPort, [](const auto &m) {
            return !m.empty() && m.back() == R"({"status":"Started","alert":null,"message":null})";
        }));
        QCOMPARE(m_core.callStartCommandClient(QEL_CORE_COMMAND_TRAFFIC, kTrafficPort), std::string());
    }

    void cleanupTestCase() {
        QCOMPARE(m_core.callStopCommandClient(QEL_CORE_COMMAND_TRAFFIC), std::string());
        QCOMPARE(m_core.callStop(), std::string());
    }

    // Every slot taken by a client that keeps its request coming one byte
    // every 200 ms, in either protocol; the SOCKS5 request names a host of
    // 255 characters, more than the bytes sent before the test gives up.
    void tricklingClientsLoseTheirSlots_data() {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("reply"); // what the proxy answers to `start`
        QTest::addColumn<QByteArray>("trickled");
        QTest::newRow("http head") << QByteArray("CONNECT 127.0.0.1:80 HTTP/1.1\r\nX-Slow: ") << QByteArray()
                                   << QByteArray("a");
        QTest::newRow("socks5 request") << QByteArray("\x05\x01\x00\x05\x01\x00\x03\xff", 8)
                                        << QByteArray("\x05\x00", 2) << QByteArray("a");
    }
    void tricklingClientsLoseTheirSlots() {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, trickled);
        QVERIFY(proxyHoldsNone());
        std::vector<std::unique_ptr<QTcpSocket>> clients;
        for (int i = 0; i < kSlots; ++i) {
            auto client = connectToProxy();
            QVERIFY(client);
            client->write(start);
            QVERIFY(client->waitForBytesWritten(10000));
            if (!reply.isEmpty()) {
                QVERIFY(client->waitForReadyRead(10000));
                QCOMPARE(client->readAll(), reply);
            }
            clients.push_back(std::move(client));
        }
        const auto open = [&] {
            return std::count_if(clients.begin(), clients.end(), [](const auto &c) {
                return c->state() == QAbstractSocket::ConnectedState;
            });
        };
        // Only the proxy closes them; the byte steps are far shorter than
        // any single wait of the proxy.
        QElapsedTimer safety;
        safety.start();
        while (open() > 0 && safety.elapsed() < 30000) {
            for (auto &client : clients)
                if (client->state() == QAbstractSocket::ConnectedState)
                    client->write(trickled);
            QTest::qWait(200);
        }
        QCOMPARE(open(), 0);
        QVERIFY(proxyHoldsNone());
        QVERIFY(freshRequestSucceeds());
    }

    void noTunnelToItself_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply"); // its start
        const QByteArray forbidden("HTTP/1.1 403");
        const QByteArray notAllowed("\x05\x00\x05\x02", 4);
        QTest::newRow("CONNECT 127.0.0.1") << QByteArray("CONNECT 127.0.0.1:13334 HTTP/1.1\r\n\r\n") << forbidden;
        QTest::newRow("CONNECT localhost") << QByteArray("CONNECT localhost:13334 HTTP/1.1\r\n\r\n") << forbidden;
        QTest::newRow("CONNECT as IPv6") << QByteArray("CONNECT [::ffff:127.0.0.1]:13334 HTTP/1.1\r\n\r\n")
                                         << forbidden;
        QTest::newRow("plain request") << QByteArray("GET http://127.0.0.1:13334/ HTTP/1.1\r\n\r\n") << forbidden;
        QTest::newRow("socks5 address") << socks5Connect(0x01, QByteArray("\x7f\x00\x00\x01", 4), kMixedPort)
                                        << notAllowed;
        QTest::newRow("socks5 name") << socks5Connect(0x03, "localhost", kMixedPort) << notAllowed;
        // Only the listener itself: the same address on another port is
        // served.
        QTest::newRow("another port") << QByteArray("CONNECT 127.0.0.1:%1 HTTP/1.1\r\n\r\n")
                                      << QByteArray("HTTP/1.1 200");
    }
    void noTunnelToItself() {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        auto client = connectToProxy();
        QVERIFY(client);
        client->write(request.replace("%1", QByteArray::number(m_http->port())));
        QByteArray answer;
        while (answer.size() < reply.size() && client->waitForReadyRead(10000))
            answer += client->readAll();
        QCOMPARE(answer.left(reply.size()), reply);
    }
};

QTEST_GUILESS_MAIN(TestProxyHandshake)
#include "tst_proxy_handshake.moc"
