// The core's local proxy on its real port beside a local process that opens
// thousands of connections and leaves them idle: the proxy holds at most its
// limit, closes the rest at once, closes the held ones once idle past the
// time-out, keeps a slow but moving tunnel, and serves a fresh request after.
#include "corelib/core_fixtures.h"
#include "corelib/core_library.h"
#include "corelib/loopback_server.h"

#include <QDir>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using nlohmann::ordered_json;

namespace {

constexpr int64_t kStatusPort = 5;
constexpr int64_t kTrafficPort = 6;
constexpr uint16_t kMixedPort = 13334;
constexpr int kFlood = 5000;
constexpr int kDefaultLimit = 512;

int openFiles() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size()); }

// A loopback listener that never accepts: a tunnel to it is connected (the
// kernel queues it) and then silent for as long as the listener lives.
struct SilentDestination {
    int fd = -1;
    uint16_t port = 0;
    SilentDestination() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd, reinterpret_cast<sockaddr *>(&address), length) == 0 && ::listen(fd, 2 * kDefaultLimit) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    ~SilentDestination() { close(); }
    void close() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

// Connections to the mixed port that each ask for a tunnel to `destination`
// and then move nothing. A connection the proxy ends is closed on this side.
class IdleFlood {
public:
    enum class State { Connecting, Asked, Tunnelled, Closed };

    ~IdleFlood() { closeAll(); }

    // Opens `count` connections a batch at a time (each batch past its
    // handshake before the next, so the listener's queue never overflows).
    bool open(int count, uint16_t destination, int timeoutMs) {
        m_request = "CONNECT 127.0.0.1:" + std::to_string(destination) + " HTTP/1.1\r\n\r\n";
        QElapsedTimer timer;
        timer.start();
        while (int(m_peers.size()) < count) {
            const int batch = std::min(100, count - int(m_peers.size()));
            for (int i = 0; i < batch; ++i)
                m_peers.push_back(connectOne());
            while (this->count(State::Connecting) > 0) {
                if (timer.elapsed() > timeoutMs)
                    return false;
                pump(100);
            }
        }
        return true;
    }

    // Pumps until every connection is tunnelled or closed.
    bool settle(int timeoutMs) {
        return waitUntil([this] { return count(State::Asked) + count(State::Connecting) == 0; }, timeoutMs);
    }

    bool waitUntil(const std::function<bool()> &done, int timeoutMs) {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            pump(100);
        }
        return true;
    }

    int count(State state) const {
        return int(std::count_if(m_peers.begin(), m_peers.end(), [state](const Peer &p) { return p.state == state; }));
    }

    void closeAll() {
        for (Peer &p : m_peers)
            finish(p);
        m_peers.clear();
    }

private:
    struct Peer {
        int fd = -1;
        State state = State::Connecting;
        std::string received;
    };

    Peer connectOne() {
        Peer p;
        p.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(kMixedPort);
        if (p.fd < 0 || (::connect(p.fd, reinterpret_cast<sockaddr *>(&address), sizeof address) < 0 &&
                         errno != EINPROGRESS))
            finish(p);
        return p;
    }

    static void finish(Peer &p) {
        if (p.fd >= 0)
            ::close(p.fd);
        p.fd = -1;
        p.state = State::Closed;
    }

    void pump(int timeoutMs) {
        std::vector<pollfd> fds;
        std::vector<Peer *> owners;
        for (Peer &p : m_peers) {
            if (p.state == State::Closed)
                continue;
            fds.push_back({p.fd, short(p.state == State::Connecting ? POLLOUT : POLLIN), 0});
            owners.push_back(&p);
        }
        if (fds.empty() || ::poll(fds.data(), nfds_t(fds.size()), timeoutMs) <= 0)
            return;
        for (size_t i = 0; i < fds.size(); ++i) {
            Peer &p = *owners[i];
            if (!fds[i].revents)
                continue;
            if (p.state == State::Connecting) {
                int error = 0;
                socklen_t length = sizeof error;
                ::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &length);
                if (error != 0 || ::send(p.fd, m_request.data(), m_request.size(), MSG_NOSIGNAL) !=
                                      ssize_t(m_request.size()))
                    finish(p);
                else
                    p.state = State::Asked;
                continue;
            }
            char buffer[256];
            const ssize_t got = ::recv(p.fd, buffer, sizeof buffer, 0);
            if (got > 0) {
                p.received.append(buffer, size_t(got));
                if (p.received.find("\r\n\r\n") != std::string::npos && p.received.rfind("HTTP/1.1 200", 0) == 0)
                    p.state = State::Tunnelled;
            } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                finish(p); // the proxy closed it (a reset when it never read the request)
            }
        }
    }

    std::string m_request;
    std::vector<Peer> m_peers;
};

