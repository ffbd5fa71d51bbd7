// Gallery entries of the password pages: reset by code and change with the
// current password, each empty, filled, busy and with its errors, and the
// change page of a guest.

#include "core/account/current_user_info.h"
#include "feature/auth/gallery/signin_gallery_world.h"
#include "feature/qel_pages/change_password_view_model.h"
#include "feature/qel_pages/password_reset_view_model.h"

namespace {

using namespace qel;
using namespace qel::gallery::signin;
using qel::gallery::Scene;

const QString kReset = QStringLiteral("qrc:/qt/qml/Qel/QelPages/PasswordResetPage.qml");
const QString kChange = QStringLiteral("qrc:/qt/qml/Qel/QelPages/ChangePasswordPage.qml");

// Signs in first and then puts a user record with the same id into the provider, so the session
// and the user info agree on who is there.
void member(Scene& s)
{
    World* world = setUp(s);
    signInAs(s, world, QStringLiteral("1001"));
    s.container.read(currentUserInfoProvider)->updateUserInfo(UserInfo::placeholder(QStringLiteral("1001")));
}

void fillReset(Scene& s, PasswordResetViewModel* page)
{
    // The steps depend on each other: the code is sent to the identifier set just before, and it
    // can be read from the service only once codeSent() is true. If none was issued, the field is
    // left empty.
    page->setIdentifier(QStringLiteral("alice@example.test"));
    page->sendCode();
    waitUntil([&] { return page->codeSent(); });
    // The scene's clock moves only by these calls here, 12 seconds now and 5 at the end, so the
    // finished page stands 17 seconds after the code was sent.
    s.clock.advance(12000);
    page->setCode(worldOf(s)->service.world().issuedCode(QStringLiteral("alice@example.test")).value_or(QString()));
    page->setPassword(QStringLiteral("brand new 8"));
    page->setConfirmation(QStringLiteral("brand new 8"));
    s.clock.advance(5000);  // the floating message has gone
}

// Fills the form without submitting it, so the filled entry and the busy one can share it. The
// password and its confirmation are the same text.
void fillChange(ChangePasswordViewModel* page)
{
    page->setCurrent(QStringLiteral("secret-1"));
    page->setPassword(QStringLiteral("newer secret"));
    page->setConfirmation(QStringLiteral("newer secret"));
    page->setOffline(true);
}

// setUp() without a sign-in: the reset page is shown to somebody who has no session.
const bool resetEmpty = qel::gallery::add({
    .name = "password-reset-empty",
    .source = kReset,
    .fixture = [](Scene& s) { setUp(s); },
});

const bool resetFilled = qel::gallery::add({
    .name = "password-reset-filled",
    .source = kReset,
    .fixture = [](Scene& s) { setUp(s); },
    .ready = [](Scene& s) { fillReset(s, find<PasswordResetViewModel>(s)); },
});

const bool resetBusy = qel::gallery::add({
    .name = "password-reset-busy",
    .source = kReset,
    .fixture = [](Scene& s) { setUp(s); },
    .ready = [](Scene& s) {
        endHeldWithScene(s);
        auto* page = find<PasswordResetViewModel>(s);
        fillReset(s, page);
        // The hold names the reset request alone and is set after fillReset(), whose code request
        // must be answered or its wait would not end. It has to be in place before reset() sends
        // anything.
        holdNext(worldOf(s), QStringLiteral("/api/forget_pwd"));
        page->reset();
    },
});

const bool resetError = qel::gallery::add({
    .name = "password-reset-error",
    .source = kReset,
    .fixture = [](Scene& s) { setUp(s); },
    .ready = [](Scene& s) {
        auto* page = find<PasswordResetViewModel>(s);
        // Seven characters, with the identifier, the code and the confirmation left empty, so
        // several fields are wrong at once.
        page->setPassword(QStringLiteral("1234567"));
        page->reset();
    },
});

const bool changeEmpty = qel::gallery::add({
    .name = "change-password-empty",
    .source = kChange,
    .fixture = member,
});

const bool changeFilled = qel::gallery::add({
    .name = "change-password-filled",
    .source = kChange,
    .fixture = member,
    .ready = [](Scene& s) { fillChange(find<ChangePasswordViewModel>(s)); },
});

const bool changeBusy = qel::gallery::add({
    .name = "change-password-busy",
    .source = kChange,
    .fixture = member,
    .ready = [](Scene& s) {
        endHeldWithScene(s);
        auto* page = find<ChangePasswordViewModel>(s);
        fillChange(page);
        // Set before submit(), which would otherwise get its answer and leave the busy state.
        holdNext(worldOf(s), QStringLiteral("/api/reset_pwd"));
        page->submit();
    },
});

const bool changeError = qel::gallery::add({
    .name = "change-password-error",
    .source = kChange,
    .fixture = member,
    .ready = [](Scene& s) {
        auto* page = find<ChangePasswordViewModel>(s);
        // The current password stays empty, the new one has seven characters and the confirmation
        // eight, so the two also differ.
        page->setPassword(QStringLiteral("1234567"));
        page->setConfirmation(QStringLiteral("12345678"));
        page->submit();
    },
});

const bool changeGuest = qel::gallery::add({
    .name = "change-password-guest",
    .source = kChange,
    .fixture = [](Scene& s) {
        // Written out instead of calling member(), which would publish a record without the guest
        // flag. The flag is set on the local record before updateUserInfo(), so the provider
        // receives this user as a guest from the start.
        World* world = setUp(s);
        signInAs(s, world, QStringLiteral("90042"));
        UserInfo info = UserInfo::placeholder(QStringLiteral("90042"));
        info.isGuest = true;
        s.container.read(currentUserInfoProvider)->updateUserInfo(info);
    },
});

}  // namespace
