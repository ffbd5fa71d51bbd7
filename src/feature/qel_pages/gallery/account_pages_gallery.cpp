// Gallery entries of the devices page (a list with this device and another,
// an allowance in words, the first fetch, a failed fetch, no devices, the
// removal's confirmation) and of the account deletion page (empty, the
// word refused, deleting).

#include "feature/auth/gallery/signin_gallery_world.h"
#include "feature/qel_pages/delete_account_view_model.h"

#include <QMetaObject>

namespace {

using namespace qel;
using namespace qel::gallery::signin;
using qel::gallery::Scene;
using Json = nlohmann::ordered_json;

const QString kDevices = QStringLiteral("qrc:/qt/qml/Qel/QelPages/DevicesPage.qml");
const QString kDelete = QStringLiteral("qrc:/qt/qml/Qel/QelPages/DeleteAccountPage.qml");

// Alice signed in here and on a laptop last seen a while ago.
World* alice(Scene& s)
{
    World* world = setUp(s);
    // The device array is replaced whole, so this has to come before signInAs(): done later, it
    // would wipe out whatever the sign-in adds to the account's devices.
    for (auto& a : world->service.world().data()["accounts"])
        if (a["uid"] == "1001")
            a["devices"] = Json::array({Json{{"id", 3101}, {"device_name", "Office laptop"}, {"platform", "windows"},
                                             {"last_seen_at", "2026-12-14T08:30:00Z"}, {"key", "laptop"}}});
    signInAs(s, world, QStringLiteral("1001"));
    return world;
}

void answer(World* world, const QString& path, const Json& data, bool hold = false)
{
    // Wraps `data` in the service's envelope and sets it as the raw answer for `path`. It needs
    // the world that setUp() made, and it has to be called before the page sends the request.
    service::ServiceSwitch sw;
    sw.rawBody = service::OperatorService::envelope(0, {}, data, false);
    sw.hold = hold;
    world->service.setSwitch(path, sw);
}

void waitForRows(Scene& s)
{
    // The object name ends in the id of the laptop that alice() adds, so finding it means that the
    // fetched list has become rows. The root is tested first because it may not exist yet.
    waitUntil([&] { return s.root && s.root->findChild<QQuickItem*>(QStringLiteral("remove_3101")) != nullptr; });
}

// The bool only gives the call a place to run: the entry registers itself while the program's
// static objects are initialized.
const bool devicesList = qel::gallery::add({
    .name = "devices-list",
    .source = kDevices,
    .fixture = [](Scene& s) { alice(s); },
    .ready = waitForRows,
});

const bool devicesRuleText = qel::gallery::add({
    .name = "devices-rule-text",
    .source = kDevices,
    .fixture = [](Scene& s) {
        World* world = alice(s);
        // Only the rule's answer is replaced. The list still comes from the account's own data, so
        // waiting for the laptop's row works here too.
        answer(world, QStringLiteral("/api/device_rule"), Json{{"value", "Members sign in on up to five devices at once."}});
    },
    .ready = waitForRows,
});

const bool devicesLoading = qel::gallery::add({
    .name = "devices-loading",
    .source = kDevices,
    .fixture = [](Scene& s) { holdNext(alice(s), QStringLiteral("/api/device_list")); },
    .ready = [](Scene& s) { endHeldWithScene(s); },
});

const bool devicesFailed = qel::gallery::add({
    .name = "devices-failed",
    .source = kDevices,
    .fixture = [](Scene& s) {
        World* world = alice(s);
        service::ServiceSwitch sw;
        sw.businessCode = 1001;
        sw.message = QStringLiteral("unavailable");
        // The very first list request has to fail: the view model reports `failed` only while it
        // has no list, so a failure after a good fetch would show the old rows.
        world->service.setSwitch(QStringLiteral("/api/device_list"), sw);
    },
    .ready = [](Scene& s) {
        waitUntil([&] { return s.root && s.root->findChild<QQuickItem*>(QStringLiteral("devicesFailed"))->isVisible(); });
    },
});

const bool devicesEmpty = qel::gallery::add({
    .name = "devices-empty",
    .source = kDevices,
    .fixture = [](Scene& s) { answer(alice(s), QStringLiteral("/api/device_list"), Json::array()); },
    .ready = [](Scene& s) {
        waitUntil([&] { return s.root && s.root->findChild<QQuickItem*>(QStringLiteral("devicesEmpty"))->isVisible(); });
    },
});

const bool devicesRemove = qel::gallery::add({
    .name = "devices-remove-sheet",
    .source = kDevices,
    .fixture = [](Scene& s) { alice(s); },
    .ready = [](Scene& s) {
        // The rows come first, so the sheet opens over a finished list. confirmRemoval is called
        // by name on the page's root, with QVariant arguments because that is how untyped QML
        // function parameters appear to invokeMethod. It only asks the question, and the closing
        // wait lets the sheet finish moving.
        waitForRows(s);
        QMetaObject::invokeMethod(s.root, "confirmRemoval", Q_ARG(QVariant, QStringLiteral("3101")),
                                  Q_ARG(QVariant, QStringLiteral("Office laptop")));
        letTransitionsEnd();
    },
});

// Needs no `ready` step, since the page opens with an empty field. Signing in is enough, so the
// laptop from alice() is not set up.
const bool deleteEmpty = qel::gallery::add({
    .name = "delete-account-empty",
    .source = kDelete,
    .fixture = [](Scene& s) { signInAs(s, setUp(s), QStringLiteral("1001")); },
});

const bool deleteRefused = qel::gallery::add({
    .name = "delete-account-error",
    .source = kDelete,
    .fixture = [](Scene& s) { signInAs(s, setUp(s), QStringLiteral("1001")); },
    .ready = [](Scene& s) {
        auto* page = find<DeleteAccountViewModel>(s);
        // Lower case is refused because the word must match in case. The order matters: an edit
        // clears the error, so setting the text after submit() would remove what this entry shows.
        page->setConfirmation(QStringLiteral("delete"));
        page->submit();
    },
});

const bool deleteBusy = qel::gallery::add({
    .name = "delete-account-busy",
    .source = kDelete,
    .fixture = [](Scene& s) { signInAs(s, setUp(s), QStringLiteral("1001")); },
    .ready = [](Scene& s) {
        endHeldWithScene(s);
        // Set after the sign-in is over and before submit(), so that the deletion is the request
        // left waiting. The right word gets past the check, and busy stays true as long as no
        // answer comes.
        holdNext(worldOf(s), QStringLiteral("/api/revoke_account"));
        auto* page = find<DeleteAccountViewModel>(s);
        page->setConfirmation(QStringLiteral("DELETE"));
        page->submit();
    },
});

}  // namespace