// Restores an environment variable when the scope ends.
struct EnvSwitch {
    QByteArray name;
    EnvSwitch(const char *n, const QByteArray &value) : name(n) { qputenv(n, value); }
    ~EnvSwitch() { qunsetenv(name.constData()); }
};

} // namespace

class TestProxyLimits : public QObject {
    Q_OBJECT

    CoreLibrary m_core;
    MessageCollector m_messages;
    QelCoreMessenger m_messenger{};
    QTemporaryDir m_dir;
    QString m_config;
    std::unique_ptr<LoopbackServer> m_http;

    std::string path(const QString &name) const { return m_dir.filePath(name).toStdString(); }

    // Setup reads the core's switches from the environment; then start and
    // follow the traffic reports.
    void startCore() {
        QCOMPARE(m_core.callSetup(path("base"), path("work"), path("tmp"), kStatusPort), std::string());
        m_messages.clear(kStatusPort);
        QCOMPARE(m_core.callStart(m_config.toStdString()), std::string());
        QVERIFY(m_messages.waitFor(kStatusPort, [](const auto &m) {
            return !m.empty() && m.back() == R"({"status":"Started","alert":null,"message":null})";
        }));
        QCOMPARE(m_core.callStartCommandClient(QEL_CORE_COMMAND_TRAFFIC, kTrafficPort), std::string());
    }

    void stopCore() {
        QCOMPARE(m_core.callStopCommandClient(QEL_CORE_COMMAND_TRAFFIC), std::string());
        QCOMPARE(m_core.callStop(), std::string());
    }

    // Waits until the latest traffic report (sent within a second of any
    // change, and not again while nothing changes) holds `count` connections.
    bool waitForConnectionsIn(int64_t count) {
        return m_messages.waitFor(
            kTrafficPort,
            [count](const auto &messages) {
                if (messages.empty())
                    return false;
                const auto report = ordered_json::parse(messages.back(), nullptr, false);
                return report.is_object() && report.value("connections-in", int64_t(-1)) == count;
            },
            30000);
    }

