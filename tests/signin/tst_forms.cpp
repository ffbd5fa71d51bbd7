// The sign-in screen's forms against the local service: what each form
// checks before it sends anything, what it sends, how it reports service
// errors, the code countdown on the fake clock, and the moves between views.

#include "signin_fixture.h"

#include "core/account/current_user_info.h"
#include "core/account/login_state.h"
#include "feature/auth/auth_page_view_model.h"
#include "feature/auth/forgot_password_view_model.h"
#include "feature/auth/login_form_view_model.h"
#include "feature/auth/register_form_view_model.h"

#include <QTest>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

namespace {

const QString kNewUser = QStringLiteral("new.user@example.test");

// Gives the field named by the latest focus request, or an empty string when there was none, so a
// table row can expect "no focus" as "".
QString lastFocus(const QSignalSpy& spy) { return spy.isEmpty() ? QString() : spy.last().at(0).toString(); }

// A registration form whose code went out to `identifier`.
void sendRegistrationCode(RegisterFormViewModel& form, const QString& identifier)
{
    // Runs the form's real send and waits for the answer, since submit() reports
    // "auth.sendCodeFirst" until a code has gone out. It also starts the 60 second countdown and
    // leaves a success toast, which callers clear when they compare toasts later.
    form.setIdentifier(identifier);
    form.sendCode();
    QTRY_VERIFY(!form.busy());
    QVERIFY(form.codeSent());
}

}  // namespace

