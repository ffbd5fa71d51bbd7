// The account pages that set a password: reset with a verification code and
// change with the current password, against the local service.

#include "signin_fixture.h"

#include "core/account/current_user_info.h"
#include "core/account/login_state.h"
#include "core/session/qel_session_provider.h"
#include "feature/auth/data/sign_in.h"
#include "feature/qel_pages/change_password_view_model.h"
#include "feature/qel_pages/password_reset_view_model.h"

#include <QTest>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

namespace {

// The tests drive the view-models directly, without QML: attach one to the container of a
// SigninWorld, set its inputs, call its action and read its state. Floating messages collect in
// floats, and the request bodies kept by the world show what was really sent. The table-driven
// tests check that faulty input stops before the network and names the field to focus; lastFocus()
// gives the newest such name, or empty text if none was requested. Actions set their busy state at
// once, then finish through the event loop, which is why their results are awaited.
QString lastFocus(const QSignalSpy& spy) { return spy.isEmpty() ? QString() : spy.last().at(0).toString(); }

// Makes a real sign-in request, so success proves that the service accepts the password. It also
// leaves the container signed in, which the change tests use as their setup. The result has two
// layers: the call must have returned, and what it returned must hold a user.
bool canSignIn(SigninWorld& s, const QString& account, const QString& password)
{
    auto [info, error] = settle(signInWithPassword(s.container(), account, password));
    return info && info->has_value();
}

}  // namespace

// A new SigninWorld in each test, or in each row of a table, keeps accounts, issued codes and
// messages apart.
class TstPasswordPages : public QObject {
    Q_OBJECT

private slots:
    // Follows one identifier from check to countdown, then shows that an edit and a refused
    // request both leave the page without a running countdown.
    void resetCodeAndCountdown()
    {
        SigninWorld s;
        PasswordResetViewModel page;
        page.attach(s.container());
        // Ten digits are one short of the phone numbers used elsewhere in these tests, such as
        // 15500000000.
        page.setIdentifier(QStringLiteral("1550000000"));
        QVERIFY(!page.identifierValid());
        page.setIdentifier(QStringLiteral("15500000000@"));  // the at sign makes it an e-mail check
        QVERIFY(!page.identifierValid());
        // Surrounding spaces don't count: the identifier is valid, and the message further down
        // names it without them.
        page.setIdentifier(QStringLiteral(" alice@example.test "));
        QVERIFY(page.identifierValid());
        page.sendCode();
        // Read before the event loop runs again, so the flag must be set inside sendCode() itself,
        // before any answer.
        QVERIFY(page.sendingCode());
        QTRY_VERIFY(!page.busy());
        QVERIFY(page.codeSent());
        QCOMPARE(page.countdown(), 60);
        QCOMPARE(s.floats, QStringList{QStringLiteral("Code sent to alice@example.test")});
        // 60 - 15 = 45: the countdown follows the test's clock, not real time.
        s.seconds(15);
        QCOMPARE(page.countdown(), 45);
        // An edit puts the button back to "Send Code" at once.
        page.setIdentifier(QStringLiteral("alice@example.tes"));
        QVERIFY(!page.codeSent());
        QCOMPARE(page.countdown(), 0);
        // Five more seconds must change nothing: the old countdown is stopped, not just hidden,
        // and doesn't fall below zero.
        s.seconds(5);
        QCOMPARE(page.countdown(), 0);

        // The shortened address still has a valid form, so the request goes out and the service is
        // the one to refuse it. Its message is shown as it came, and no countdown starts.
        s.refuse(QStringLiteral("/api/send_code"), 1012, QStringLiteral("Too many codes, wait a minute"));
        page.sendCode();
        QTRY_VERIFY(!page.busy());
        QCOMPARE(s.floats.last(), QStringLiteral("Too many codes, wait a minute"));
        QVERIFY(!page.codeSent());
        QCOMPARE(page.countdown(), 0);
    }

