// The sign-in screens in a real window over the local service: clicks and
// typing reach the view-models, errors show under their fields and move the
// focus, and the flows end where they should.

#include "account/account_fixture.h"
#include "core/account/current_user_info.h"
#include "core/account/login_state.h"
#include "core/router/app_router.h"
#include "core/ui/toast.h"
#include "core/ui/toast_sinks.h"
#include "support/screen_harness.h"
#include "support/service_client.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using namespace qel;
using namespace qel::test;

namespace {

// Each test builds a Screen, which joins a QML window, a provider container and a service object
// in the same process, then loads a page by its URL and works it by object names. Clicks and typed
// text go in through the window; results are read from item properties, the toasts list, the
// router or the service's own data. Plain checks cover what must hold right after an action, while
// the QTRY forms keep the event loop running until an answer or a view change has arrived. The
// route is read from the router, apart from the page that ui.load() put in the window.
const QString kAuth = QStringLiteral("qrc:/qt/qml/Qel/Auth/AuthPage.qml");
const QString kBind = QStringLiteral("qrc:/qt/qml/Qel/Bind/BindAuthPage.qml");
const QString kReset = QStringLiteral("qrc:/qt/qml/Qel/QelPages/PasswordResetPage.qml");
const QString kChange = QStringLiteral("qrc:/qt/qml/Qel/QelPages/ChangePasswordPage.qml");

// A window tall enough for the longest form, its container pointed at a
// local service with preferences in a temporary folder.
struct Screen {
    // Declared first, so it is built before the other members and destroyed after them; the
    // container used throughout the setup comes from it.
    UiHarness ui{QSize(420, 1200)};
    // Removed together with the Screen, so no test finds preferences stored by another.
    QTemporaryDir dir;
    service::OperatorService service;
    // Messages of listed and floating toasts, oldest first. Nothing empties the list, so comparing
    // it whole also proves that no other message came earlier.
    QStringList toasts;

    // The order counts: the service is started before its base URL is read, the overrides are in
    // place before the toast provider is read here, and the listeners are connected before a test
    // loads its page, so no toast of the page is missed.
    Screen()
    {
        QVERIFY(service.start());
        ProviderContainer& c = ui.container();
        overrideServiceClient(c, service.baseUrl(), dir.filePath(QStringLiteral("preferences.json")));
        ProviderContainer* cp = &c;
        // The callback keeps a pointer to the container inside ui, which outlives this
        // constructor, so it can run whenever the provider is first read.
        c.overrideWithValue<ValueHolder<std::shared_ptr<ToastSink>>>(toastSinkProvider, [cp] {
            return new ValueHolder<std::shared_ptr<ToastSink>>(std::make_shared<UiToastSink>(*cp));
        });
        // Runs the event loop until the preferences are loaded, so a test can store values or load
        // a page straight away.
        QCoro::waitFor(awaitSharedPreferences(c));
        ToastList* list = c.read(toastProvider)->active();
        // One signal can announce several new rows, and last is inclusive: first 2 and last 3 add
        // two messages. With the list as context object, the connection ends when the list is
        // destroyed.
        QObject::connect(list, &QAbstractItemModel::rowsInserted, list, [this, list](const QModelIndex&, int first, int last) {
            for (int i = first; i <= last; ++i)
                toasts << list->items()[size_t(i)].message;
        });
        Toast* toast = c.read(toastProvider);
        // The signal can also report that the floating message is gone; the check for empty text
        // keeps such a change from being recorded as a toast.
        QObject::connect(toast, &Toast::floatingChanged, toast, [this, toast] {
            if (!toast->floatingMessage().isEmpty())
                toasts << toast->floatingMessage();
        });
    }