// Each test builds its own SigninWorld and attaches the form to that world's container, so
// accounts, toasts and request counts start fresh. Requests are answered asynchronously: a test
// starts an action, waits with QTRY_VERIFY until the form is no longer busy, and then compares
// toasts, the last request body and the container's state. Slots ending in _data supply the rows
// for the slot of the same name.
class TstForms : public QObject {
    Q_OBJECT

private slots:
    // Errors are expected as text keys such as "auth.enterPassword", not as displayed text. An
    // identifier of three blanks counts as missing, and when both fields fail the focus goes to
    // the first.
    void loginChecksPresenceOnly_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("identifierError");
        QTest::addColumn<QString>("passwordError");
        QTest::addColumn<QString>("focus");
        QTest::newRow("both empty") << "" << "" << "auth.enterIdentifier" << "auth.enterPassword" << "identifier";
        QTest::newRow("blank identifier") << "   " << "x" << "auth.enterIdentifier" << "" << "identifier";
        QTest::newRow("password empty") << "alice@example.test" << "" << "" << "auth.enterPassword" << "password";
    }
    void loginChecksPresenceOnly()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, password);
        QFETCH(QString, identifierError);
        QFETCH(QString, passwordError);
        QFETCH(QString, focus);
        SigninWorld s;
        LoginFormViewModel form;
        form.attach(s.container());
        QSignalSpy focusSpy(&form, &LoginFormViewModel::focusRequested);
        form.setIdentifier(identifier);
        form.setPassword(password);
        form.submit();
        QCOMPARE(form.identifierError(), identifierError);
        QCOMPARE(form.passwordError(), passwordError);
        // One request even when both fields are wrong, so the focus does not jump from one field
        // to the other.
        QCOMPARE(focusSpy.size(), 1);
        QCOMPARE(lastFocus(focusSpy), focus);
        QVERIFY(!form.busy());
        // The local check stops the form before it reaches the service.
        QCOMPARE(s.requests(QStringLiteral("/api/login_pwd")), 0);
        // Editing one field clears its own error only.
        form.setPassword(password + u'!');
        // The identifier keeps its error although the password was edited; in the "password empty"
        // row that error was empty all along.
        QCOMPARE(form.passwordError(), QString());
        QCOMPARE(form.identifierError(), identifierError);
    }

    // The last row shows that the login form has no length rule: a password of one character still
    // goes to the service, which refuses it.
    void loginSignsInOrShowsTheServiceMessage_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("signedIn");
        // The identifier is trimmed; its form is not checked here.
        QTest::newRow("blanks around the identifier") << "  alice@example.test \t" << "secret-1" << true;
        QTest::newRow("user id as identifier") << "1002" << "secret-2" << true;
        // The password goes exactly as typed, blanks included.
        QTest::newRow("blank before the password") << "alice@example.test" << " secret-1" << false;
        QTest::newRow("short wrong password") << "alice@example.test" << "x" << false;
    }
    void loginSignsInOrShowsTheServiceMessage()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, password);
        QFETCH(bool, signedIn);
        SigninWorld s;
        LoginFormViewModel form;
        form.attach(s.container());
        form.setIdentifier(identifier);
        form.setPassword(password);
        form.submit();
        // Checked before the event loop runs again, so the flags must be set inside submit()
        // itself; a second press could otherwise slip in.
        QVERIFY(form.submitting());
        QVERIFY(form.busy());
        QTRY_VERIFY(!form.busy());
        QCOMPARE_JSON(s.lastBody(QStringLiteral("/api/login_pwd")),
                 (Json{{"account", identifier.trimmed().toStdString()}, {"pwd", password.toStdString()}}));
        QCOMPARE(s.container().read(loginStateProvider)->value(), signedIn);
        if (signedIn) {
            QVERIFY(s.shown.isEmpty());
            // A sign-in has to leave the same user id in storage and in the current user's state.
            // The state is read only in this branch, where a user exists.
            QCOMPARE(s.w.storedUser().value_or(QString()), s.container().read(currentUserInfoProvider)->state()->userId);
        } else {
            // Exactly one toast, with the service's own words, and nothing stored for a refused
            // sign-in.
            QCOMPARE(s.toasts(ToastKind::Error), QStringList{QStringLiteral("wrong account or password")});
            QCOMPARE(s.w.storedUser(), std::nullopt);
        }
    }

    void answersAfterTheFormWent_data()
    {
        QTest::addColumn<bool>("rightPassword");
        QTest::newRow("success still signs in") << true;
        QTest::newRow("failure shows nothing") << false;
    }
    // The answer arrives after the form has been destroyed. A success must still take effect,
    // because the signed-in state lives in the container, while a failure has no form left to
    // report it.
    void answersAfterTheFormWent()
    {
        QFETCH(bool, rightPassword);
        SigninWorld s;
        // On the heap so that the test can destroy it while its request is still open.
        auto* form = new LoginFormViewModel;
        form->attach(s.container());
        form->setIdentifier(QStringLiteral("alice@example.test"));
        form->setPassword(rightPassword ? QStringLiteral("secret-1") : QStringLiteral("nope"));
        s.hold(QStringLiteral("/api/login_pwd"));
        form->submit();
        // The request must have reached the service before the form is deleted; otherwise the test
        // would not cover an answer that is under way.
        QTRY_COMPARE(s.service().heldCount(), 1);
        delete form;
        s.release();
        if (rightPassword) {
            // Waits on the container's state, as there is no form left whose busy() could be
            // polled.
            QTRY_VERIFY(s.container().read(loginStateProvider)->value());
            QCOMPARE(s.w.storedUser(), std::optional<QString>(QStringLiteral("1001")));
        } else {
            QTRY_COMPARE(s.requests(QStringLiteral("/api/login_pwd")), 1);
            // A missing toast cannot be waited for, so the test allows 50 ms for one to turn up
            // before checking that none did.
            QTest::qWait(50);
            QVERIFY(s.shown.isEmpty());
        }
    }

    void guestEntry_data()
    {
        QTest::addColumn<bool>("serviceRefuses");
        QTest::newRow("signed in as a guest") << false;
        QTest::newRow("refused") << true;
    }
    // Runs the guest entry through the registration form. The two outcomes differ in the loading
    // flag: a refusal clears it so that the user can try again, a success leaves it set.
    void guestEntry()
    {
        QFETCH(bool, serviceRefuses);
        SigninWorld s;
        RegisterFormViewModel form;
        form.attach(s.container());
        if (serviceRefuses)
            s.refuse(QStringLiteral("/api/yk_login"), 5001, QStringLiteral("Guest entry is closed"));
        form.continueAsGuest();
        QVERIFY(form.guestLoading());
        QVERIFY(form.busy());
        // Both calls come before the event loop runs, while the guest request is certain to be
        // open.
        form.sendCode();  // nothing of its own starts while busy
        form.submit();
        if (serviceRefuses) {
            QTRY_VERIFY(!form.guestLoading());
            QCOMPARE(s.toasts(ToastKind::Error), QStringList{QStringLiteral("Guest entry is closed")});
            QVERIFY(!s.container().read(loginStateProvider)->value());
        } else {
            QTRY_VERIFY(s.container().read(loginStateProvider)->value());
            QVERIFY(s.container().read(currentUserInfoProvider)->state()->isGuest);
            // It keeps loading until the router takes the screen away.
            QVERIFY(form.guestLoading());
            QVERIFY(s.shown.isEmpty());
        }
        // The sendCode() call made during the guest entry left no request behind, whichever way
        // the entry ended.
        QCOMPARE(s.requests(QStringLiteral("/api/send_code")), 0);
    }

    // A phone number has eleven digits and starts with 1; blanks around it are dropped. An "@"
    // anywhere switches to the e-mail rule, so "15500000001@" fails although its digits alone
    // would pass. An e-mail address needs a dot in its domain: "a@b" is refused.
    void sendCodeNeedsAWholeIdentifier_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<bool>("valid");
        QTest::newRow("phone") << "15500000001" << true;
        QTest::newRow("phone with blanks") << "  15500000001 " << true;
        QTest::newRow("ten digits") << "1550000000" << false;
        QTest::newRow("not starting with 1") << "25500000001" << false;
        QTest::newRow("e-mail") << "a.b+c@mail.example.co" << true;
        QTest::newRow("e-mail without domain end") << "a@b" << false;
        QTest::newRow("at sign turns the rule to e-mail") << "15500000001@" << false;
        QTest::newRow("empty") << "" << false;
    }
    // Registration and recovery have to agree on what a whole identifier is, so each row goes
    // through both view models.
    void sendCodeNeedsAWholeIdentifier()
    {
        QFETCH(QString, identifier);
        QFETCH(bool, valid);
        SigninWorld s;
        RegisterFormViewModel form;
        form.attach(s.container());
        form.setIdentifier(identifier);
        QCOMPARE(form.identifierValid(), valid);
        ForgotPasswordViewModel recovery;
        recovery.attach(s.container());
        recovery.setIdentifier(identifier);
        QCOMPARE(recovery.identifierValid(), valid);
        // Recovery refuses to send to an identifier that breaks the rule.
        QSignalSpy focusSpy(&recovery, &ForgotPasswordViewModel::focusRequested);
        // For a valid row this starts a real send, and what is checked is that neither an error
        // nor a focus request appears.
        recovery.sendCode();
        QCOMPARE(recovery.identifierError(), valid ? QString() : QStringLiteral("auth.enterIdentifier"));
        QCOMPARE(focusSpy.size(), valid ? 0 : 1);
    }

    // The first column tells whether a code is sent before the form is submitted. The five errors
    // stand in the order in which the test collects them from the form, and the focus is the first
    // failing field; an agreement error alone moves no focus.
    void registrationChecks_data()
    {
        QTest::addColumn<bool>("sendCode");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<bool>("agreed");
        QTest::addColumn<QStringList>("errors");  // identifier, code, password, confirmation, agreement
        QTest::addColumn<QString>("focus");
        // Only three errors for an empty form: the code is not asked for while the identifier is
        // missing, and an empty confirmation equals the empty password.
        QTest::newRow("everything missing") << false << "" << "" << "" << "" << false
                                            << QStringList{"auth.enterIdentifier", "", "auth.enterPassword", "", "auth.pleaseAgreeToTerms"}
                                            << "identifier";
        // The missing code is reported at the identifier, where the user has to go to send one.
        QTest::newRow("no code sent yet") << false << kNewUser << "" << "12345678" << "12345678" << true
                                          << QStringList{"auth.sendCodeFirst", "", "", "", ""} << "identifier";
        QTest::newRow("code empty") << true << kNewUser << "" << "12345678" << "12345678" << true
                                    << QStringList{"", "auth.enterVerificationCode", "", "", ""} << "code";
        // The code "1" passes here and in the rows below, because the form asks only for a
        // non-empty code and leaves its correctness to the service.
        QTest::newRow("seven characters") << true << kNewUser << "1" << "1234567" << "1234567" << true
                                          << QStringList{"", "", "auth.passwordTooShort", "", ""} << "password";
        // Eight UTF-16 units, seven characters.
        QTest::newRow("surrogate pair counts twice") << true << kNewUser << "1" << "123456\U0001F600" << "123456\U0001F600" << true
                                                     << QStringList{"", "", "", "", ""} << "";
        QTest::newRow("confirmation differs") << true << kNewUser << "1" << "12345678" << "12345679" << true
                                              << QStringList{"", "", "", "auth.passwordsDontMatch", ""} << "confirmation";
        QTest::newRow("terms not accepted") << true << kNewUser << "1" << "12345678" << "12345678" << false
                                            << QStringList{"", "", "", "", "auth.pleaseAgreeToTerms"} << "";
    }
    void registrationChecks()
    {
        QFETCH(bool, sendCode);
        QFETCH(QString, identifier);
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(bool, agreed);
        QFETCH(QStringList, errors);
        QFETCH(QString, focus);
        SigninWorld s;
        RegisterFormViewModel form;
        form.attach(s.container());
        if (sendCode)
            sendRegistrationCode(form, identifier);
        else
            form.setIdentifier(identifier);
        form.setCode(code);
        form.setPassword(password);
        form.setConfirmation(confirmation);
        form.setAgreed(agreed);
        // Created after the code was sent and the fields were set, so that it records only what
        // submit() asks for.
        QSignalSpy focusSpy(&form, &RegisterFormViewModel::focusRequested);
        form.submit();
        QCOMPARE((QStringList{form.identifierError(), form.codeError(), form.passwordError(), form.confirmationError(),
                              form.agreementError()}),
                 errors);
        QCOMPARE(lastFocus(focusSpy), focus);
        // A row without errors is expected to reach the service, once; a row with one or more
        // errors must send nothing.
        const bool sent = errors.join(QString()).isEmpty();
        // The row that passes has a request under way, which has to finish before requests are
        // counted.
        QTRY_VERIFY(!form.busy());
        QCOMPARE(s.requests(QStringLiteral("/api/register_code")), sent ? 1 : 0);
        // Index 4 is the agreement error, the last in the list; the box is still unticked in these
        // rows, so one toggle ticks it.
        if (!errors[4].isEmpty()) {
            // Ticking the box, or the text beside it, takes the error away.
            form.toggleAgreement();
            QVERIFY(form.agreed());
            QCOMPARE(form.agreementError(), QString());
        }
    }

    // Follows one account from the code through registration to its first sign-in, so the account
    // made by the register form is proven by the login form.
    void registrationWithACode()
    {
        SigninWorld s;
        RegisterFormViewModel form;
        form.attach(s.container());
        form.setIdentifier(QStringLiteral(" ") + kNewUser + QStringLiteral(" "));
        QVERIFY(form.identifierValid());
        form.sendCode();
        QVERIFY(form.sendingCode());
        QTRY_VERIFY(!form.busy());
        // The blanks typed around the address are gone from the request, and from the toast below
        // as well.
        QCOMPARE_JSON(s.lastBody(QStringLiteral("/api/send_code")), (Json{{"account", kNewUser.toStdString()}}));
        QVERIFY(form.codeSent());
        // The countdown starts with the successful answer, and the fake clock holds it at 60 until
        // the test moves time on.
        QCOMPARE(form.countdown(), 60);
        QCOMPARE(s.toasts(ToastKind::Success), QStringList{QStringLiteral("Code sent to ") + kNewUser});
        // No second send while the countdown runs.
        form.sendCode();
        QCOMPARE(s.requests(QStringLiteral("/api/send_code")), 1);
        // Moves the fake clock without real waiting: 60 - 1 leaves 59, and 59 more seconds bring
        // it to 0.
        s.seconds(1);
        QCOMPARE(form.countdown(), 59);
        s.seconds(59);
        QCOMPARE(form.countdown(), 0);

        // Typed with a blank on each side, as after a careless paste. The request is compared with
        // form.code() below, so what the form holds and what it sends have to be the same.
        form.setCode(QStringLiteral(" %1 ").arg(s.codeFor(kNewUser)));
        form.setPassword(QStringLiteral("new secret 1"));
        form.setConfirmation(QStringLiteral("new secret 1"));
        form.setAgreed(true);
        // Drops the "Code sent to" toast, so the list after submitting holds only the answer to
        // the registration.
        s.clearToasts();
        form.submit();
        QVERIFY(form.submitting());
        QTRY_VERIFY(!form.busy());
        QCOMPARE(s.toasts(ToastKind::Success), QStringList{QStringLiteral("Account created")});
        QCOMPARE_JSON(s.lastBody(QStringLiteral("/api/register_code")),
                 (Json{{"account", kNewUser.toStdString()}, {"pwd", "new secret 1"}, {"code", form.code().toStdString()}}));
        // Nobody is signed in and the form keeps what was typed.
        QVERIFY(!s.container().read(loginStateProvider)->value());
        QCOMPARE(form.password(), QStringLiteral("new secret 1"));

        // The new account signs in with the login form.
        LoginFormViewModel login;
        login.attach(s.container());
        login.setIdentifier(kNewUser);
        login.setPassword(QStringLiteral("new secret 1"));
        login.submit();
        QTRY_VERIFY(s.container().read(loginStateProvider)->value());
        // The code was sent to this address, and the account now carries it as its e-mail.
        QCOMPARE(s.container().read(currentUserInfoProvider)->state()->email, std::optional<QString>(kNewUser));
    }

    // Sending a code works for an address that already has an account; the refusal comes only with
    // the registration, even when the code is right.
    void registrationRefusals_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<bool>("rightCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong code") << kNewUser << false << "The verification code is wrong or has expired";
        QTest::newRow("existing account") << "alice@example.test" << true << "An account with this email or phone already exists";
    }
    void registrationRefusals()
    {
        QFETCH(QString, identifier);
        QFETCH(bool, rightCode);
        QFETCH(QString, message);
        SigninWorld s;
        RegisterFormViewModel form;
        form.attach(s.container());
        sendRegistrationCode(form, identifier);
        // Seven characters with a letter at the end, so that it does not match a code the service
        // gave out.
        form.setCode(rightCode ? s.codeFor(identifier) : QStringLiteral("000000x"));
        form.setPassword(QStringLiteral("password1"));
        form.setConfirmation(QStringLiteral("password1"));
        form.setAgreed(true);
        s.clearToasts();
        form.submit();
        QTRY_VERIFY(!form.busy());
        QCOMPARE(s.toasts(ToastKind::Error), QStringList{message});
        QVERIFY(s.toasts(ToastKind::Success).isEmpty());
        // Usable again at once.
        form.submit();
        QTRY_COMPARE(s.requests(QStringLiteral("/api/register_code")), 2);
    }

    void changeUnlocksTheIdentifierWhileTheCountGoesOn()
    {
        SigninWorld s;
        RegisterFormViewModel form;
        form.attach(s.container());
        sendRegistrationCode(form, kNewUser);
        form.setCode(QStringLiteral("123"));
        s.seconds(15);
        QSignalSpy focusSpy(&form, &RegisterFormViewModel::focusRequested);
        // Takes the form back to before the send: the identifier can be edited and the typed code,
        // which belonged to the old address, is dropped. The countdown is left alone, so changing
        // the address is no way around the wait.
        form.changeIdentifier();
        QVERIFY(!form.codeSent());
        QCOMPARE(form.code(), QString());
        QCOMPARE(lastFocus(focusSpy), QStringLiteral("identifier"));
        // 15 of the 60 seconds have passed, which leaves 45.
        QCOMPARE(form.countdown(), 45);
        s.seconds(45);
        QCOMPARE(form.countdown(), 0);
        // Possible again only because the countdown has reached 0; together with the first send
        // this makes two requests.
        form.sendCode();
        QTRY_VERIFY(form.codeSent());
        QCOMPARE(s.requests(QStringLiteral("/api/send_code")), 2);
    }

    // A code of 0 marks the row in which the HTTP request itself fails. Its message stays empty
    // here and is filled in by the test.
    void sendFailuresShowTheServiceMessage_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("service message") << 1012 << "Too many codes, wait a minute";
        QTest::newRow("client text of an HTTP failure") << 0 << "";
    }
    void sendFailuresShowTheServiceMessage()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        SigninWorld s;
        if (code)
            s.refuse(QStringLiteral("/api/send_code"), code, message);
        else {
            // Makes the next send fail with HTTP status 502, once, instead of a service error
            // carrying a message.
            service::ServiceSwitch sw;
            sw.httpStatus = 502;
            sw.times = 1;
            s.service().setSwitch(QStringLiteral("/api/send_code"), sw);
            // Taken from the exception class itself, so the test does not repeat the wording and
            // follows it when it changes.
            message = QelApiException::httpFailed(502).message();
        }
        RegisterFormViewModel form;
        form.attach(s.container());
        form.setIdentifier(kNewUser);
        form.sendCode();
        QTRY_VERIFY(!form.busy());
        QCOMPARE(s.toasts(ToastKind::Error), QStringList{message});
        // A failed send changes nothing: no code counts as sent and no countdown starts, so the
        // user may try again at once.
        QVERIFY(!form.codeSent());
        QCOMPARE(form.countdown(), 0);
    }

    // Walks the recovery form from "email" through "verification" to "newPassword", with a resend
    // that is too early, one that is refused and one that works, and ends with a reset that the
    // service turns down.
    void recovery()
    {
        SigninWorld s;
        ForgotPasswordViewModel form;
        form.attach(s.container());
        QSignalSpy focusSpy(&form, &ForgotPasswordViewModel::focusRequested);
        QCOMPARE(form.stepName(), QStringLiteral("email"));
        form.setIdentifier(QStringLiteral("  alice@example.test  "));
        form.sendCode();
        QVERIFY(form.sending());
        QTRY_VERIFY(!form.busy());
        QCOMPARE(form.stepName(), QStringLiteral("verification"));
        // The trimmed address is kept as the one the code went to, and the toast names it in the
        // same form.
        QCOMPARE(form.sentTo(), QStringLiteral("alice@example.test"));
        QCOMPARE(s.toasts(ToastKind::Success), QStringList{QStringLiteral("Code sent to alice@example.test")});
        QCOMPARE(form.countdown(), 60);

        // Verify takes any non-empty code without asking the service.
        form.verifyCode();
        QCOMPARE(form.codeError(), QStringLiteral("auth.enterVerificationCode"));
        QCOMPARE(lastFocus(focusSpy), QStringLiteral("code"));
        // Resend only once the count is over.
        s.seconds(30);
        QCOMPARE(form.countdown(), 30);
        // Half the countdown is left, so the call is ignored and the count stays at the one
        // request from sendCode().
        form.resendCode();
        QCOMPARE(s.requests(QStringLiteral("/api/send_code")), 1);
        s.seconds(30);
        // Set up before the resend it is meant for. It is used up by that one request, as the next
        // resend succeeds without it being lifted.
        s.refuse(QStringLiteral("/api/send_code"), 1012, QStringLiteral("Too many codes, wait a minute"));
        form.resendCode();
        QVERIFY(form.resending());
        QTRY_VERIFY(!form.busy());
        QCOMPARE(s.toasts(ToastKind::Error), QStringList{QStringLiteral("Too many codes, wait a minute")});
        // The refused resend starts no new countdown, so the next attempt is possible straight
        // away.
        QCOMPARE(form.countdown(), 0);
        form.resendCode();
        QTRY_VERIFY(!form.busy());
        // Only the last success toast is compared, because "Code sent to" from the first send is
        // still in the list.
        QCOMPARE(s.toasts(ToastKind::Success).last(), QStringLiteral("Code resent"));
        QCOMPARE(form.countdown(), 60);
        s.seconds(1);
        QCOMPARE(form.countdown(), 59);

        // A code the service never gave out, typed on purpose. Setting it clears the error, and
        // verifyCode() accepts it because it is not empty.
        form.setCode(QStringLiteral("999999x"));
        QCOMPARE(form.codeError(), QString());
        form.verifyCode();
        QCOMPARE(form.stepName(), QStringLiteral("newPassword"));
        // Moving on to the new password has sent nothing; the code is first put to the service by
        // resetPassword().
        QCOMPARE(s.requests(QStringLiteral("/api/forget_pwd")), 0);

        // The wrong code is only found out by the reset, which keeps the step.
        form.setNewPassword(QStringLiteral("brand new 8"));
        form.setConfirmation(QStringLiteral("brand new 8"));
        s.clearToasts();
        form.resetPassword();
        QVERIFY(form.resetting());
        QTRY_VERIFY(!form.busy());
        QCOMPARE(s.toasts(ToastKind::Error), QStringList{QStringLiteral("The verification code is wrong or has expired")});
        // The form stays where the new password was typed instead of falling back to the code
        // step.
        QCOMPARE(form.stepName(), QStringLiteral("newPassword"));
        QCOMPARE_JSON(s.lastBody(QStringLiteral("/api/forget_pwd")),
                 (Json{{"account", "alice@example.test"}, {"code", "999999x"}, {"pwd", "brand new 8"}}));
    }

    // The same path with the right code and a phone number as identifier, checked to the end by
    // signing in with the new password.
    void recoveryResetsWithTheRightCode()
    {
        SigninWorld s;
        ForgotPasswordViewModel form;
        form.attach(s.container());
        form.setIdentifier(QStringLiteral("15500000000"));
        form.sendCode();
        QTRY_COMPARE(form.stepName(), QStringLiteral("verification"));
        form.setCode(s.codeFor(QStringLiteral("15500000000")));
        form.verifyCode();
        form.setNewPassword(QStringLiteral("        "));  // eight blanks pass the local check
        form.setConfirmation(QStringLiteral("        "));
        s.clearToasts();
        form.resetPassword();
        QTRY_COMPARE(form.stepName(), QStringLiteral("success"));
        // The steps count from 0, so "success", the fourth one, is 3.
        QCOMPARE(form.step(), 3);
        QCOMPARE(s.toasts(ToastKind::Success), QStringList{QStringLiteral("Password changed successfully")});
        // A reset signs nobody in, just like a registration; the user has to go through the login
        // form.
        QVERIFY(!s.container().read(loginStateProvider)->value());
        LoginFormViewModel login;
        login.attach(s.container());
        login.setIdentifier(QStringLiteral("15500000000"));
        // The blanks have to survive both forms: if either one trimmed the password, this sign-in
        // would not match what the reset stored.
        login.setPassword(QStringLiteral("        "));
        login.submit();
        QTRY_VERIFY(s.container().read(loginStateProvider)->value());
        // The phone number belongs to the existing user 1002, so the reset changed that account
        // and made no new one.
        QCOMPARE(s.w.storedUser(), std::optional<QString>(QStringLiteral("1002")));
    }

    // Unlike in the register form's rows, an empty confirmation has an error of its own here. Both
    // fields may fail together, as with "" and "x", and then the focus goes to the password. The
    // comparison is case-sensitive: "Password" and "password" differ.
    void newPasswordChecks_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("passwordError");
        QTest::addColumn<QString>("confirmationError");
        QTest::addColumn<QString>("focus");
        QTest::newRow("empty confirmation") << "12345678" << "" << "" << "auth.enterPassword" << "confirmation";
        QTest::newRow("seven characters") << "1234567" << "1234567" << "auth.passwordTooShort" << "" << "password";
        QTest::newRow("both wrong") << "" << "x" << "auth.enterPassword" << "auth.passwordsDontMatch" << "password";
        QTest::newRow("differs in case") << "Password" << "password" << "" << "auth.passwordsDontMatch" << "confirmation";
    }
    void newPasswordChecks()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, passwordError);
        QFETCH(QString, confirmationError);
        QFETCH(QString, focus);
        SigninWorld s;
        ForgotPasswordViewModel form;
        form.attach(s.container());
        form.setIdentifier(QStringLiteral("alice@example.test"));
        form.sendCode();
        QTRY_COMPARE(form.stepName(), QStringLiteral("verification"));
        // Any non-empty code opens the next step, so the real one is not needed to reach the local
        // checks.
        form.setCode(QStringLiteral("1"));
        form.verifyCode();
        // Created only now, so that focus requests from the earlier steps do not count.
        QSignalSpy focusSpy(&form, &ForgotPasswordViewModel::focusRequested);
        form.setNewPassword(password);
        form.setConfirmation(confirmation);
        form.resetPassword();
        QCOMPARE(form.passwordError(), passwordError);
        QCOMPARE(form.confirmationError(), confirmationError);
        QCOMPARE(lastFocus(focusSpy), focus);
        QVERIFY(!form.busy());
        // Rows with an error in either field must never reach the service.
        QCOMPARE(s.requests(QStringLiteral("/api/forget_pwd")), 0);
    }

    // Going back follows the order of the views: register and the recovery view return to login,
    // and login returns to welcome.
    void screenViews()
    {
        SigninWorld s;
        AuthPageViewModel page;
        page.attach(s.container());
        QCOMPARE(page.viewName(), QStringLiteral("welcome"));
        page.signIn();
        QCOMPARE(page.viewName(), QStringLiteral("login"));
        page.back();
        QCOMPARE(page.viewName(), QStringLiteral("welcome"));
        // The register view is opened from the login view, which is where back() leads afterwards.
        page.signIn();
        page.signUp();
        QCOMPARE(page.viewName(), QStringLiteral("register"));
        page.back();
        QCOMPARE(page.viewName(), QStringLiteral("login"));
        page.forgotPassword();
        page.back();
        QCOMPARE(page.viewName(), QStringLiteral("login"));
        page.back();

        // While a guest entry runs, "Sign in / Sign up" does nothing; after a
        // failure both are usable again.
        s.hold(QStringLiteral("/api/yk_login"), 5001, QStringLiteral("Guest entry is closed"));
        page.continueAsGuest();
        QVERIFY(page.guestLoading());
        page.signIn();
        QCOMPARE(page.viewName(), QStringLiteral("welcome"));
        // The request has to arrive at the service before release() can let its answer go.
        QTRY_COMPARE(s.service().heldCount(), 1);
        s.release();
        QTRY_VERIFY(!page.guestLoading());
        QCOMPARE(s.toasts(ToastKind::Error), QStringList{QStringLiteral("Guest entry is closed")});
        // The same call that was ignored above works now, which shows that the failed entry has
        // freed the page.
        page.signIn();
        QCOMPARE(page.viewName(), QStringLiteral("login"));
    }
};

QTEST_MAIN(TstForms)
#include "tst_forms.moc"