    void resetChecks_data()
    {
        QTest::addColumn<QStringList>("input");   // identifier, code, password, confirmation
        // One entry for each field in the order of the input, empty where no error is expected.
        // The entries are text keys, not translated messages.
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QString>("focus");
        // The confirmation has no error of its own here, because two empty passwords are equal.
        QTest::newRow("everything empty") << QStringList{"", "", "", ""}
                                          << QStringList{"auth.enterIdentifier", "auth.enterVerificationCode", "auth.enterPassword", ""}
                                          << "identifier";
        QTest::newRow("only the confirmation wrong") << QStringList{"a@b.co", "1", "12345678", "1234567"}
                                                     << QStringList{"", "", "", "toast.passwordsDontMatch"} << "confirmation";
        // Seven characters are too few and the eight in the other rows are enough. The code " 1 "
        // passes, so the page checks only that something is left after trimming.
        QTest::newRow("seven characters") << QStringList{"a@b.co", " 1 ", "1234567", "1234567"}
                                          << QStringList{"", "", "toast.passwordTooShort", ""} << "password";
        // Spaces alone count as no code, and the focus skips the valid identifier.
        QTest::newRow("blank code") << QStringList{"a@b.co", "   ", "12345678", "12345678"}
                                    << QStringList{"", "auth.enterVerificationCode", "", ""} << "code";
    }
    void resetChecks()
    {
        QFETCH(QStringList, input);
        QFETCH(QStringList, errors);
        QFETCH(QString, focus);
        SigninWorld s;
        PasswordResetViewModel page;
        page.attach(s.container());
        page.setIdentifier(input[0]);
        page.setCode(input[1]);
        page.setPassword(input[2]);
        page.setConfirmation(input[3]);
        // Created after the inputs are set, so it records only what reset() asks for.
        QSignalSpy focusSpy(&page, &PasswordResetViewModel::focusRequested);
        page.reset();
        QCOMPARE((QStringList{page.identifierError(), page.codeError(), page.passwordError(), page.confirmationError()}), errors);
        QCOMPARE(lastFocus(focusSpy), focus);
        // No request may go out while a field has an error.
        QCOMPARE(s.requests(QStringLiteral("/api/forget_pwd")), 0);
    }

    void resetWithACodeFromEarlier()
    {
        SigninWorld s;
        // A code received before this page was opened is good enough.
        auto* earlier = new PasswordResetViewModel;
        earlier->attach(s.container());
        earlier->setIdentifier(QStringLiteral("15500000000"));
        earlier->sendCode();
        QTRY_VERIFY(earlier->codeSent());
        delete earlier;

        PasswordResetViewModel page;
        page.attach(s.container());
        QSignalSpy finished(&page, &PasswordResetViewModel::finished);
        page.setIdentifier(QStringLiteral("15500000000 "));
        // Seven characters with a letter can't match an issued code of six digits, so the refusal
        // doesn't depend on chance.
        page.setCode(QStringLiteral("000000x"));
        page.setPassword(QStringLiteral("eight ch"));
        page.setConfirmation(QStringLiteral("eight ch"));
        page.reset();
        QVERIFY(page.submitting());
        QTRY_VERIFY(!page.busy());
        QCOMPARE(s.floats.last(), QStringLiteral("The verification code is wrong or has expired"));
        QCOMPARE(finished.size(), 0);
        // A refusal keeps the typed password, so only the code has to be entered again.
        QCOMPARE(page.password(), QStringLiteral("eight ch"));

        // The wrong try used nothing up; send again for a fresh code.
        page.sendCode();
        QTRY_VERIFY(page.codeSent());
        // The leading space is trimmed before sending, as is the one behind the phone number; the
        // request body below shows both without spaces.
        page.setCode(QStringLiteral(" ") + s.codeFor(QStringLiteral("15500000000")));
        page.reset();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(s.floats.last(), QStringLiteral("Password changed successfully"));
        // The space inside "eight ch" must arrive unchanged, and it counts towards the eight
        // characters.
        QCOMPARE_JSON(s.lastBody(QStringLiteral("/api/forget_pwd")),
                 (Json{{"account", "15500000000"}, {"code", page.code().trimmed().toStdString()}, {"pwd", "eight ch"}}));
        QVERIFY(canSignIn(s, QStringLiteral("15500000000"), QStringLiteral("eight ch")));
    }

    void changeChecks_data()
    {
        QTest::addColumn<QStringList>("input");  // current, new, confirmation
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QString>("focus");
        // As on the reset page, an empty confirmation equals an empty new password and gets no
        // error.
        QTest::newRow("everything empty") << QStringList{"", "", ""} << QStringList{"auth.enterPassword", "auth.enterPassword", ""} << "current";
        // One character is enough for the current password: whether it is right is for the service
        // to decide.
        QTest::newRow("current has no length rule, new has") << QStringList{"x", "1234567", "1234567"}
                                                             << QStringList{"", "toast.passwordTooShort", ""} << "password";
        // The trailing space alone makes the two differ, so passwords are compared untrimmed.
        QTest::newRow("confirmation differs") << QStringList{"x", "12345678", "12345678 "}
                                              << QStringList{"", "", "toast.passwordsDontMatch"} << "confirmation";
    }
    void changeChecks()
    {
        QFETCH(QStringList, input);
        QFETCH(QStringList, errors);
        QFETCH(QString, focus);
        SigninWorld s;
        // The page belongs to a signed-in account, so the missing request below is due to the
        // checks and not to a missing sign-in.
        s.w.signInAs(QStringLiteral("1001"));
        ChangePasswordViewModel page;
        page.attach(s.container());
        page.setCurrent(input[0]);
        page.setPassword(input[1]);
        page.setConfirmation(input[2]);
        QSignalSpy focusSpy(&page, &ChangePasswordViewModel::focusRequested);
        page.submit();
        QCOMPARE((QStringList{page.currentError(), page.passwordError(), page.confirmationError()}), errors);
        QCOMPARE(lastFocus(focusSpy), focus);
        QCOMPARE(s.requests(QStringLiteral("/api/reset_pwd")), 0);
    }