    bool signedIn() { return ui.container().read(loginStateProvider)->value(); }
    AppRouter* router() { return ui.container().read(appRouterProvider); }
    // Signs in without the form: the token is issued directly in the service's data, then the user
    // id and the token are stored on the client. Each store is awaited, so the user id is already
    // in place when the token arrives.
    void signInAs(const QString& uid)
    {
        const QString token = service.world().issueToken(uid);
        QCoro::waitFor(storeOptionalText(ui.container(), Preferences::userId, uid));
        QCoro::waitFor(storeOptionalText(ui.container(), Preferences::accessToken, token));
    }
    // Whether the keyboard focus is inside the named field.
    bool focused(const QString& field)
    {
        QQuickItem* item = ui.find(field);
        QQuickItem* focus = ui.window()->activeFocusItem();
        // Climbs from the focused item through its parents, because the focus may sit on an inner
        // item of the field rather than on the field itself. With no focused item or no such field
        // the answer is false.
        for (QQuickItem* i = focus; i; i = i->parentItem())
            if (i == item)
                return true;
        return false;
    }
    // A missing field gives a marker text instead of an empty one; otherwise a check for "no
    // error" would pass on a field that isn't there.
    QString errorUnder(const QString& field)
    {
        QQuickItem* item = ui.find(field);
        return item ? item->property("errorText").toString() : QStringLiteral("<no field>");
    }
    // False for a missing item as well as for a hidden one. Qt Quick counts an item as visible
    // only if its parents are too, so this also tells which of several views is showing.
    bool shows(const QString& name)
    {
        QQuickItem* item = ui.find(name);
        return item && item->isVisible();
    }
    // The texts shown under the named item, in the order of its children.
    QStringList textsIn(const QString& name)
    {
        QStringList texts;
        // A std::function, since the lambda has to call itself. A hidden item ends the descent, so
        // texts below it are left out, and an item's own text comes before those of its children.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible())
                return;
            // The check goes by class name through the meta-object, which needs no private Qt
            // Quick header and also accepts types derived from it.
            if (item->inherits("QQuickText"))
                texts << item->property("text").toString();
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        if (QQuickItem* item = ui.find(name))
            walk(item);
        return texts;
    }
};

}  // namespace

// Every test makes its own Screen, so accounts, preferences, toasts and route start afresh, and
// the tests can run alone or in another order.
class TstPagesUi : public QObject {
    Q_OBJECT

private slots:
    // Goes from the welcome view through an empty submit and a refused password to a sign-in that
    // works, all on the same form.
    void signInThroughTheWindow()
    {
        Screen s;
        QVERIFY(s.ui.load(kAuth));
        QVERIFY(s.shows(QStringLiteral("welcomeView")));
        QVERIFY(s.ui.click(QStringLiteral("signInButton")));
        QTRY_VERIFY(s.shows(QStringLiteral("loginForm")));

        // Both errors at once; the focus goes to the first.
        QVERIFY(s.ui.click(QStringLiteral("signInSubmit")));
        QCOMPARE(s.errorUnder(QStringLiteral("identifierField")), QStringLiteral("Enter your email or phone number"));
        QCOMPARE(s.errorUnder(QStringLiteral("passwordField")), QStringLiteral("Enter your password"));
        QVERIFY(s.focused(QStringLiteral("identifierField")));

        // Editing a field clears that field's error only: the one under the password stays until
        // that field is dealt with.
        QVERIFY(s.ui.type(QStringLiteral("identifierField"), QStringLiteral("alice@example.test")));
        QCOMPARE(s.errorUnder(QStringLiteral("identifierField")), QString());
        QCOMPARE(s.errorUnder(QStringLiteral("passwordField")), QStringLiteral("Enter your password"));
        QVERIFY(s.ui.type(QStringLiteral("passwordField"), QStringLiteral("wrong-one")));
        QVERIFY(s.ui.click(QStringLiteral("signInSubmit")));
        // The service's refusal comes as a toast, not under a field. The whole list is compared,
        // so the empty submit before it must have shown no toast.
        QTRY_COMPARE(s.toasts, QStringList{QStringLiteral("wrong account or password")});
        QVERIFY(!s.signedIn());

        QQuickItem* password = s.ui.find(QStringLiteral("passwordField"));
        // The refused password is removed first, so that the field holds just "secret-1" when the
        // form is sent again.
        password->setProperty("text", QString());
        QVERIFY(s.ui.type(QStringLiteral("passwordField"), QStringLiteral("secret-1")));
        QVERIFY(s.ui.click(QStringLiteral("signInSubmit")));
        QTRY_VERIFY(s.signedIn());
    }

