// Gallery entries of the sign-in screen: the welcome view, and each form
// empty, filled, busy and with its errors; the recovery flow in each step.

#include "feature/auth/auth_page_view_model.h"
#include "feature/auth/forgot_password_view_model.h"
#include "feature/auth/gallery/signin_gallery_world.h"
#include "feature/auth/login_form_view_model.h"
#include "feature/auth/register_form_view_model.h"

namespace {

using namespace qel;
using namespace qel::gallery::signin;
using qel::gallery::Scene;

// Must stay above the scenes: constants of one source file are initialised in the order they are
// written, and the add calls below read kPage during that initialisation.
const QString kPage = QStringLiteral("qrc:/qt/qml/Qel/Auth/AuthPage.qml");
const QString kNewUser = QStringLiteral("new.user@example.test");

// The page on one of its views.
void show(Scene& s, const char* view)
{
    // The login view is a stop on the way: signIn runs for all views but the welcome one, and
    // register and forgotPassword go on from there.
    auto* page = find<AuthPageViewModel>(s);
    if (QByteArray(view) != "welcome")
        page->signIn();
    if (QByteArray(view) == "register")
        page->signUp();
    else if (QByteArray(view) == "forgotPassword")
        page->forgotPassword();
    // Forms are found by object name, so "login" waits for "loginForm". For the welcome view the
    // condition holds at once.
    waitUntil([&] { return s.root->findChild<QObject*>(QString::fromLatin1(view) + QStringLiteral("Form")) != nullptr ||
                           QByteArray(view) == "welcome"; });
}

// Waits until the form exists, as the page may create it only after the view has changed. The
// search assigns f on each try, so the last result is returned, which is null if the wait runs
// out.
template <class Form>
Form* form(Scene& s)
{
    Form* f = nullptr;
    waitUntil([&] { return (f = find<Form>(s)) != nullptr; });
    return f;
}

// Only types; submitting is left to the scene, so the filled and the busy picture can share this.
void fillLogin(LoginFormViewModel* f)
{
    f->setIdentifier(QStringLiteral("alice@example.test"));
    f->setPassword(QStringLiteral("secret-1"));
}

// A registration with its code sent and everything typed in.
void fillRegistration(Scene& s, World* world, RegisterFormViewModel* f)
{
    f->setIdentifier(kNewUser);
    f->sendCode();
    // The code can be looked up only once the service has issued it, so the send has to finish
    // before the lines below.
    waitUntil([&] { return f->codeSent(); });
    // Moves the scene's own clock by a fixed amount instead of letting wall time pass.
    s.clock.advance(15000);
    f->setCode(world->service.world().issuedCode(kNewUser).value_or(QString()));
    f->setPassword(QStringLiteral("a new secret"));
    f->setConfirmation(QStringLiteral("a new secret"));
    f->setAgreed(true);
}

// Step 0 only types the address, step 1 also sends the code, and a higher step goes on to the new
// password. The final step is not reached from here.
void toRecoveryStep(Scene& s, ForgotPasswordViewModel* f, int step)
{
    f->setIdentifier(QStringLiteral("alice@example.test"));
    if (step == 0)
        return;
    f->sendCode();
    // The step changes in the callback of the request. Without this wait verifyCode would still
    // find the first step and return.
    waitUntil([&] { return f->step() == 1; });
    s.clock.advance(18000);
    if (step == 1)
        return letTransitionsEnd();
    // An arbitrary code is enough, because verifyCode takes whatever is not empty. A scene whose
    // reset has to succeed needs the issued code instead.
    f->setCode(QStringLiteral("482913"));
    f->verifyCode();
    letTransitionsEnd();
}

// The bool exists for its initialiser, which registers the scene when the program starts. The
// fixture prepares the service and the container, and ready then acts on the loaded page.
const bool welcome = qel::gallery::add({
    .name = "auth-welcome",
    .source = kPage,
    .fixture = [](Scene& s) { setUp(s); },
});

const bool welcomeBusy = qel::gallery::add({
    .name = "auth-welcome-busy",
    .source = kPage,
    .fixture = [](Scene& s) { holdNext(setUp(s), QStringLiteral("/api/yk_login")); },
    .ready = [](Scene& s) {
        // Connects to the root object's destroyed signal, so it belongs in ready, where the page
        // exists.
        endHeldWithScene(s);
        find<AuthPageViewModel>(s)->continueAsGuest();
    },
});

const bool loginEmpty = qel::gallery::add({
    .name = "auth-login-empty",
    .source = kPage,
    .fixture = [](Scene& s) { setUp(s); },
    .ready = [](Scene& s) { show(s, "login"); },
});

const bool loginFilled = qel::gallery::add({
    .name = "auth-login-filled",
    .source = kPage,
    .fixture = [](Scene& s) { setUp(s); },
    .ready = [](Scene& s) {
        show(s, "login");
        fillLogin(form<LoginFormViewModel>(s));
    },
});

// The hold is placed before the page acts, so the answer to the submit below stays out and the
// form stays busy for the picture.
const bool loginBusy = qel::gallery::add({
    .name = "auth-login-busy",
    .source = kPage,
    .fixture = [](Scene& s) { holdNext(setUp(s), QStringLiteral("/api/login_pwd")); },
    .ready = [](Scene& s) {
        endHeldWithScene(s);
        show(s, "login");
        auto* f = form<LoginFormViewModel>(s);
        fillLogin(f);
        f->submit();
    },
});

const bool loginError = qel::gallery::add({
    .name = "auth-login-error",
    .source = kPage,
    .fixture = [](Scene& s) { setUp(s); },
    .ready = [](Scene& s) {
        show(s, "login");
        // Submits with nothing typed.
        form<LoginFormViewModel>(s)->submit();
    },
});

const bool registerEmpty = qel::gallery::add({
    .name = "auth-register-empty",
    .source = kPage,
    .fixture = [](Scene& s) { setUp(s); },
    .ready = [](Scene& s) { show(s, "register"); },
});

const bool registerFilled = qel::gallery::add({
    .name = "auth-register-filled",
    .source = kPage,
    .height = 1180,  // the whole form, down to its last button
    .fixture = [](Scene& s) { setUp(s); },
    .ready = [](Scene& s) {
        show(s, "register");
        fillRegistration(s, worldOf(s), form<RegisterFormViewModel>(s));
    },
});

const bool registerBusy = qel::gallery::add({
    .name = "auth-register-busy",
    .source = kPage,
    .height = 1180,  // the whole form, down to its last button
    .fixture = [](Scene& s) { setUp(s); },
    .ready = [](Scene& s) {
        endHeldWithScene(s);
        show(s, "register");
        World* world = worldOf(s);
        auto* f = form<RegisterFormViewModel>(s);
        fillRegistration(s, world, f);
        // Placed after the form is filled and right before the submit it is meant for, since a
        // hold covers just one answer.
        holdNext(world, QStringLiteral("/api/register_code"));
        f->submit();
    },
});

const bool registerError = qel::gallery::add({
    .name = "auth-register-error",
    .source = kPage,
    .height = 1180,  // the whole form, down to its last button
    .fixture = [](Scene& s) { setUp(s); },
    .ready = [](Scene& s) {
        show(s, "register");
        auto* f = form<RegisterFormViewModel>(s);
        // The confirmation differs from the password, and neither a code nor the agreement is
        // given, so one submit meets several problems together.
        f->setIdentifier(QStringLiteral("15500000001"));
        f->setPassword(QStringLiteral("short"));
        f->setConfirmation(QStringLiteral("shorter"));
        f->submit();
    },
});

const bool recoveryEmail = qel::gallery::add({
    .name = "auth-recovery-email",
    .source = kPage,
    .fixture = [](Scene& s) { setUp(s); },
    .ready = [](Scene& s) {
        show(s, "forgotPassword");
        // Step 0 leaves the address typed and no code requested.
        toRecoveryStep(s, form<ForgotPasswordViewModel>(s), 0);
    },
});

const bool recoveryBusy = qel::gallery::add({
    .name = "auth-recovery-busy",
    .source = kPage,
    .fixture = [](Scene& s) { holdNext(setUp(s), QStringLiteral("/api/send_code")); },
    .ready = [](Scene& s) {
        endHeldWithScene(s);
        show(s, "forgotPassword");
        auto* f = form<ForgotPasswordViewModel>(s);
        // Has to stop at step 0: going to step 1 would itself send the code and then wait for the
        // answer that is being held.
        toRecoveryStep(s, f, 0);
        f->sendCode();
    },
});

const bool recoveryError = qel::gallery::add({
    .name = "auth-recovery-error",
    .source = kPage,
    .fixture = [](Scene& s) { setUp(s); },
    .ready = [](Scene& s) {
        show(s, "forgotPassword");
        auto* f = form<ForgotPasswordViewModel>(s);
        // The scene depends on identifierPasses refusing "alice@"; sendCode then marks the field
        // and returns before any request, so nothing has to be held.
        f->setIdentifier(QStringLiteral("alice@"));
        f->sendCode();
    },
});

const bool recoveryCode = qel::gallery::add({
    .name = "auth-recovery-code",
    .source = kPage,
    .fixture = [](Scene& s) { setUp(s); },
    .ready = [](Scene& s) {
        show(s, "forgotPassword");
        auto* f = form<ForgotPasswordViewModel>(s);
        toRecoveryStep(s, f, 1);
        // A partly typed code, left unconfirmed so that the page stays on this step.
        f->setCode(QStringLiteral("4829"));
    },
});

const bool recoveryNewPassword = qel::gallery::add({
    .name = "auth-recovery-new-password-error",
    .source = kPage,
    .fixture = [](Scene& s) { setUp(s); },
    .ready = [](Scene& s) {
        show(s, "forgotPassword");
        auto* f = form<ForgotPasswordViewModel>(s);
        toRecoveryStep(s, f, 2);
        // The confirmation is left empty, so it gets an error of its own beside whatever the
        // password rule reports. resetPassword returns before calling the service, which is why
        // the made-up code from toRecoveryStep does no harm.
        f->setNewPassword(QStringLiteral("1234567"));
        f->resetPassword();
    },
});

const bool recoveryResetting = qel::gallery::add({
    .name = "auth-recovery-new-password-busy",
    .source = kPage,
    .fixture = [](Scene& s) { setUp(s); },
    .ready = [](Scene& s) {
        endHeldWithScene(s);
        show(s, "forgotPassword");
        auto* f = form<ForgotPasswordViewModel>(s);
        toRecoveryStep(s, f, 2);
        // The two texts must match and pass the password rule, or resetPassword would return
        // without the request that is to be held. The made-up code does not matter while the
        // answer is out.
        f->setNewPassword(QStringLiteral("brand new 8"));
        f->setConfirmation(QStringLiteral("brand new 8"));
        holdNext(worldOf(s), QStringLiteral("/api/forget_pwd"));
        f->resetPassword();
    },
});

const bool recoverySuccess = qel::gallery::add({
    .name = "auth-recovery-success",
    .source = kPage,
    .fixture = [](Scene& s) { setUp(s); },
    .ready = [](Scene& s) {
        show(s, "forgotPassword");
        auto* f = form<ForgotPasswordViewModel>(s);
        // Stops at step 1, because step 2 would enter the made-up code, and here the reset has to
        // be accepted by the service.
        toRecoveryStep(s, f, 1);
        const QString code = worldOf(s)->service.world().issuedCode(QStringLiteral("alice@example.test")).value_or(QString());
        f->setCode(code);
        f->verifyCode();
        f->setNewPassword(QStringLiteral("brand new 8"));
        f->setConfirmation(QStringLiteral("brand new 8"));
        f->resetPassword();
        // The last step is set only when the reset's answer arrives, so the picture has to wait
        // for it.
        waitUntil([&] { return f->step() == 3; });
        letTransitionsEnd();
    },
});

}  // namespace
