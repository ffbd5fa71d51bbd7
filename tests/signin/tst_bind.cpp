// Binding a guest account against the local service: the checks before
// anything is sent, the code and its countdown, the binding that keeps the
// sign-in, a service refusal, and a binding whose account reload fails.

#include "signin_fixture.h"

#include "core/account/current_user_info.h"
#include "core/account/login_state.h"
#include "feature/auth/data/sign_in.h"
#include "feature/bind/bind_auth_view_model.h"

#include <QTest>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

namespace {

const QString kMail = QStringLiteral("bound.guest@example.test");

// Gives the field named by the latest focus request, or an empty text if there was none; the empty
// focus in a table row relies on that.
QString lastFocus(const QSignalSpy& spy) { return spy.isEmpty() ? QString() : spy.last().at(0).toString(); }

// Signs a new guest in, as the welcome view would.
QString enterAsGuest(SigninWorld& s)
{
    // Waits for the sign-in to end, then checks two layers: that there is an outcome at all, and
    // that it holds an account. If either is missing the caller gets an empty id.
    auto [info, error] = settle(signInAsGuest(s.container()));
    if (!info || !*info)
        return {};
    return (*info)->userId;
}

// Brings the page to the point where a code has been sent, which the binding tests start from.
void sendCode(SigninWorld& s, BindAuthViewModel& page, const QString& identifier)
{
    page.setIdentifier(identifier);
    page.sendCode();
    QTRY_VERIFY(!page.busy());
    QVERIFY(page.codeSent());
    // Drops the toast about the sent code, so the exact toast lists compared later hold only what
    // the submit caused.
    s.clearToasts();
}

}  // namespace

