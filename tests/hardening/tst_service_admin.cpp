// The local service as a careless or hostile neighbour meets it: its admin
// paths need this run's token (printed and kept in an owner-only file),
// refuse wrongly typed bodies without going down, hand out a request log with
// tokens and sign-in secrets masked, and refuse oversized requests.

#include "support/service_process.h"

#include <QFileInfo>
#include <QTest>
#include <sys/stat.h>

using qel::test::httpRequest;

class ServiceAdminTest : public QObject {
    Q_OBJECT

    qel::test::ServiceProcess m_service;

    bool alive() const
    {
        return m_service.running() && m_service.send(httpRequest("GET", "/api/ping")).status == 200;
    }

private slots:
    void init() { QVERIFY(m_service.start(QStringLiteral(QEL_SERVICE_PATH))); }
    void cleanup() { m_service.stop(); }

    void adminTokenIsRandomPrintedAndOwnerOnly()
    {
        QCOMPARE(m_service.adminToken().size(), 43);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(m_service.adminTokenFile()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QFile file(m_service.adminTokenFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().trimmed(), m_service.adminToken());

        qel::test::ServiceProcess other;
        QVERIFY(other.start(QStringLiteral(QEL_SERVICE_PATH)));
        QVERIFY(other.adminToken() != m_service.adminToken());
        const QString otherFile = other.adminTokenFile();
        other.stop();
        QVERIFY(!QFileInfo::exists(otherFile));
    }

    void adminPathsNeedTheToken_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("token");
        for (const char* path : {"/admin/requests", "/admin/reset", "/admin/switch"}) {
            QTest::addRow("%s without token", path) << QByteArray(path) << QByteArray();
            QTest::addRow("%s wrong token", path) << QByteArray(path) << QByteArray(43, 'A');
        }
    }
    void adminPathsNeedTheToken()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, token);
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!token.isEmpty())
            headers.append({"X-Admin-Token", token});
        const auto a = m_service.send(httpRequest("POST", path, headers, R"({"path":"/api/ping","drop":true})"));
        QCOMPARE(a.status, 401);
        QCOMPARE(m_service.send(httpRequest("GET", "/api/ping")).status, 200);
    }

    void badAdminBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("a list") << QByteArray("[1,2]") << 400;
        QTest::newRow("a text") << QByteArray("\"str\"") << 400;
        QTest::newRow("not json") << QByteArray("{nope") << 400;
        QTest::newRow("empty") << QByteArray() << 400;
        QTest::newRow("error code as text") << QByteArray(R"({"http_err_code":"x"})") << 400;
        QTest::newRow("location as number") << QByteArray(R"({"location":5})") << 400;
        QTest::newRow("business code real") << QByteArray(R"({"business_code":1.5})") << 400;
        QTest::newRow("business code too big") << QByteArray(R"({"business_code":99999999999})") << 400;
        QTest::newRow("status as text") << QByteArray(R"({"http_status":"500"})") << 400;
        QTest::newRow("negative delay") << QByteArray(R"({"delay_ms":-1})") << 400;
        QTest::newRow("drop as text") << QByteArray(R"({"drop":"yes"})") << 400;
        QTest::newRow("path as object") << QByteArray(R"({"path":{}})") << 400;
        QTest::newRow("deep body") << QByteArray(100'000, '[') + QByteArray(100'000, ']') << 400;
        QTest::newRow("good switch") << QByteArray(R"({"path":"/api/nothing","business_code":7,"times":1})") << 200;
    }
    void badAdminBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QCOMPARE(m_service.admin("POST", "/admin/switch", body).status, status);
        QVERIFY(alive());
    }

    void requestLogMasksSecrets()
    {
        const QByteArray bearer = "tk-secret-bearer-1";
        m_service.send(httpRequest("POST", "/api/login_pwd", {{"Authorization", "Bearer " + bearer}},
                                   R"({"account":"alice@example.test","pwd":"pw-secret-1"})"));
        m_service.send(httpRequest("POST", "/api/reset_pwd?code=q-secret-5", {{"Authorization", "Bearer " + bearer}},
                                   R"({"old_pwd":"pw-secret-2","new_pwd":"pw-secret-3","new_pwd_again":"pw-secret-3","code":"c-secret-4"})"));
        const auto log = m_service.admin("GET", "/admin/requests");
        QCOMPARE(log.status, 200);
        for (const QByteArray& secret : {bearer, QByteArray("pw-secret-1"), QByteArray("pw-secret-2"), QByteArray("pw-secret-3"),
                                         QByteArray("c-secret-4"), QByteArray("q-secret-5"), m_service.adminToken()})
            QVERIFY2(!log.body.contains(secret), secret.constData());
        QVERIFY(log.body.contains("Bearer ***"));
        QVERIFY(log.body.contains("alice@example.test"));
        QVERIFY(log.body.contains("/api/reset_pwd"));
    }

    void oversizedRequests()
    {
        // A body announced beyond the limit is refused before it is read.
        QCOMPARE(m_service.send("POST /api/ping HTTP/1.1\r\nContent-Length: 100000000\r\n\r\n").status, 413);
        QCOMPARE(m_service.send("POST /api/ping HTTP/1.1\r\nContent-Length: -5\r\n\r\n").status, 400);

        // A head that never ends: the service stops reading and closes the
        // connection long before 64 MB have gone out.
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, m_service.port());
        QVERIFY(s.waitForConnected(10'000));
        s.write("GET /api/ping HTTP/1.1\r\n");
        const QByteArray chunk = "X-Filler: " + QByteArray(64 * 1024, 'a') + "\r\n";
        qint64 sent = 0;
        while (sent < 64 * 1024 * 1024 && s.state() == QAbstractSocket::ConnectedState) {
            if (s.write(chunk) < 0)
                break;
            s.waitForBytesWritten(10'000);
            sent += chunk.size();
        }
        QVERIFY2(sent < 64 * 1024 * 1024, "the service kept reading an endless head");
        QVERIFY(alive());
    }
};

QTEST_GUILESS_MAIN(ServiceAdminTest)
#include "tst_service_admin.moc"
