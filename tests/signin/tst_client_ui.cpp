// The real client program against the local service, driven through its
// window: a new user registers with a code, signs in and lands on home,
// then leaves by refusing the first-use agreement; a wrong password is
// refused with the service's message and the right one gets in; a guest
// enters, binds an e-mail address, and the drawer then names the bound
// account.

#include "support/client_process.h"
#include "support/service_process.h"

#include <QJsonDocument>
#include <QTest>

using namespace qel::test;

namespace {

// Registered by the first test and used again by the wrong-password test, which therefore needs
// the registration to have run before it.
const QString kMail = QStringLiteral("e2e.user@example.test");
const QString kPassword = QStringLiteral("e2e pass 12");
// Kept apart from kMail, which already has an account by the time the guest binds. The drawer text
// expected at the end is the masked form of this address, so the two change together.
const QString kGuestMail = QStringLiteral("e2e.guest@example.test");

}  // namespace

// One service and one client process serve the whole class, so state carries over from test to
// test. Qt Test runs the slots in declaration order: the first creates the account the second
// signs in to, and both end by refusing the agreement, which brings back the welcome view the next
// one waits for.
class TstClientUi : public QObject {
    Q_OBJECT

    ServiceProcess m_service;
    ClientProcess m_client;

    // Reads the code from the service's admin endpoint, as no mail is opened here. The account is
    // percent-encoded, turning "@" into "%40". A reply without a code yields an empty string, not
    // a failure, so callers have to notice that themselves.
    QString codeFor(const QString& account)
    {
        const auto answer = m_service.admin("GET", "/admin/code?account=" + QUrl::toPercentEncoding(account));
        return QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("code")).toString();
    }
    // Adds the router singleton's name to the command, so callers pass only a property to read, or
    // a call with its argument.
    QJsonObject navigation(QJsonObject command)
    {
        command.insert(QStringLiteral("singleton"), QStringLiteral("Qel.Router/Navigation"));
        return m_client.send(command);
    }
    QString location() { return navigation({{QStringLiteral("prop"), QStringLiteral("location")}}).value(QStringLiteral("value")).toString(); }
    // Polls for up to 20 seconds, because the route changes only after the service has answered
    // and the client has acted on it.
    bool at(const QString& where) { return m_client.waitUntil([&] { return location() == where; }, 20'000); }
    // Waits for the item to show and the page to settle before clicking, so that a click does not
    // go to a page still changing. A failure is logged with the current route, since the caller's
    // QVERIFY would only report false.
    bool click(const QString& name)
    {
        if (!m_client.waitFor(name) || !m_client.settled()) {
            qWarning("%s never showed, or the page never settled (at %s)", qPrintable(name), qPrintable(location()));
            m_client.printLog();
            return false;
        }
        const bool ok = m_client.click(name);
        if (!ok)
            qWarning("cannot click %s: %s", qPrintable(name), qPrintable(m_client.lastError()));
        return ok;
    }
    // Needs the same two waits as click(), but returns false without a message when one of them
    // fails.
    bool type(const QString& name, const QString& text)
    {
        if (!m_client.waitFor(name) || !m_client.settled())
            return false;
        const bool ok = m_client.type(name, text, true);
        if (!ok)
            qWarning("cannot type into %s: %s (at %s)", qPrintable(name), qPrintable(m_client.lastError()),
                     qPrintable(location()));
        return ok;
    }
    // A signed-in user reaches home, where the first-use agreement waits
    // for an answer; refusing it signs the user out again.
    bool home(bool accept)
    {
        // The order matters: the agreement is answered only once the route is "/", and a timeout
        // there skips the answer.
        if (at(QStringLiteral("/")) && m_client.answerFirstUse(accept))
            return true;
        qWarning("home never took the first-use answer (at %s)", qPrintable(location()));
        m_client.printLog();
        return false;
    }
    // Starts from the welcome view and returns true only when the form is up, so callers can type
    // straight away.
    bool openLoginForm()
    {
        return click(QStringLiteral("signInButton")) && m_client.waitFor(QStringLiteral("loginForm"));
    }

private slots:
    void initTestCase()
    {
        // The service starts before the client, which has nothing to sign in to without it.
        QVERIFY(m_service.start(QStringLiteral(QEL_SERVICE_PATH), {QStringLiteral("--port"), QStringLiteral("18080")}));
        QVERIFY2(m_client.start(QStringLiteral(QEL_CLIENT_PATH)), m_client.output().constData());
        // The first view gets a minute, far more than later waits, to cover program start. On
        // failure the last 4000 bytes of client output are shown.
        QVERIFY2(m_client.waitFor(QStringLiteral("welcomeView"), 60'000), m_client.output().right(4000).constData());
    }
    void cleanupTestCase()
    {
        m_client.stop();
        m_service.stop();
    }

    void registersWithACodeAndLandsOnHome()
    {
        QVERIFY(openLoginForm());
        QVERIFY(click(QStringLiteral("signUpLink")));
        QVERIFY(m_client.waitFor(QStringLiteral("registerForm")));
        QVERIFY(type(QStringLiteral("identifierField"), kMail));
        // The button is enabled by what was typed, so the test waits for that to take effect
        // before clicking.
        QVERIFY(m_client.waitUntil([&] { return m_client.enabled(QStringLiteral("sendCodeButton")); }, 5000));
        QVERIFY(click(QStringLiteral("sendCodeButton")));
        QVERIFY(m_client.waitFor(QStringLiteral("codeInput")));
        const QString code = codeFor(kMail);
        // Also catches the empty string codeFor() gives when the service has no code for the
        // account.
        QCOMPARE(code.size(), 6);
        QVERIFY(type(QStringLiteral("codeInput"), code));
        QVERIFY(type(QStringLiteral("passwordField"), kPassword));
        QVERIFY(type(QStringLiteral("confirmationField"), kPassword));
        QVERIFY(click(QStringLiteral("agreementCheckbox")));
        QVERIFY(click(QStringLiteral("signUpSubmit")));
        QVERIFY(m_client.waitForText(QStringLiteral("Account created")));
        // Still on the sign-in route: a successful registration does not move the user to home.
        QCOMPARE(location(), QStringLiteral("/auth"));

        // Registering signs nobody in: the user signs in with the login form.
        QVERIFY(click(QStringLiteral("signInLink")));
        QVERIFY(m_client.waitFor(QStringLiteral("loginForm")));
        QVERIFY(type(QStringLiteral("identifierField"), kMail));
        QVERIFY(type(QStringLiteral("passwordField"), kPassword));
        QVERIFY(click(QStringLiteral("signInSubmit")));
        // Refusing signs the user out, which leaves the client ready for the next test.
        QVERIFY2(home(false), m_client.output().right(4000).constData());
    }

    void wrongPasswordThenTheRightOne()
    {
        QVERIFY(m_client.waitFor(QStringLiteral("welcomeView")));
        QVERIFY(openLoginForm());
        QVERIFY(type(QStringLiteral("identifierField"), kMail));
        QVERIFY(type(QStringLiteral("passwordField"), QStringLiteral("not the password")));
        QVERIFY(click(QStringLiteral("signInSubmit")));
        QVERIFY(m_client.waitForText(QStringLiteral("wrong account or password")));
        QCOMPARE(location(), QStringLiteral("/auth"));

        QVERIFY(type(QStringLiteral("passwordField"), kPassword));
        // The button may still be disabled from the refused attempt, so the second one waits until
        // it can be pressed.
        QVERIFY(m_client.waitUntil([&] { return m_client.enabled(QStringLiteral("signInSubmit")); }, 10'000));
        QVERIFY(click(QStringLiteral("signInSubmit")));
        QVERIFY(home(false));
    }

    void guestBindsAnEmailAddress()
    {
        QVERIFY(m_client.waitFor(QStringLiteral("welcomeView")));
        QVERIFY(click(QStringLiteral("guestButton")));
        // Accepted this time, because the guest has to stay signed in to bind an address.
        QVERIFY(home(true));
        QVERIFY(click(QStringLiteral("menuButton")));
        QVERIFY(m_client.waitFor(QStringLiteral("drawerAccountName")));
        QCOMPARE(m_client.get(QStringLiteral("drawerAccountName"), QStringLiteral("text")).toString(), QStringLiteral("Guest User"));
        // The profile page leads here for an account without e-mail and phone.
        m_client.key(QStringLiteral("Escape"));
        // The drawer must be gone before the route changes, or it could still cover the page that
        // is typed into next.
        QVERIFY(m_client.waitUntil([&] { return !m_client.visible(QStringLiteral("drawerAccountName")); }, 10'000));
        // Pushes the route directly instead of walking through the profile page.
        navigation({{QStringLiteral("call"), QStringLiteral("push")}, {QStringLiteral("arg"), QStringLiteral("/bind/auth")}});
        if (!m_client.waitFor(QStringLiteral("bindAuthPage")))
            QFAIL(m_client.printLog());

        QVERIFY(type(QStringLiteral("identifierField"), kGuestMail));
        QVERIFY(m_client.waitUntil([&] { return m_client.enabled(QStringLiteral("sendCodeButton")); }, 5000));
        QVERIFY(click(QStringLiteral("sendCodeButton")));
        QVERIFY(m_client.waitFor(QStringLiteral("codeInput")));
        QVERIFY(type(QStringLiteral("codeInput"), codeFor(kGuestMail)));
        QVERIFY(type(QStringLiteral("passwordField"), kPassword));
        QVERIFY(type(QStringLiteral("confirmationField"), kPassword));
        QVERIFY(click(QStringLiteral("bindSubmit")));
        QVERIFY(m_client.waitForText(QStringLiteral("Bind successful")));
        QVERIFY2(at(QStringLiteral("/")), qPrintable(location()));

        QVERIFY(click(QStringLiteral("menuButton")));
        QVERIFY(m_client.waitUntil(
            [&] {
                return m_client.get(QStringLiteral("drawerAccountName"), QStringLiteral("text")).toString() ==
                       QStringLiteral("e2e****@example.test");
            },
            10'000));
    }
};

QTEST_MAIN(TstClientUi)
#include "tst_client_ui.moc"