    // Walks welcome, sign-in, registration, sign-in, recovery, sign-in, welcome. Each view change
    // is awaited before the next click, since the next control belongs to the new view.
    void viewsAndBack()
    {
        Screen s;
        QVERIFY(s.ui.load(kAuth));
        QVERIFY(s.ui.click(QStringLiteral("signInButton")));
        QTRY_VERIFY(s.shows(QStringLiteral("loginForm")));
        QVERIFY(s.ui.click(QStringLiteral("signUpLink")));
        QTRY_VERIFY(s.shows(QStringLiteral("registerForm")));
        QVERIFY(s.ui.click(QStringLiteral("backButton")));
        QTRY_VERIFY(s.shows(QStringLiteral("loginForm")));
        QVERIFY(s.ui.click(QStringLiteral("forgotPasswordLink")));
        QTRY_VERIFY(s.shows(QStringLiteral("forgotPasswordForm")));
        QVERIFY(s.ui.click(QStringLiteral("backButton")));
        QTRY_VERIFY(s.shows(QStringLiteral("loginForm")));
        // Back from the sign-in form leads to the welcome view, not to the registration or
        // recovery form visited just before.
        QVERIFY(s.ui.click(QStringLiteral("backButton")));
        QTRY_VERIFY(s.shows(QStringLiteral("welcomeView")));
    }

    // Covers the whole form in the order a user fills it in: identifier, code, both passwords,
    // then the agreement, whose absence must stop the first submit.
    void registrationThroughTheWindow()
    {
        Screen s;
        const QString mail = QStringLiteral("window.user@example.test");
        QVERIFY(s.ui.load(kAuth));
        QVERIFY(s.ui.click(QStringLiteral("signInButton")));
        QTRY_VERIFY(s.shows(QStringLiteral("loginForm")));
        QVERIFY(s.ui.click(QStringLiteral("signUpLink")));
        QTRY_VERIFY(s.shows(QStringLiteral("registerForm")));

        // The same item is used again after the code was sent, so it has to survive the change of
        // its label from an action to a countdown.
        QQuickItem* send = s.ui.find(QStringLiteral("sendCodeButton"));
        QVERIFY(!send->isEnabled());
        QVERIFY(s.ui.type(QStringLiteral("identifierField"), mail));
        QVERIFY(s.shows(QStringLiteral("identifierValidHint")));
        QVERIFY(s.ui.click(QStringLiteral("sendCodeButton")));
        QTRY_VERIFY(s.shows(QStringLiteral("codeInput")));
        QCOMPARE(send->property("label").toString(), QStringLiteral("60s"));
        // The harness clock is moved by hand: 1000 ms take the label from 60s to 59s without a
        // real wait.
        s.ui.clock().advance(1000);
        QCOMPARE(send->property("label").toString(), QStringLiteral("59s"));
        // The identifier is locked while the code runs; the send-code
        // button inside its field keeps its own state.
        QVERIFY(!s.ui.find(QStringLiteral("identifierField"))->property("editable").toBool());

        // The code is read from the service's data, as no message is delivered. If none was
        // issued, empty text is typed and the registration can't succeed.
        QVERIFY(s.ui.type(QStringLiteral("codeInput"), s.service.world().issuedCode(mail).value_or(QString())));
        QVERIFY(s.ui.type(QStringLiteral("passwordField"), QStringLiteral("window pass 1")));
        QVERIFY(s.ui.type(QStringLiteral("confirmationField"), QStringLiteral("window pass 1")));
        // All fields are filled by now, so the missing agreement is the only thing left for the
        // form to report.
        QVERIFY(s.ui.click(QStringLiteral("signUpSubmit")));
        QVERIFY(s.shows(QStringLiteral("agreementError")));
        // The text beside the checkbox works as part of it: one click ticks the box and takes the
        // error away.
        QVERIFY(s.ui.click(QStringLiteral("agreeText")));
        QVERIFY(!s.shows(QStringLiteral("agreementError")));
        QVERIFY(s.ui.find(QStringLiteral("agreementCheckbox"))->property("value").toBool());
        QVERIFY(s.ui.click(QStringLiteral("signUpSubmit")));
        QTRY_VERIFY(s.toasts.contains(QStringLiteral("Account created")));
        // A new account doesn't sign the user in; that remains a separate step.
        QVERIFY(!s.signedIn());
    }

