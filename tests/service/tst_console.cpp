// The local service run as its own program (as scripts/run.sh runs it) shows
// on its console each verification code it issues, so that a developer can
// register or bind against it; the passwords it is sent never show there.

#include "core/api/build_settings.h"
#include "service/operator_service.h"
#include "support/service_process.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace qel;
using Json = nlohmann::ordered_json;

// One service process serves all the tests. It is started before the first and stopped after the
// last, and what it prints is looked through as one text.
class TstServiceConsole : public QObject {
    Q_OBJECT

    test::ServiceProcess m_service;

    // Sends a signed request as an app would and gives back only the HTTP status; the body of the
    // answer is dropped.
    int post(const QByteArray& path, const Json& body)
    {
        // The signature is worked out for the device id dev and the time 17, so the two headers
        // below have to carry exactly these values. Changing one place without the other breaks
        // the match.
        const QByteArray signature =
            service::OperatorService::expectedSignature(QStringLiteral("dev"), QStringLiteral("17")).toUtf8();
        const QList<QPair<QByteArray, QByteArray>> headers{{"X-App-Key", build::appKey().toUtf8()},
                                                           {"X-App-Platform", "macos"},
                                                           {"X-App-Device-Id", "dev"},
                                                           {"X-App-Ts", "17"},
                                                           {"X-App-Sg", signature},
                                                           {"Content-Type", "application/json"}};
        return m_service.send(test::httpRequest("POST", path, headers, QByteArray::fromStdString(body.dump()))).status;
    }
    // The code is asked from the admin side, independently of the console. A missing code comes
    // back as an empty array.
    QByteArray issuedCode(const QByteArray& account)
    {
        // Encoded because an e-mail account holds an @, which goes into the query as %40.
        const auto answer = m_service.admin("GET", "/admin/code?account=" + QUrl::toPercentEncoding(QString::fromUtf8(account)));
        return QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("code")).toString().toUtf8();
    }

private slots:
    void initTestCase() { QVERIFY(m_service.start(QStringLiteral(QEL_SERVICE_PATH))); }
    void cleanupTestCase() { m_service.stop(); }

    void issuedCodesShowOnTheConsole_data()
    {
        QTest::addColumn<QByteArray>("account");
        QTest::newRow("e-mail") << QByteArray("newcomer@example.test");
        QTest::newRow("phone") << QByteArray("15512345678");
    }
    void issuedCodesShowOnTheConsole()
    {
        QFETCH(QByteArray, account);
        for (int round = 0; round < 2; ++round) {  // a new code each time it is asked for
            QCOMPARE(post("/api/send_code", Json{{"account", account.toStdString()}}), 200);
            const QByteArray code = issuedCode(account);
            // This also rules out an empty code, which would be found in any output and make the
            // next check pass for nothing.
            QCOMPARE(code.size(), 6);
            // The answer to the request and the console text come by different ways, so the text
            // may arrive later and is waited for. On failure the whole output is shown.
            QVERIFY2(m_service.waitForOutput(code), m_service.output().constData());
        }
    }

    void passwordsNeverShow()
    {
        const QByteArray account("private@example.test");
        QCOMPARE(post("/api/send_code", Json{{"account", account.toStdString()}}), 200);
        const QByteArray code = issuedCode(account);
        QVERIFY(m_service.waitForOutput(code));
        QCOMPARE(post("/api/register_code", Json{{"account", account.toStdString()}, {"pwd", "console-secret-1"}, {"code", code.toStdString()}}),
                 200);
        // Not the password registered above, and still answered with status 200. Both begin with
        // console-secret, so the one search at the end covers the two.
        QCOMPARE(post("/api/login_pwd", Json{{"account", account.toStdString()}, {"pwd", "console-secret-2"}}), 200);
        // Whatever it prints after these, up to a code issued later.
        QCOMPARE(post("/api/send_code", Json{{"account", "later@example.test"}}), 200);
        // Console output arrives in order: once the later code is there, whatever was printed for
        // the two passwords has been read too. Without this wait, finding nothing could just mean
        // that it had not arrived yet.
        QVERIFY(m_service.waitForOutput(issuedCode("later@example.test")));
        QVERIFY(!m_service.output().contains("console-secret"));
    }
};

QTEST_GUILESS_MAIN(TstServiceConsole)
#include "tst_console.moc"
