/*
 * Checks how a subscription address becomes a stored profile, from the HTTP answer through the
 * repository to the database row and the config file. A loopback server in the test's own thread
 * gives the answers; QCoro::waitFor keeps the event loop turning, so the server can reply while
 * the test waits for the download. Tests change the server's headers or body before a call and
 * then compare rows and files. The last test also starts the engine and sends a download through
 * its local proxy.
 */
#include "connection/engine_fixture.h"
#include "vpn_core/core/http_client/core_http_client.h"
#include "vpn_core/features/connection/connection_notifier.h"
#include "vpn_core/features/profile/profile_mappers.h"
#include "vpn_core/features/profile_add/subscription_repository.h"

#include <QDir>
#include <QTcpSocket>
#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

// A loopback HTTP server answering every request with the same head and body.
class SubscriptionServer : public QTcpServer {
public:
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QList<QByteArray> requests;

    // Port 0 lets the system choose a free port, which url() reads back with serverPort().
    SubscriptionServer() { listen(QHostAddress::LocalHost, 0); }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

protected:
    // Takes the descriptor directly, so QTcpServer's queue of pending connections is not used. The
    // buffer is shared with the readyRead handler and gathers a request that arrives in pieces;
    // the blank line ends it, as a GET carries no body.
    void incomingConnection(qintptr fd) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(fd);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (!buffer->contains("\r\n\r\n"))
                return;
            requests << *buffer;
            QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
            for (const auto& [k, v] : headers)
                answer += k + ": " + v + "\r\n";
            answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
            socket->write(answer);
            // Pending bytes are still written before the socket closes; the disconnected signal
            // then deletes it.
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
};

}  // namespace

class TstSubscriptionDownload : public QObject {
    Q_OBJECT

    std::unique_ptr<EngineFixture> f;
    std::unique_ptr<CoreHttpClient> http;
    std::unique_ptr<SubscriptionRepository> repo;
    SubscriptionServer server;

    // Reads the names with SQL, then loads each profile through the data source and the mapper, so
    // tests compare entities and not raw columns.
    QList<ProfileEntity> rows()
    {
        QList<ProfileEntity> out;
        auto q = f->store()->database->execute(QStringLiteral("SELECT name FROM profile_entries"));
        while (q.next())
            out << ProfileEntryMapper::toEntity(*f->store()->dataSource->getByName(q.value(0).toString()));
        return out;
    }
    QStringList configFiles() { return QDir(f->store()->repository->paths().directory()).entryList(QDir::Files); }

private slots:
    // The server object is shared by all tests, so its requests are cleared and its body and
    // headers set back here; tests change these and count requests from zero.
    void init()
    {
        f = std::make_unique<EngineFixture>();
        QCoro::waitFor(f->start());
        http = std::make_unique<CoreHttpClient>(QStringLiteral("QEL"));
        auto store = f->store();
        repo = std::make_unique<SubscriptionRepository>(*store->dataSource, *store->repository,
                                                        store->repository->paths(), *http);
        server.requests.clear();
        server.body = minimalConfig(freeLoopbackPort()).toUtf8();
        server.headers = {{"profile-title", "Sub One"},
                          {"subscription-userinfo", "upload=1; download=2; total=0; expire=0"},
                          {"profile-update-interval", "12"}};
    }
    void cleanup()
    {
        if (f->service)
            QCoro::waitFor(f->service->stop());
        // repo was built on http and on parts of f, so it goes first and the fixture last.
        repo.reset();
        http.reset();
        f.reset();
    }

    void addThenRefreshTheSameAddress()
    {
        const QString url = server.url(QStringLiteral("/sub.json"));
        QVERIFY(QCoro::waitFor(repo->addByUrl(url, {}, true)).has_value());
        auto stored = rows();
        QCOMPARE(stored.size(), 1);
        const RemoteProfileEntity* remote = stored.first().remote();
        QVERIFY(remote);
        QCOMPARE(remote->name, QStringLiteral("Sub One"));
        QVERIFY(remote->active);
        // A total of 0 in the header is stored as the unlimited value, and the interval is read in
        // hours: 12 * 3600 = 43200 s.
        QCOMPARE(remote->subInfo->total, ProfileParser::kUnlimitedTotal);
        QCOMPARE(remote->options->updateInterval, TimeSpan::fromSeconds(12 * 3600));
        QCOMPARE(configFiles(), QStringList{remote->id + QStringLiteral(".json")});
        QFile file(f->store()->repository->paths().file(remote->id));
        // The mask keeps two read bits; an empty result means that neither the group nor others
        // can read the config.
        QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

        // The same address again refreshes the stored profile.
        server.headers = {{"profile-title", "Renamed"}, {"subscription-userinfo", "upload=5; download=6; total=7; expire=8"}};
        QVERIFY(QCoro::waitFor(repo->addByUrl(url, {}, false)).has_value());
        stored = rows();
        QCOMPARE(stored.size(), 1);
        // The stored name wins over the new title and the traffic figures are replaced. The 12
        // hours stay, although the second answer has no interval header.
        QCOMPARE(stored.first().remote()->name, QStringLiteral("Sub One"));
        QCOMPARE(stored.first().remote()->subInfo->upload, 5);
        QCOMPARE(stored.first().remote()->options->updateInterval, TimeSpan::fromSeconds(12 * 3600));
    }