    // Follows the steps for identifier, code, new password and success, then returns to the
    // sign-in form. The step called emailStep takes a phone number as well.
    void recoveryThroughTheWindow()
    {
        Screen s;
        QVERIFY(s.ui.load(kAuth));
        QVERIFY(s.ui.click(QStringLiteral("signInButton")));
        QTRY_VERIFY(s.shows(QStringLiteral("loginForm")));
        QVERIFY(s.ui.click(QStringLiteral("forgotPasswordLink")));
        QTRY_VERIFY(s.shows(QStringLiteral("emailStep")));
        QVERIFY(s.ui.type(QStringLiteral("identifierField"), QStringLiteral("15500000000")));
        QVERIFY(s.ui.click(QStringLiteral("sendCodeButton")));
        QTRY_VERIFY(s.shows(QStringLiteral("verificationStep")));
        QTRY_VERIFY(s.ui.find(QStringLiteral("codeSentNotice"))->property("text").toString().contains(QStringLiteral("15500000000")));
        QVERIFY(s.shows(QStringLiteral("resendCountdown")));
        // With no code typed yet the step can't be completed; the click further down works because
        // a code has been entered by then.
        QVERIFY(!s.ui.find(QStringLiteral("verifyButton"))->isEnabled());
        QVERIFY(s.ui.type(QStringLiteral("codeInput"), s.service.world().issuedCode(QStringLiteral("15500000000")).value_or(QString())));
        QVERIFY(s.ui.click(QStringLiteral("verifyButton")));
        QTRY_VERIFY(s.shows(QStringLiteral("newPasswordStep")));
        QVERIFY(s.ui.type(QStringLiteral("newPasswordField"), QStringLiteral("after reset 1")));
        QVERIFY(s.ui.click(QStringLiteral("resetButton")));
        // An empty confirmation is reported as a missing password here, not as a mismatch with
        // "after reset 1".
        QCOMPARE(s.errorUnder(QStringLiteral("confirmationField")), QStringLiteral("Enter your password"));
        QVERIFY(s.focused(QStringLiteral("confirmationField")));
        QVERIFY(s.ui.type(QStringLiteral("confirmationField"), QStringLiteral("after reset 1")));
        QVERIFY(s.ui.click(QStringLiteral("resetButton")));
        QTRY_VERIFY(s.shows(QStringLiteral("successStep")));
        QVERIFY(s.toasts.contains(QStringLiteral("Password changed successfully")));
        QVERIFY(s.ui.click(QStringLiteral("backToLogin")));
        QTRY_VERIFY(s.shows(QStringLiteral("loginForm")));
        QVERIFY(!s.signedIn());
    }

