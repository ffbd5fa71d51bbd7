// A verification code asked for again in the real client program once the
// minute after a send has run out: on the guest's binding page and on the
// registration form (without "Change"), the send-code button reads "Resend
// Code", takes the click, and the service gets a second code request for
// the same identifier, which stays locked meanwhile.
//
// Two clients against one local service, so that one minute of waiting
// covers both pages: a guest on home (for the binding page) and a visitor
// on the sign-in screen (for the registration form).

#include "paths_client.h"

using namespace qel;
using namespace qel::test;

namespace {

const QString kBindMail = QStringLiteral("resend.bind@example.test");
const QString kRegisterMail = QStringLiteral("resend.register@example.test");

}  // namespace

class TestResendCode : public QObject {
    Q_OBJECT

    PathsClient m_paths;  // the service and the guest
    ClientProcess m_visitor;

    // The code requests the service got for the account.
    int codeRequests(const QString& account)
    {
        int n = 0;
        for (const service::ServiceRequest& r : m_paths.service.requests()) {
            if (r.path != u"/api/send_code")
                continue;
            const auto body = service::Json::parse(r.body.toStdString(), nullptr, false);
            if (body.is_object() && QString::fromStdString(body.value("account", std::string())) == account)
                ++n;
        }
        return n;
    }
    static bool tap(ClientProcess& client, const QString& item)
    {
        const bool ready = client.waitUntil([&] { return client.settled(2000) && client.enabled(item); }, 20'000);
        if (ready && client.click(item))
            return true;
        qWarning().noquote() << "cannot click" << item << ":" << client.lastError();
        return false;
    }
    static QString sendLabel(ClientProcess& client)
    {
        return client.get(QStringLiteral("sendCodeButton"), QStringLiteral("label")).toString();
    }
    // Types the identifier and has the first code sent.
    bool sendFirstCode(ClientProcess& client, const QString& account)
    {
        return client.type(QStringLiteral("identifierField"), account, true) && tap(client, QStringLiteral("sendCodeButton")) &&
               client.waitFor(QStringLiteral("codeInput")) &&
               client.waitUntil([&] { return codeRequests(account) == 1; }, 20'000);
    }
    // The count runs: the button reads the seconds left and takes no press;
    // the identifier takes no typing.
    void countingDown(ClientProcess& client, const QString& account)
    {
        QVERIFY2(sendLabel(client).endsWith(u's'), qPrintable(sendLabel(client)));
        QVERIFY(!client.get(QStringLiteral("sendCodeButton"), QStringLiteral("interactive")).toBool());
        client.type(QStringLiteral("identifierField"), QStringLiteral("other@example.test"), true);
        QCOMPARE(client.get(QStringLiteral("identifierField"), QStringLiteral("text")).toString(), account);
    }
    // Once the minute is over: "Resend Code", and a click sends again to
    // the same identifier.
    void resends(ClientProcess& client, const QString& account)
    {
        QVERIFY2(client.waitUntil([&] { return sendLabel(client) == u"Resend Code"; }, 120'000), qPrintable(sendLabel(client)));
        QVERIFY2(tap(client, QStringLiteral("sendCodeButton")), client.printLog());
        QVERIFY2(client.waitUntil([&] { return codeRequests(account) == 2; }, 20'000), client.printLog());
        QCOMPARE(client.get(QStringLiteral("identifierField"), QStringLiteral("text")).toString(), account);
        // A new minute starts.
        QVERIFY(client.waitUntil([&] { return sendLabel(client).endsWith(u's'); }, 20'000));
    }

private slots:
    void initTestCase()
    {
        if (portListening(kPathsServicePort))
            QSKIP("something already listens on 127.0.0.1:18080");
        QVERIFY(m_paths.start());
        // Signed out (the first-use agreement answered before).
        QVERIFY(storeSession(m_visitor.supportDir(), m_paths.service.baseUrl(),
                             [](ProviderContainer&, PreferencesStore&) { return true; }));
        QProcessEnvironment env;
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        QVERIFY2(m_visitor.start(QStringLiteral(QEL_BIN_DIR "/qel"), env), m_visitor.printLog());
    }

    void cleanupTestCase()
    {
        m_visitor.stop();
        m_paths.client.stop();
    }

    void resendAfterTheCountdownOnBothPages()
    {
        ClientProcess& guest = m_paths.client;
        // The guest: profile, its binding row, the binding page.
        QVERIFY(m_paths.navigate(QStringLiteral("push"), QStringLiteral("/profile")));
        QVERIFY(m_paths.reaches(QStringLiteral("/profile")));
        QVERIFY(m_paths.tap(QStringLiteral("bindRow")));
        QVERIFY2(m_paths.reaches(QStringLiteral("/bind/auth")), m_paths.log());
        QVERIFY2(sendFirstCode(guest, kBindMail), m_paths.log());

        // The visitor: sign in, sign up, the registration form.
        QVERIFY2(m_visitor.waitFor(QStringLiteral("welcomeView"), 60'000), m_visitor.printLog());
        QVERIFY(tap(m_visitor, QStringLiteral("signInButton")));
        QVERIFY(m_visitor.waitFor(QStringLiteral("loginForm")));
        QVERIFY(tap(m_visitor, QStringLiteral("signUpLink")));
        QVERIFY(m_visitor.waitFor(QStringLiteral("registerForm")));
        // The login form (with a field of the same name) fades out first.
        QVERIFY(m_visitor.waitUntil([&] { return !m_visitor.visible(QStringLiteral("loginForm")); }, 20'000));
        QVERIFY(m_visitor.settled());
        QVERIFY2(sendFirstCode(m_visitor, kRegisterMail), m_visitor.printLog());

        for (const auto& [client, account] : {std::pair{&guest, kBindMail}, std::pair{&m_visitor, kRegisterMail}}) {
            countingDown(*client, account);
            if (QTest::currentTestFailed())
                return;
        }
        for (const auto& [client, account] : {std::pair{&guest, kBindMail}, std::pair{&m_visitor, kRegisterMail}}) {
            resends(*client, account);
            if (QTest::currentTestFailed())
                return;
        }
    }
};

QTEST_MAIN(TestResendCode)
#include "tst_resend_code.moc"
