// The activity page: loading an activity from the local service, the loaded
// invite activity showing the signed-in user, the failure view of an
// activity that needs a sign-in, and the web error view of an activity
// whose redirect address fails.

#include "core/ui/gallery/gallery.h"
#include "core/web_page/gallery/web_gallery.h"
#include "feature/activity_webview/activity_web_view_model.h"

namespace {

using namespace qel;
using namespace qel::gallery;

const QString kScene = QStringLiteral("qrc:/gallery/feature/activity_webview/ActivityScene.qml");

// Null until the scene has created its model, which is why open() waits for it.
ActivityWebViewModel* modelOf(Scene& s)
{
    return s.root->findChild<ActivityWebViewModel*>(QStringLiteral("activityModel"));
}

// Returns once the model can be found, so callers may use modelOf() without a null check.
void open(Scene& s, const ActivityArgs& args)
{
    s.root->setProperty("args", QVariant::fromValue(args));
    spinUntil([&] { return modelOf(s) != nullptr; });
}

// The constant exists so that its initialiser runs add() and registers the scene at start-up.
const bool loading = add({
    .name = "activity-loading",
    .source = kScene,
    .fixture = [](Scene& s) { connectToWebGalleryService(s.container, true); },
    .ready =
        [](Scene& s) {
            WebGalleryWorld& world = webGalleryWorld();
            service::ServiceSwitch hold;
            hold.hold = true;
            // The hold is set before the page opens, so the request cannot be answered before it
            // takes effect.
            world.service.setSwitch(QStringLiteral("/activity/invite"), hold);
            // Counted beforehand, so requests held earlier do not end the wait: with 2 already
            // held, it ends at 3.
            const int held = world.service.heldCount();
            open(s, ActivityArgs({.bizCode = "invite",
                                  .url = world.service.baseUrl() + QStringLiteral("/activity/invite"),
                                  .title = QStringLiteral("Invite Friends")}));
            spinUntil([&] { return world.service.heldCount() > held; });
            awaitFrames(s.root);
            // Released only after the frames are drawn, since an answer would let the page leave
            // its loading view. The switch would otherwise stay set on the service the other
            // scenes use too.
            world.service.clearSwitches();
        },
});

const bool loaded = add({
    .name = "activity-loaded",
    .source = kScene,
    .fixture = [](Scene& s) { connectToWebGalleryService(s.container, true); },
    .ready =
        [](Scene& s) {
            open(s, ActivityArgs({.bizCode = "invite",
                                  .url = webGalleryWorld().service.baseUrl() + QStringLiteral("/activity/invite"),
                                  .title = QStringLiteral("Invite Friends")}));
            ActivityWebViewModel* model = modelOf(s);
            QObject* view = s.root->findChild<QObject*>(QStringLiteral("activityWebView"));
            // Both are needed: the bridge acknowledgement and the end of loading are separate
            // states of the model.
            spinUntil([&] { return model->bridgeReady() && !model->loading(); });
            // A ready bridge does not prove that the page has filled in the user, so the document
            // itself is polled until it shows the id.
            spinUntil([&] { return evaluateIn(view, QStringLiteral("document.getElementById('uid').textContent")) == u"1001"; });
            awaitFrames(s.root);
        },
});

const bool failure = add({
    .name = "activity-failure",
    .source = kScene,
    .fixture = [](Scene& s) { connectToWebGalleryService(s.container, false); },
    .ready =
        [](Scene& s) {
            // The address passes the scheme and host checks, so the missing sign-in is what fails.
            // prepare() stops there, before an address is built, so the example host is never
            // loaded.
            open(s, ActivityArgs({.bizCode = "invite", .url = "https://activity.example/invite", .needLogin = true}));
            spinUntil([&] { return modelOf(s)->body() == ActivityWebViewModel::Body::Failure; });
            awaitFrames(s.root);
        },
});

const bool webError = add({
    .name = "activity-web-error",
    .source = kScene,
    .fixture = [](Scene& s) { connectToWebGalleryService(s.container, true); },
    .ready =
        [](Scene& s) {
            // This address passes preparation and fails only when its redirect is resolved, so the
            // wait is for WebError and not for Failure, the body of the scene above.
            open(s, ActivityArgs({.bizCode = "spring",
                                  .url = webGalleryWorld().service.baseUrl() +
                                         QStringLiteral("/api/redirect/activity/spring")}));
            spinUntil([&] { return modelOf(s)->body() == ActivityWebViewModel::Body::WebError; });
            awaitFrames(s.root);
        },
});

}  // namespace
