// The in-app web page: an agreement text from the service shown in its
// wrapped document, a page still loading (the progress line under the
// header), and a page that did not load within its time limit.

#include "core/ui/gallery/gallery.h"
#include "core/web_page/gallery/web_gallery.h"

namespace {

using namespace qel;
using namespace qel::gallery;

const QString kPage = QStringLiteral("qrc:/qt/qml/Qel/WebPage/QelWebPage.qml");

const QString kTerms = QStringLiteral(
    "<h2>Terms of Service</h2>"
    "<p>These terms govern your use of the service. By connecting you agree to use it lawfully and not to "
    "disturb other users or the network.</p>"
    "<h3>1. Your account</h3><p>Keep your sign-in details to yourself. One membership covers the number of "
    "devices shown on your profile.</p>"
    "<h3>2. Payments</h3><p>Plans renew only when you buy them again. See the <a href='#'>refund rules</a> for "
    "details.</p>");

// The entries register themselves while this file's constants are initialised, which runs from top
// to bottom, so kPage and kTerms must stay above the entries that copy them.
const bool agreement = add({
    .name = "web-page",
    .source = kPage,
    .properties = {{QStringLiteral("title"), QStringLiteral("Terms of Service")}, {QStringLiteral("html"), kTerms}},
    .ready =
        [](Scene& s) {
            QObject* model = s.root->findChild<QObject*>(QStringLiteral("webPageModel"));
            QObject* view = s.root->findChild<QObject*>(QStringLiteral("webPageView"));
            // A missing model keeps the condition false, so the wait runs its full 30 s and the
            // scene then carries on, since the result is not checked.
            spinUntil([&] { return model && !model->property("loading").toBool(); });
            // The model can finish before the document does, so the document is asked as well. A
            // view that gives no answer yields an empty text, which counts as not complete.
            spinUntil([&] { return evaluateIn(view, QStringLiteral("document.readyState")) == u"complete"; });
            awaitFrames(s.root);
        },
});

const bool loading = add({
    .name = "web-page-loading",
    .source = QStringLiteral("qrc:/gallery/core/web_page/WebPageScene.qml"),
    .properties = {{QStringLiteral("title"), QStringLiteral("Service notice")}},
    .ready =
        [](Scene& s) {
            WebGalleryWorld& world = webGalleryWorld();
            // The hold has to be in place before the url is set, or the service could answer the
            // request and the loading state would be gone.
            service::ServiceSwitch hold;
            hold.hold = true;
            world.service.setSwitch(QStringLiteral("/pages/notice"), hold);
            // The service is shared by the entries of a run, so the wait compares with the count
            // taken before this request instead of with zero: starting from 1, it ends at 2.
            const int held = world.service.heldCount();
            s.root->setProperty("url", world.service.baseUrl() + QStringLiteral("/pages/notice"));
            spinUntil([&] { return world.service.heldCount() > held; });
            awaitFrames(s.root);
            // The switch sits on the shared service and would otherwise still apply to entries
            // shown later. It goes last so that the frames are presented while the page is still
            // held.
            world.service.clearSwitches();
        },
});

const bool timeout = add({
    .name = "web-page-timeout",
    .source = QStringLiteral("qrc:/gallery/core/web_page/WebPageScene.qml"),
    .properties = {{QStringLiteral("title"), QStringLiteral("Service notice")}},
    .ready =
        [](Scene& s) {
            WebGalleryWorld& world = webGalleryWorld();
            service::ServiceSwitch hold;
            hold.hold = true;
            world.service.setSwitch(QStringLiteral("/pages/notice"), hold);
            const int held = world.service.heldCount();
            s.root->setProperty("url", world.service.baseUrl() + QStringLiteral("/pages/notice"));
            spinUntil([&] { return world.service.heldCount() > held; });
            // Moves the scene's clock forward in one step instead of waiting in real time. It
            // follows the held request so that the page is already loading when the time passes.
            s.clock.advance(45'000);
            awaitFrames(s.root);
            world.service.clearSwitches();
        },
});

}  // namespace
