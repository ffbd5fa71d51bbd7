// Gallery entries of the account page: a member with an e-mail address and
// two devices, a guest (the binding row), a lifetime member by phone, the
// device figures that failed, and the sign-out sheet.

#include "core/account/current_user_info.h"
#include "feature/auth/gallery/signin_gallery_world.h"
#include "feature/profile/profile_view_model.h"

#include <QMetaObject>

namespace {

using namespace qel;
using namespace qel::gallery::signin;
using qel::gallery::Scene;
using Json = nlohmann::ordered_json;

// Shared by the five entries, which differ in the account and service data they set up and in what
// they do once the page is loaded.
const QString kProfile = QStringLiteral("qrc:/qt/qml/Qel/Profile/ProfilePage.qml");

World* signedIn(Scene& s, const QString& uid)
{
    // The device list is written into the test service before signing in, so the sign-in and the
    // later fetches work on the same data. An unknown uid matches no account and changes nothing
    // here.
    World* world = setUp(s);
    for (auto& a : world->service.world().data()["accounts"])
        if (a["uid"] == uid.toStdString())
            a["devices"] = Json::array({Json{{"id", 3101}, {"device_name", "Office laptop"}, {"platform", "windows"},
                                             {"last_seen_at", "2026-12-14T08:30:00Z"}, {"key", "laptop"}}});
    signInAs(s, world, uid);
    return world;
}

// The account and the figures as the page's pull-down fetches them.
void refreshed(Scene& s)
{
    auto* page = find<ProfileViewModel>(s);
    page->refresh();
    // The account and the device figures are fetched separately, so both must have settled. The
    // refreshing flag covers the account; the subtitle leaves "…" when the figures arrive or when
    // their fetch fails, so the failure entry gets through here too.
    waitUntil([&] { return !page->refreshing() && page->devicesSubtitle() != QStringLiteral("…"); });
}

// This constant and the ones below exist for their initializers, which register the entries when
// the program loads.
const bool member = qel::gallery::add({
    .name = "profile-member",
    .source = kProfile,
    .fixture = [](Scene& s) { signedIn(s, QStringLiteral("1001")); },
    .ready = refreshed,
});

const bool guest = qel::gallery::add({
    .name = "profile-guest",
    .source = kProfile,
    .fixture = [](Scene& s) {
        World* world = setUp(s);
        // A copy of the template, so the new uid does not alter the template itself. It joins the
        // accounts before the sign-in, which needs to find it.
        Json guest = world->service.world().data()["guest_template"];
        guest["uid"] = "90042";
        world->service.world().data()["accounts"].push_back(guest);
        signInAs(s, world, QStringLiteral("90042"));
    },
    .ready = refreshed,
});

const bool lifetime = qel::gallery::add({
    .name = "profile-lifetime",
    .source = kProfile,
    .fixture = [](Scene& s) {
        World* world = signedIn(s, QStringLiteral("1002"));
        // The membership is rewritten after the sign-in, so the page gets it from the account
        // fetch in refreshed(). The lifetime flag is set and the expiry is 0.
        for (auto& a : world->service.world().data()["accounts"])
            if (a["uid"] == "1002")
                a["info"] = Json::parse(R"([{"vip_group": 200, "vip_level": "Diamond", "is_active": 1, "is_forever": 1, "expire_at": 0}])");
    },
    .ready = refreshed,
});

const bool devicesFailed = qel::gallery::add({
    .name = "profile-devices-failed",
    .source = kProfile,
    .fixture = [](Scene& s) {
        World* world = signedIn(s, QStringLiteral("1001"));
        // Makes the device request answer with an error while the account request keeps working,
        // so the page shows a normal account above a failed device row. It is set after the
        // sign-in, which therefore runs without it.
        service::ServiceSwitch sw;
        sw.businessCode = 1001;
        sw.message = QStringLiteral("unavailable");
        world->service.setSwitch(QStringLiteral("/api/device_rule"), sw);
    },
    .ready = refreshed,
});

const bool signOutSheet = qel::gallery::add({
    .name = "profile-sign-out-sheet",
    .source = kProfile,
    .fixture = [](Scene& s) { signedIn(s, QStringLiteral("1001")); },
    .ready = [](Scene& s) {
        // The page is filled first, so the sheet opens over settled content.
        refreshed(s);
        // The sheet is a QML object found by its object name, and open is called by name through
        // the meta-object system.
        if (auto* sheet = s.root->findChild<QObject*>(QStringLiteral("signOutSheet")))
            QMetaObject::invokeMethod(sheet, "open");
        // Lets the opening animation finish, so the entry is ready with the sheet at rest.
        letTransitionsEnd();
    },
});

}  // namespace
