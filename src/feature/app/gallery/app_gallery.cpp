// The start dialogs (update offered and required, membership required, the
// first-use agreement) and the shell with its side rail.
#include "core/notices/notice_providers.h"
#include "core/router/app_router.h"
#include "core/ui/gallery/gallery.h"
#include "feature/app/app_notifier.h"

#include <QTest>

namespace {

using namespace qel;

// Replaces the notifier and the router for one scene. A fixture calls this before anything reads
// those providers, so the dialogs see the given state and no start-up task or version check runs.
void fixed(gallery::Scene& s, AppState state)
{
    s.container.overrideWith(appNotifierProvider, [state](Ref&) { return new AppNotifier(state); });
    s.container.overrideWith(appRouterProvider, [](Ref&) { return new AppRouter([] { return true; }); });
}

// The forced flag goes into both the dialog state and the service answer, so the two agree. The
// answer must be complete here because UpdateDialogModel copies it only once, when it binds.
AppState offered(bool forced)
{
    AppState state;
    state.updateDialogOpen = true;
    state.isUpdateForced = forced;
    VersionUpdateResponse update;
    update.needUpdate = true;
    update.forceUpdate = forced;
    update.latestVersion = QStringLiteral("2.4.0");
    update.downloadUrl = QStringLiteral("https://download.example.test/qel-2.4.0.dmg");
    // The blank line and the padding exercise UpdateDialogModel::noteLines, which turns this text
    // into two notes: "Faster connections on busy networks" and "Clearer server list".
    update.updateContent = QStringLiteral("Faster connections on busy networks\n\n  Clearer server list  ");
    state.versionUpdate = update;
    return state;
}

// Must stay above the registrations: namespace-scope objects in one source file are initialized
// from top to bottom, and the entries below copy this value while that runs.
const QString kDialogs = QStringLiteral("qrc:/gallery/feature/app/StartDialogScene.qml");

// The dialog opens once its page is in the window, and its shadow needs a
// frame of its own.
void opened(gallery::Scene&)
{
    QTest::qWait(300);
}

// The constant exists for its initializer, which registers the scene during static initialization.
const bool update = gallery::add({
    .name = "dialog-update",
    .source = kDialogs,
    .properties = {{QStringLiteral("dialog"), QStringLiteral("update")}},
    .fixture = [](gallery::Scene& s) { fixed(s, offered(false)); },
    .ready = opened,
});

const bool updateForced = gallery::add({
    .name = "dialog-update-forced",
    .source = kDialogs,
    .properties = {{QStringLiteral("dialog"), QStringLiteral("update")}},
    .fixture = [](gallery::Scene& s) { fixed(s, offered(true)); },
    .ready = opened,
});

const bool vipRequired = gallery::add({
    .name = "dialog-vip-required",
    .source = kDialogs,
    .properties = {{QStringLiteral("dialog"), QStringLiteral("vip")}},
    .fixture = [](gallery::Scene& s) {
        AppState state;
        state.vipRequiredDialogOpen = true;
        fixed(s, state);
    },
    .ready = opened,
});

const bool firstUse = gallery::add({
    .name = "dialog-first-use",
    .source = kDialogs,
    .properties = {{QStringLiteral("dialog"), QStringLiteral("firstUse")}},
    .fixture = [](gallery::Scene& s) {
        AppState state;
        state.firstUseOpen = true;
        fixed(s, state);
    },
    .ready = opened,
});

const bool shell = gallery::add({
    .name = "shell-rail",
    .source = QStringLiteral("qrc:/gallery/feature/app/ShellScene.qml"),
    .fixture = [](gallery::Scene& s) {
        fixed(s, AppState{});
        s.container.overrideWith(bulletinUnreadCountProvider, [](Ref&) {
            auto* unread = new UnreadCountHolder();
            // The count must be a Data value, since NavRailModel takes a loading or failed one as
            // 0. With 2 the dot shows.
            unread->setState(AsyncValue<qint64>::data(2));
            return unread;
        });
        // Comes after fixed(), so the router that moves is the scene's own.
        s.container.read(appRouterProvider)->go(QStringLiteral("/history"));
    },
});

}  // namespace