    void refusedDownloadAddsNothing()
    {
        // Well-formed JSON is not enough: this body is refused as an invalid config, and neither a
        // row nor a file may remain.
        server.body = "{\"inbounds\": []}";
        const auto result = QCoro::waitFor(repo->addByUrl(server.url(QStringLiteral("/bad")), {}, true));
        QVERIFY(!result);
        QVERIFY(result.error().isInvalidConfig());
        QCOMPARE(rows().size(), 0);
        QCOMPARE(configFiles(), QStringList());
    }

    void unreadableHeaderLeavesNoFileBehind()
    {
        // The body is still the usable config from init(), so the failure comes from the interval,
        // which is not a number. It is reported as unexpected and not as an invalid config.
        server.headers = {{"profile-update-interval", "soon"}};
        const auto result = QCoro::waitFor(repo->addByUrl(server.url(QStringLiteral("/x")), {}, true));
        QVERIFY(!result);
        QVERIFY(result.error().isUnexpected());
        QCOMPARE(rows().size(), 0);
        QCOMPARE(configFiles(), QStringList());
    }

    void headersCompletedFromTheFile_data()
    {
        QTest::addColumn<bool>("responseHasTitle");
        QTest::addColumn<QString>("name");
        QTest::newRow("title only in the file") << false << "From File";
        QTest::newRow("response title wins") << true << "From Response";
    }
    void headersCompletedFromTheFile()
    {
        QFETCH(bool, responseHasTitle);
        QFETCH(QString, name);
        const QString path = f->dir.filePath(QStringLiteral("download.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#profile-title: From File\n#support-url: https://help.example.com\nvless://x\n");
        file.close();
        SubscriptionHeaders headers{{"subscription-userinfo", {"upload=1; download=2; total=3; expire=4"}},
                                    {"profile-update-interval", {"1"}}};
        // The value inline names no file, so in the first row the name can come only from the
        // title line in the file.
        headers.insert(responseHasTitle ? QStringLiteral("profile-title") : QStringLiteral("content-disposition"),
                       {responseHasTitle ? QStringLiteral("From Response") : QStringLiteral("inline")});
        const auto completed = SubscriptionRepository::populateHeaders(headers, path);
        QCOMPARE(ProfileParser::parse(QStringLiteral("https://s.example.com/s"), completed).name, name);
        QCOMPARE(completed.value(QStringLiteral("support-url")), QStringList{"https://help.example.com"});
    }

    void downloadsThroughAndAroundTheLocalProxy()
    {
        // Nothing listens on the proxy port: the client goes direct.
        http->setProxyPort(freeLoopbackPort());
        QVERIFY(QCoro::waitFor(repo->addByUrl(server.url(QStringLiteral("/around")), {}, true)).has_value());
        QCOMPARE(server.requests.size(), 1);
        QVERIFY(server.requests.last().startsWith("GET /around "));

        // The tunnel runs with its local proxy: the download passes the core.
        const quint16 mixedPort = freeLoopbackPort();
        QVERIFY(QCoro::waitFor(f->store()->repository->addByContent(minimalConfig(mixedPort), "tunnel", true)));
        auto* notifier = f->container->read(connectionNotifierProvider);
        // The first download has already stored a profile. Toggling waits until tunnel is the
        // active one, because mixedPort belongs to its config.
        QTRY_VERIFY(f->container->read(engineActiveProfileProvider)->state().hasValue() &&
                    f->container->read(engineActiveProfileProvider)->state().value()->name() == u"tunnel");
        QVERIFY(QCoro::waitFor(notifier->toggleConnection()).has_value());
        QTRY_VERIFY(f->container->read(serviceRunningProvider)->value());
        http->setProxyPort(mixedPort);
        // Reaching the server does not prove the route, since a direct request would look the same
        // there. A positive uplink total reported by the core is the sign that traffic passed
        // through it.
        auto stats = f->service->watchStats();
        qint64 uplinkSeen = 0;
        auto sub = stats.listen([&](const SingboxStats& s) { uplinkSeen = std::max(uplinkSeen, s.uplinkTotal); });
        QVERIFY(QCoro::waitFor(repo->addByUrl(server.url(QStringLiteral("/through")), {}, false)).has_value());
        QCOMPARE(server.requests.size(), 2);
        QVERIFY(server.requests.last().startsWith("GET /through "));
        QTRY_VERIFY(uplinkSeen > 0);
    }
};

QTEST_GUILESS_MAIN(TstSubscriptionDownload)
#include "tst_subscription_download.moc"