// Each test and each table row has its own SigninWorld with its own service, so request counts,
// toasts and issued codes start afresh.
class TstBind : public QObject {
    Q_OBJECT

private slots:
    // The errors are text keys, an empty one meaning that the field is fine. One submit judges all
    // three fields, while at most one of them is expected to get the focus.
    void checksBeforeSending_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QStringList>("errors");  // code, password, confirmation
        QTest::addColumn<QString>("focus");
        QTest::newRow("code empty only: no focus") << "" << "12345678" << "12345678" << QStringList{"auth.enterVerificationCode", "", ""} << "";
        // An empty password has its own message, not the one for a short password, and the equally
        // empty confirmation counts as matching.
        QTest::newRow("password empty") << "1" << "" << "" << QStringList{"", "auth.enterPassword", ""} << "password";
        QTest::newRow("seven characters") << "1" << "1234567" << "1234567" << QStringList{"", "toast.passwordTooShort", ""} << "password";
        // Both are eight characters long, so the length passes and only the case of the first
        // letter is left to differ.
        QTest::newRow("confirmation differs in case") << "1" << "Password" << "password" << QStringList{"", "", "toast.passwordsDontMatch"} << "confirmation";
        // All three errors show at once, but the focus goes to the password: the code does not
        // claim it, and the password comes before the confirmation.
        QTest::newRow("password before confirmation") << "" << "1" << "2" << QStringList{"auth.enterVerificationCode", "toast.passwordTooShort", "toast.passwordsDontMatch"} << "password";
    }
    void checksBeforeSending()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QStringList, errors);
        QFETCH(QString, focus);
        SigninWorld s;
        QVERIFY(!enterAsGuest(s).isEmpty());
        BindAuthViewModel page;
        page.attach(s.container());
        // The sending step is done first, so only the three fields are left to stop the submit.
        sendCode(s, page, kMail);
        page.setCode(code);
        page.setPassword(password);
        page.setConfirmation(confirmation);
        // Created after the code was sent, so it records only the focus requests that submit()
        // makes.
        QSignalSpy focusSpy(&page, &BindAuthViewModel::focusRequested);
        page.submit();
        QCOMPARE((QStringList{page.codeError(), page.passwordError(), page.confirmationError()}), errors);
        QCOMPARE(lastFocus(focusSpy), focus);
        // The page is idle straight after submit(), without waiting: the checks refused within the
        // call, and the zero below is not a request still on its way.
        QVERIFY(!page.busy());
        QCOMPARE(s.requests(QStringLiteral("/api/yk_bind")), 0);
    }

    void identifierRule_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<bool>("sent");
        QTest::newRow("e-mail with blanks around it") << "  bound.guest@example.test " << true;
        QTest::newRow("eleven digits starting with 1") << "15512345678" << true;
        // This one starts with 1 as well, so it is the length that rules it out as a phone number.
        QTest::newRow("five digits") << "12345" << false;
    }
    void identifierRule()
    {
        QFETCH(QString, identifier);
        QFETCH(bool, sent);
        SigninWorld s;
        QVERIFY(!enterAsGuest(s).isEmpty());
        BindAuthViewModel page;
        page.attach(s.container());
        QSignalSpy focusSpy(&page, &BindAuthViewModel::focusRequested);
        page.setIdentifier(identifier);
        // Validity follows the typed text at once, before any attempt to send.
        QCOMPARE(page.identifierValid(), sent);
        page.sendCode();
        QTRY_VERIFY(!page.busy());
        QCOMPARE(page.codeSent(), sent);
        if (!sent) {
            QCOMPARE(page.identifierError(), QStringLiteral("auth.enterIdentifier"));
            QCOMPARE(lastFocus(focusSpy), QStringLiteral("identifier"));
            QCOMPARE(s.requests(QStringLiteral("/api/send_code")), 0);
            return;
        }
        // Sent without the blanks, told with them gone, then counted down.
        QCOMPARE_JSON(s.lastBody(QStringLiteral("/api/send_code")), (Json{{"account", identifier.trimmed().toStdString()}}));
        QCOMPARE(s.toasts(ToastKind::Success), QStringList{QStringLiteral("Verification code sent to ") + identifier.trimmed()});
        QCOMPARE(page.countdown(), 60);
        // Pressed again with 60 seconds left, the button sends nothing, so the count stays at 1.
        page.sendCode();
        QCOMPARE(s.requests(QStringLiteral("/api/send_code")), 1);
        // Sixty steps of one second take the countdown from 60 to 0; the next press then goes out
        // as the second request.
        s.seconds(60);
        QCOMPARE(page.countdown(), 0);
        page.sendCode();
        QTRY_COMPARE(s.requests(QStringLiteral("/api/send_code")), 2);
        QCOMPARE_JSON(s.lastBody(QStringLiteral("/api/send_code")), (Json{{"account", identifier.trimmed().toStdString()}}));
    }

    void bindKeepsTheSignInAndShowsTheContact()
    {
        SigninWorld s;
        const QString uid = enterAsGuest(s);
        // Kept to show at the end that the binding did not replace the stored token.
        const auto tokenBefore = s.w.storedToken();
        BindAuthViewModel page;
        page.attach(s.container());
        QVERIFY(page.hasAccount());
        QCOMPARE(page.email(), QString());
        QSignalSpy finished(&page, &BindAuthViewModel::finished);
        // The leading blank must be gone by the time of the binding too: the code is looked up,
        // and the request body compared, under the plain address.
        sendCode(s, page, QStringLiteral(" ") + kMail);
        page.setCode(s.codeFor(kMail));
        page.setPassword(QStringLiteral("bound pass 1"));
        page.setConfirmation(QStringLiteral("bound pass 1"));
        page.submit();
        // Set within submit() itself, before the service can have answered.
        QVERIFY(page.submitting());
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!page.busy());
        QCOMPARE(s.toasts(ToastKind::Success), QStringList{QStringLiteral("Bind successful")});
        // The JSON type keeps the order of its keys and the macro compares text, so the order
        // counts here as well. The password goes out with its inner blanks, just as typed.
        QCOMPARE_JSON(s.lastBody(QStringLiteral("/api/yk_bind")),
                 (Json{{"account", kMail.toStdString()}, {"code", page.code().toStdString()}, {"pwd", "bound pass 1"}}));
        // The body names the new contact but no user, so the request has to carry the guest's
        // authorization.
        QVERIFY(!s.w.requestsTo(QStringLiteral("/api/yk_bind")).last().header("authorization").isEmpty());
        // Read without polling: when finished arrives, the reloaded account is already in place.
        const auto account = s.container().read(currentUserInfoProvider)->state();
        QCOMPARE(account->email, std::optional<QString>(kMail));
        QVERIFY(!account->isGuest);
        QCOMPARE(page.email(), kMail);
        // Same user id and same token: the guest's account gains a contact, and no new sign-in
        // takes place.
        QCOMPARE(s.w.storedUser(), std::optional<QString>(uid));
        QCOMPARE(s.w.storedToken(), tokenBefore);
    }

    void serviceRefusals_data()
    {
        QTest::addColumn<bool>("bindFirst");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong code") << false << "The verification code is wrong or has expired";
        QTest::newRow("already bound") << true << "This account is already bound";
    }
    void serviceRefusals()
    {
        QFETCH(bool, bindFirst);
        QFETCH(QString, message);
        SigninWorld s;
        const QString uid = enterAsGuest(s);
        if (bindFirst) {
            // The last account is the guest just signed in. It is changed only in the service's
            // data, so the client still takes it for a guest and the refusal has to come from the
            // service.
            s.service().world().data()["accounts"].back()["is_guest"] = false;
            s.service().world().data()["accounts"].back()["tel"] = "15599999999";
        }
        const auto before = s.container().read(currentUserInfoProvider)->state();
        BindAuthViewModel page;
        page.attach(s.container());
        QSignalSpy finished(&page, &BindAuthViewModel::finished);
        sendCode(s, page, kMail);
        // The already bound row sends the code really issued, so a wrong code cannot be the reason
        // for its refusal.
        page.setCode(bindFirst ? s.codeFor(kMail) : QStringLiteral("0000000"));
        page.setPassword(QStringLiteral("bound pass 1"));
        page.setConfirmation(QStringLiteral("bound pass 1"));
        page.submit();
        // Waits for the page to become idle, since finished must not come after a refusal.
        QTRY_VERIFY(!page.busy());
        QCOMPARE(s.toasts(ToastKind::Error), QStringList{message});
        QCOMPARE(finished.size(), 0);
        QCOMPARE(s.requests(QStringLiteral("/api/get_userinfo")), 1);  // only the sign-in's
        // The account the client holds is the same as before the attempt; a refusal changes
        // nothing in it.
        QCOMPARE(s.container().read(currentUserInfoProvider)->state(), before);
        // The typed password stays, so the user can correct the code and submit again.
        QCOMPARE(page.password(), QStringLiteral("bound pass 1"));
    }

    void bindStandsWhenTheReloadFails()
    {
        SigninWorld s;
        QVERIFY(!enterAsGuest(s).isEmpty());
        BindAuthViewModel page;
        page.attach(s.container());
        QSignalSpy finished(&page, &BindAuthViewModel::finished);
        sendCode(s, page, kMail);
        page.setCode(s.codeFor(kMail));
        page.setPassword(QStringLiteral("bound pass 1"));
        page.setConfirmation(QStringLiteral("bound pass 1"));
        // Set after the sign-in, which needed this same path to succeed, and for one answer only:
        // the reload right after the binding fails and the next one gets through.
        s.refuse(QStringLiteral("/api/get_userinfo"), 5003, QStringLiteral("account service busy"));
        page.submit();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(s.toasts(ToastKind::Success), QStringList{QStringLiteral("Bind successful")});
        // The failed reload is not shown as an error, because the binding itself went through.
        QVERIFY(s.toasts(ToastKind::Error).isEmpty());
        // The session reloads the account in its place.
        QTRY_COMPARE(s.container().read(currentUserInfoProvider)->state()->email, std::optional<QString>(kMail));
        // The failed reload must not sign the user out either.
        QVERIFY(s.container().read(loginStateProvider)->value());
    }
};

QTEST_MAIN(TstBind)
#include "tst_bind.moc"