    void bindThroughTheWindow()
    {
        Screen s;
        // The guest is written straight into the service's accounts. Its contacts are missing in
        // two ways, null for the e-mail and empty text for the phone.
        s.service.world().data()["accounts"].push_back(
            nlohmann::ordered_json{{"uid", "90077"}, {"email", nullptr}, {"tel", ""}, {"is_guest", true}, {"info", nlohmann::ordered_json::array()}});
        s.signInAs(QStringLiteral("90077"));
        // Storing a token says nothing about the kind of account, so the client's user record is
        // set by hand to make the page see a guest from the start.
        UserInfo guest = UserInfo::placeholder(QStringLiteral("90077"));
        guest.isGuest = true;
        s.ui.container().read(currentUserInfoProvider)->updateUserInfo(guest);
        QVERIFY(s.ui.load(kBind));
        QVERIFY(s.shows(QStringLiteral("bindStatusCard")));
        // An unbound contact says so once, in its pill.
        QCOMPARE(s.textsIn(QStringLiteral("emailStatus")).count(QStringLiteral("Unbound")), 1);
        QVERIFY(!s.ui.find(QStringLiteral("bindSubmit"))->isEnabled());
        // Five digits are neither an e-mail address nor a full phone number, so sending a code
        // must stay unavailable.
        QVERIFY(s.ui.type(QStringLiteral("identifierField"), QStringLiteral("12345")));
        QVERIFY(!s.ui.find(QStringLiteral("sendCodeButton"))->property("available").toBool());
        s.ui.find(QStringLiteral("identifierField"))->setProperty("text", QString());
        QVERIFY(s.ui.type(QStringLiteral("identifierField"), QStringLiteral("window.guest@example.test")));
        QVERIFY(s.ui.click(QStringLiteral("sendCodeButton")));
        QTRY_VERIFY(s.shows(QStringLiteral("codeInput")));
        QVERIFY(s.ui.type(QStringLiteral("codeInput"), s.service.world().issuedCode(QStringLiteral("window.guest@example.test")).value_or(QString())));
        QVERIFY(s.ui.type(QStringLiteral("passwordField"), QStringLiteral("bound pass 1")));
        // The passwords differ in their last character only, and both are long enough, which
        // leaves the mismatch as the one error.
        QVERIFY(s.ui.type(QStringLiteral("confirmationField"), QStringLiteral("bound pass 2")));
        QVERIFY(s.ui.click(QStringLiteral("bindSubmit")));
        QCOMPARE(s.errorUnder(QStringLiteral("confirmationField")), QStringLiteral("Passwords do not match"));
        QVERIFY(s.focused(QStringLiteral("confirmationField")));
        s.ui.find(QStringLiteral("confirmationField"))->setProperty("text", QString());
        QVERIFY(s.ui.type(QStringLiteral("confirmationField"), QStringLiteral("bound pass 1")));
        // Opened as the only page: it gives way to the profile.
        QCOMPARE(s.router()->depth(), 1);
        QVERIFY(s.ui.click(QStringLiteral("bindSubmit")));
        QTRY_COMPARE(s.router()->location(), QStringLiteral("/profile"));
        QVERIFY(s.toasts.contains(QStringLiteral("Bind successful")));
        // The page is still loaded although the route has moved on, so its card can show that the
        // bound address reached the client's user record.
        QTRY_COMPARE(s.ui.find(QStringLiteral("emailStatus"))->property("value").toString(), QStringLiteral("window.guest@example.test"));
    }

    // Two pages share one Screen: the reset page is checked signed out, then the change page
    // signed in.
    void passwordPages()
    {
        Screen s;
        QVERIFY(s.ui.load(kReset));
        QVERIFY(s.ui.click(QStringLiteral("resetSubmit")));
        QCOMPARE(s.errorUnder(QStringLiteral("identifierField")), QStringLiteral("Enter your email or phone number"));
        QCOMPARE(s.errorUnder(QStringLiteral("codeField")), QStringLiteral("Enter the verification code"));
        QVERIFY(s.focused(QStringLiteral("identifierField")));

        s.signInAs(QStringLiteral("1001"));
        // Signing in moves the route to "/". The pushes wait for that, so they build on a settled
        // location.
        QTRY_COMPARE(s.router()->location(), QStringLiteral("/"));
        s.router()->push(QStringLiteral("/profile"));
        // With the profile below it in the stack, the page has somewhere to return to; after the
        // change the route must be "/profile" again.
        s.router()->push(QStringLiteral("/change-password"));
        QVERIFY(s.ui.load(kChange));
        QVERIFY(!s.shows(QStringLiteral("guestHint")));
        QVERIFY(s.ui.type(QStringLiteral("currentField"), QStringLiteral("secret-1")));
        QVERIFY(s.ui.type(QStringLiteral("newPasswordField"), QStringLiteral("changed 123")));
        QVERIFY(s.ui.type(QStringLiteral("confirmationField"), QStringLiteral("changed 123")));
        QVERIFY(s.ui.click(QStringLiteral("offlineToggle")));
        QVERIFY(s.ui.find(QStringLiteral("offlineToggle"))->property("value").toBool());
        QVERIFY(s.ui.click(QStringLiteral("changeSubmit")));
        QTRY_COMPARE(s.router()->location(), QStringLiteral("/profile"));
        QVERIFY(s.toasts.contains(QStringLiteral("Password updated")));
        // The change must be the last request the service saw. A missing key would give -1, which
        // can't be mistaken for either setting of the toggle.
        QCOMPARE(nlohmann::ordered_json::parse(s.service.requests().last().body.toStdString()).value("offline", -1), 1);
    }
};

QTEST_MAIN(TstPagesUi)
#include "tst_pages_ui.moc"
