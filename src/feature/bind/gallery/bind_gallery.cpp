// Gallery entries of the guest binding page: empty, filled with a code sent,
// binding, with its errors, and for an account already bound to a phone.

#include "core/account/current_user_info.h"
#include "feature/auth/gallery/signin_gallery_world.h"
#include "feature/bind/bind_auth_view_model.h"

namespace {

using namespace qel;
using namespace qel::gallery::signin;
using qel::gallery::Scene;

const QString kPage = QStringLiteral("qrc:/qt/qml/Qel/Bind/BindAuthPage.qml");
const QString kMail = QStringLiteral("bound.guest@example.test");

// A guest of the world, signed in, with its account loaded.
void guestSignedIn(Scene& s)
{
    World* world = setUp(s);
    auto& accounts = world->service.world().data()["accounts"];
    nlohmann::ordered_json guest = world->service.world().data()["guest_template"];
    guest["uid"] = "90042";
    accounts.push_back(guest);
    signInAs(s, world, QStringLiteral("90042"));
    UserInfo info = UserInfo::placeholder(QStringLiteral("90042"));
    info.isGuest = true;
    s.container.read(currentUserInfoProvider)->updateUserInfo(info);
}

void fill(Scene& s, BindAuthViewModel* page)
{
    page->setIdentifier(kMail);
    page->sendCode();
    waitUntil([&] { return page->codeSent(); });
    s.clock.advance(20000);
    page->setCode(worldOf(s)->service.world().issuedCode(kMail).value_or(QString()));
    page->setPassword(QStringLiteral("bound pass 1"));
    page->setConfirmation(QStringLiteral("bound pass 1"));
}

const bool empty = qel::gallery::add({
    .name = "bind-empty",
    .source = kPage,
    .fixture = guestSignedIn,
});

const bool filled = qel::gallery::add({
    .name = "bind-filled",
    .source = kPage,
    .height = 1180,  // the whole form, down to its last button
    .fixture = guestSignedIn,
    .ready = [](Scene& s) { fill(s, find<BindAuthViewModel>(s)); },
});

const bool busy = qel::gallery::add({
    .name = "bind-busy",
    .source = kPage,
    .height = 1180,  // the whole form, down to its last button
    .fixture = guestSignedIn,
    .ready = [](Scene& s) {
        endHeldWithScene(s);
        auto* page = find<BindAuthViewModel>(s);
        fill(s, page);
        holdNext(worldOf(s), QStringLiteral("/api/yk_bind"));
        page->submit();
    },
});

const bool error = qel::gallery::add({
    .name = "bind-error",
    .source = kPage,
    .height = 1180,  // the whole form, down to its last button
    .fixture = guestSignedIn,
    .ready = [](Scene& s) {
        auto* page = find<BindAuthViewModel>(s);
        page->setIdentifier(QStringLiteral("15512345678"));
        page->sendCode();
        waitUntil([&] { return page->codeSent(); });
        page->setPassword(QStringLiteral("short"));
        page->setConfirmation(QStringLiteral("Short"));
        page->submit();
    },
});

const bool boundPhone = qel::gallery::add({
    .name = "bind-phone-bound",
    .source = kPage,
    .fixture = [](Scene& s) {
        World* world = setUp(s);
        signInAs(s, world, QStringLiteral("1002"));
        UserInfo info = UserInfo::placeholder(QStringLiteral("1002"));
        info.phone = QStringLiteral("15500000000");
        s.container.read(currentUserInfoProvider)->updateUserInfo(info);
    },
});

}  // namespace