    void freshRequestSucceeds() {
        const auto fetched = CoreFixtures::fetch(QNetworkProxy::HttpProxy, kMixedPort,
                                                 QStringLiteral("http://127.0.0.1:%1/fresh").arg(m_http->port()));
        QVERIFY2(fetched.error.isEmpty(), qPrintable(fetched.error));
        QCOMPARE(fetched.status, 200);
        QCOMPARE(fetched.body.size(), qsizetype(m_http->bodySize()));
    }

private slots:
    void initTestCase() {
        // The flood and the proxy's side of it share this process.
        rlimit limit{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        limit.rlim_cur = limit.rlim_max;
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        if (limit.rlim_cur < rlim_t(kFlood + 4 * kDefaultLimit))
            QSKIP("the hard limit of open files is below what the flood needs");

        QVERIFY(m_dir.isValid());
        QString error;
        QVERIFY2(m_core.load(error), qPrintable(error));
        m_messenger = m_messages.messenger();
        m_core.setupOnce(&m_messenger);
        QCOMPARE(m_core.callSetup(path("base"), path("work"), path("tmp"), kStatusPort), std::string());
        const QString temp = m_dir.filePath(QStringLiteral("profile.tmp"));
        m_config = m_dir.filePath(QStringLiteral("work/configs/profile.json"));
        QVERIFY(CoreFixtures::writeFile(temp, CoreFixtures::generatedConfig(kMixedPort).dump()));
        QCOMPARE(m_core.callParse(m_config.toStdString(), temp.toStdString()), std::string());
        m_http = std::make_unique<LoopbackServer>(20000);
        QVERIFY(m_http->listening());
    }

    // With a time-out far away: the first 512 tunnels are held, every later
    // connection is closed at once, and the process's open files grow by the
    // held ones only. Once the flood is gone the proxy serves again.
    void floodIsCappedAtTheDefaultLimit() {
        EnvSwitch idle("QEL_CORE_IDLE_TIMEOUT_MS", "600000");
        startCore();
        const int before = openFiles();
        {
            SilentDestination silent;
            QVERIFY(silent.port != 0);
            IdleFlood flood;
            QVERIFY(flood.open(kFlood, silent.port, 120000));
            QVERIFY(flood.settle(60000));
            QCOMPARE(flood.count(IdleFlood::State::Tunnelled), kDefaultLimit);
            QCOMPARE(flood.count(IdleFlood::State::Closed), kFlood - kDefaultLimit);
            QVERIFY(waitForConnectionsIn(kDefaultLimit));
            // Ours and the proxy's two ends of each held tunnel, and little else.
            const int grown = openFiles() - before;
            QVERIFY2(grown <= 3 * kDefaultLimit + 16, qPrintable(QString::number(grown)));
            flood.closeAll();
            silent.close();
        }
        QVERIFY(waitForConnectionsIn(0));
        freshRequestSucceeds();
        stopCore();
    }

    // With a short idle time-out: every connection of the flood ends, those
    // held by the time-out, and nothing is left open; a tunnel that keeps
    // moving a byte at a time outlives the time-out many times over.
    void idleConnectionsAreClosed() {
        EnvSwitch idle("QEL_CORE_IDLE_TIMEOUT_MS", "1000");
        startCore();
        const int before = openFiles();

        // The request's head one byte every 100 ms: 3 s for the whole.
        {
            QTcpSocket slow;
            slow.setProxy(QNetworkProxy::NoProxy);
            slow.connectToHost(QHostAddress::LocalHost, kMixedPort);
            QVERIFY(slow.waitForConnected(10000));
            slow.write(QStringLiteral("CONNECT 127.0.0.1:%1 HTTP/1.1\r\n\r\n").arg(m_http->port()).toLatin1());
            QVERIFY(slow.waitForReadyRead(10000));
            QVERIFY(slow.readAll().startsWith("HTTP/1.1 200"));
            const QByteArray head = "GET /slow HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
            for (char c : head) {
                slow.write(&c, 1);
                QVERIFY(slow.waitForBytesWritten(10000));
                QTest::qWait(100);
            }
            QByteArray answer;
            while (slow.state() == QAbstractSocket::ConnectedState && slow.waitForReadyRead(10000))
                answer += slow.readAll();
            answer += slow.readAll();
            QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.left(80).constData());
            QVERIFY(answer.endsWith(QByteArray(20000, 'x')));
        }

        SilentDestination silent;
        QVERIFY(silent.port != 0);
        IdleFlood flood;
        QVERIFY(flood.open(kFlood, silent.port, 120000));
        QVERIFY(flood.waitUntil([&] { return flood.count(IdleFlood::State::Closed) == kFlood; }, 60000));
        QVERIFY(waitForConnectionsIn(0));
        QVERIFY2(openFiles() <= before + 2, qPrintable(QString::number(openFiles() - before)));
        // The destination still holds its queue: only the proxy let go.
        freshRequestSucceeds();
        stopCore();
    }
};

QTEST_GUILESS_MAIN(TestProxyLimits)
#include "tst_proxy_limits.moc"