    void changeSendsWhatWasTyped_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::newRow("other devices stay") << false;
        QTest::newRow("other devices signed out") << true;
    }
    void changeSendsWhatWasTyped()
    {
        QFETCH(bool, offline);
        SigninWorld s;
        // Signs alice in for the rest of the test and confirms the current password along the way.
        QVERIFY(canSignIn(s, QStringLiteral("alice@example.test"), QStringLiteral("secret-1")));
        ChangePasswordViewModel page;
        page.attach(s.container());
        QVERIFY(!page.guest());
        QSignalSpy finished(&page, &ChangePasswordViewModel::finished);
        // The new password may equal the current one; nothing is trimmed.
        page.setCurrent(QStringLiteral("secret-1"));
        // The spaces make this a different password from "secret-1", and they must reach the
        // service in both fields.
        page.setPassword(QStringLiteral(" secret-1 "));
        page.setConfirmation(QStringLiteral(" secret-1 "));
        page.setOffline(offline);
        page.submit();
        QVERIFY(page.busy());
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!page.busy());
        QCOMPARE(s.floats, QStringList{QStringLiteral("Password updated")});
        // The switch travels as the number 0 or 1, not as a JSON boolean, and the confirmation is
        // sent along with the new password.
        QCOMPARE_JSON(s.lastBody(QStringLiteral("/api/reset_pwd")),
                 (Json{{"old_pwd", "secret-1"}, {"new_pwd", " secret-1 "}, {"new_pwd_again", " secret-1 "}, {"offline", offline ? 1 : 0}}));
        // The client keeps its own sign-in either way.
        QVERIFY(s.container().read(loginStateProvider)->value());
        QCOMPARE(s.container().read(currentUserInfoProvider)->state()->userId, QStringLiteral("1001"));
    }

    // Three ways to end without success: a wrong current password, a change already running, and a
    // page destroyed before its answer.
    void changeFailures()
    {
        SigninWorld s;
        QVERIFY(canSignIn(s, QStringLiteral("alice@example.test"), QStringLiteral("secret-1")));
        ChangePasswordViewModel page;
        page.attach(s.container());
        QSignalSpy finished(&page, &ChangePasswordViewModel::finished);
        page.setCurrent(QStringLiteral("not it"));
        page.setPassword(QStringLiteral("12345678"));
        page.setConfirmation(QStringLiteral("12345678"));
        page.submit();
        QTRY_VERIFY(!page.busy());
        QCOMPARE(s.floats.last(), QStringLiteral("wrong password"));
        // A change started elsewhere holds the session's guard.
        s.hold(QStringLiteral("/api/reset_pwd"));
        auto* other = new ChangePasswordViewModel;
        other->attach(s.container());
        other->setCurrent(QStringLiteral("secret-1"));
        other->setPassword(QStringLiteral("12345678"));
        other->setConfirmation(QStringLiteral("12345678"));
        other->submit();
        QTRY_COMPARE(s.service().heldCount(), 1);
        // The page still holds the wrong password, yet the message is about the running action:
        // the guard turns it away before the service can judge the password.
        page.submit();
        QTRY_VERIFY(!page.busy());
        QCOMPARE(s.floats.last(), QStringLiteral("Action is already in progress"));
        // The other page went before its answer: nothing is shown for it.
        delete other;
        // Counted before the held answer is let go, so a message for the destroyed page would
        // raise the number.
        const int shown = s.floats.size();
        s.release();
        // The session must finish its action and free the guard even though the page that started
        // it is gone.
        QTRY_VERIFY(s.container().read(qelSessionProvider)->running().isEmpty());
        QCOMPARE(s.floats.size(), shown);
        QCOMPARE(finished.size(), 0);
    }

    void guestsSeeTheHint()
    {
        SigninWorld s;
        ChangePasswordViewModel page;
        page.attach(s.container());
        QVERIFY(!page.guest());  // no account loaded: the form shows
        auto [info, error] = settle(signInAsGuest(s.container()));
        QVERIFY(info && info->has_value());
        // The page was attached before the guest signed in, so guest() has to follow the account
        // and not a value taken at attach().
        QVERIFY(page.guest());
    }
};

QTEST_MAIN(TstPasswordPages)
#include "tst_password_pages.moc"
