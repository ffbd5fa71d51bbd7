// Gallery entries of the rewards page over the local service: before the
// day's check-in (the free membership on offer, a draw running, no wins
// yet), after it (the free membership claimed, the draw spent, wins
// listed), the reward dialog of a check-in, a lost draw, the first load and
// statuses that failed to load.

#include "feature/auth/gallery/signin_gallery_world.h"
#include "feature/rewards/rewards_view_model.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {

using namespace qel;
using namespace qel::gallery::signin;
using qel::gallery::Scene;
using Json = nlohmann::ordered_json;

// Has to stay above the entries: objects at namespace scope are initialized in the order they
// stand in a file, and the entries read this path while being initialized.
const QString kPage = QStringLiteral("qrc:/qt/qml/Qel/Rewards/RewardsPage.qml");
// 2026-03-05 09:30 UTC, the service's clock in every scene.
constexpr qint64 kNowMs = 1772703000000;

// The common start of the scenes: account 1001 signed in, the free membership available and the
// time fixed. Scenes that need another state change the returned world afterwards.
World* alice(Scene& s)
{
    World* world = setUp(s);
    // The clock and the reward day are set separately and have to name the same day. With both
    // fixed, dates and check-in states don't depend on when the gallery runs.
    world->service.world().setClock([] { return kNowMs; });
    world->service.world().setRewardDay(QDate(2026, 3, 5));
    world->service.world().data()["rewards"]["free_member"]["available"] = 1;
    signInAs(s, world, QStringLiteral("1001"));
    return world;
}

// Returns a reference into the service's data, so writing to it changes what the service holds. An
// unknown uid gives the first account.
Json& account(World* world, const char* uid)
{
    for (auto& a : world->service.world().data()["accounts"])
        if (a["uid"] == uid)
            return a;
    return world->service.world().data()["accounts"][0];
}

// Checked in today, free membership claimed, today's draw won, earlier wins.
World* aliceAfter(Scene& s)
{
    World* world = alice(s);
    Json& a = account(world, "1001");
    // The same day as the reward day set in alice(), which makes this check-in today's.
    a["checkin_day"] = "2026-03-05";
    a["today_checkin_bonus"] = 1;
    a["free_claimed"] = true;
    a["draws"] = Json{{"day", "2026-03-05"}, {"count", 1}, {"won", 60}};
    Json& records = world->service.world().data()["lottery_records"];
    // The clock counts milliseconds but the records hold seconds. The three wins lie 9 days, 2
    // days and 10 minutes (600 seconds) before it.
    const qint64 now = kNowMs / 1000;
    // The amounts cover each unit of the reward label: 1440 minutes read as days, 90 as minutes
    // and 60 as hours.
    records.push_back(Json{{"uid", "1001"}, {"title", "Spring draw"}, {"reward_minutes", 1440}, {"won_at", now - 9 * 86400}});
    // The empty title shows the fallback, the translated name of the draw.
    records.push_back(Json{{"uid", "1001"}, {"title", ""}, {"reward_minutes", 90}, {"won_at", now - 2 * 86400}});
    records.push_back(Json{{"uid", "1001"}, {"title", "Daily lucky draw"}, {"reward_minutes", 60}, {"won_at", now - 600}});
    return world;
}

RewardsViewModel* viewModel(Scene& s) { return find<RewardsViewModel>(s); }

// The statuses and the first history page are in.
bool settled(Scene& s)
{
    // The view model is looked up anew on every try, as the page may not have created it yet;
    // until then the scene counts as unsettled. A status that failed is no longer loading, so
    // failed scenes settle too.
    return waitUntil([&] {
        RewardsViewModel* vm = viewModel(s);
        return vm && !vm->checkIn().value(QStringLiteral("loading")).toBool() &&
               !vm->freeMember().value(QStringLiteral("loading")).toBool() &&
               !vm->lottery().value(QStringLiteral("loading")).toBool() && !vm->recordsLoading();
    });
}

// An item of the window by name, popups included.
QQuickItem* itemNamed(QQuickItem* from, const QString& name)
{
    // Searches depth first and includes the starting item, so the first match in child order wins.
    // The null test also covers a window without a content item.
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem* child : from->childItems())
        if (QQuickItem* found = itemNamed(child, name))
            return found;
    return nullptr;
}

bool shown(Scene& s, const char* name)
{
    return waitUntil([&] {
        // The search starts at the window's content item, not the page's root, because popups are
        // not children of the page. The item has to be visible too, since a closed dialog may
        // already exist.
        QQuickItem* item = s.root && s.root->window() ? itemNamed(s.root->window()->contentItem(), QString::fromLatin1(name)) : nullptr;
        return item && item->isVisible();
    });
}

// The add() calls run while the program's static objects are initialized, and the bool only gives
// them a place to stand. The fixture prepares the service's data, and ready works on the loaded
// page.
const bool before = qel::gallery::add({
    .name = "rewards-before-checkin",
    .source = kPage,
    .fixture = [](Scene& s) { alice(s); },
    .ready = [](Scene& s) { settled(s); },
});

const bool after = qel::gallery::add({
    .name = "rewards-after-checkin",
    .source = kPage,
    .fixture = [](Scene& s) { aliceAfter(s); },
    .ready = [](Scene& s) { settled(s); },
});

const bool rewardDialog = qel::gallery::add({
    .name = "rewards-checkin-dialog",
    .source = kPage,
    .fixture = [](Scene& s) { alice(s); },
    .ready = [](Scene& s) {
        // The statuses have to be in first: doCheckIn() returns without acting while the check-in
        // card is still loading.
        settled(s);
        viewModel(s)->doCheckIn();
        // The dialog opens only after the check-in reply and the account refresh, so its button is
        // waited for.
        shown(s, "rewardDialogClose");
        letTransitionsEnd();
    },
});

// The outcome is set to 0 before the draw, which leads lotteryFlow into its lost branch and a
// dialog with other buttons than the reward dialog.
const bool drawLost = qel::gallery::add({
    .name = "rewards-draw-lost",
    .source = kPage,
    .fixture = [](Scene& s) { alice(s)->service.world().setDrawOutcome(0); },
    .ready = [](Scene& s) {
        settled(s);
        // Acts only when the loaded status allows a draw, hence the wait above.
        viewModel(s)->doLottery();
        shown(s, "dialogPrimary");
        letTransitionsEnd();
    },
});

// The hold is placed on the claim path alone, so the statuses still load and the draw can start.
// Its reply stays out, which keeps the lottery busy key set.
const bool drawRunning = qel::gallery::add({
    .name = "rewards-draw-busy",
    .source = kPage,
    .fixture = [](Scene& s) { holdNext(alice(s), QStringLiteral("/api/lottery_claim")); },
    .ready = [](Scene& s) {
        settled(s);
        viewModel(s)->doLottery();
        // No dialog is waited for here, because none opens while the claim is held.
        endHeldWithScene(s);
    },
});

const bool loading = qel::gallery::add({
    .name = "rewards-loading",
    .source = kPage,
    .fixture = [](Scene& s) {
        World* world = alice(s);
        service::ServiceSwitch held;
        held.hold = true;
        // Each path holds a single request, the first one the page sends.
        held.times = 1;
        // The page's four first requests: the three statuses and the first history page. Holding
        // just some of them would leave the others to finish loading.
        for (const char* path : {"/api/checkin_status", "/api/free_member_claim_status", "/api/lottery_info",
                                 "/api/lottery_records"})
            world->service.setSwitch(QString::fromLatin1(path), held);
    },
    .ready = [](Scene& s) { endHeldWithScene(s); },
});

// Refuses the same four requests with a message of the service's own. The three cards show that
// message, while the history only notes that it failed.
const bool failed = qel::gallery::add({
    .name = "rewards-failed",
    .source = kPage,
    .fixture = [](Scene& s) {
        World* world = alice(s);
        service::ServiceSwitch refused;
        refused.businessCode = 5002;
        refused.message = QStringLiteral("Rewards are resting for maintenance.");
        for (const char* path : {"/api/checkin_status", "/api/free_member_claim_status", "/api/lottery_info",
                                 "/api/lottery_records"})
            world->service.setSwitch(QString::fromLatin1(path), refused);
    },
    .ready = [](Scene& s) { settled(s); },
});

}  // namespace

namespace {

const bool offer = qel::gallery::add({
    .name = "rewards-free-offer",
    .source = QStringLiteral("qrc:/gallery/feature/rewards/OfferScene.qml"),
    .fixture = [](Scene& s) { alice(s); },
    .ready = [](Scene& s) {
        // Calls a function of the scene by name, so the name has to match the one in the QML file.
        QMetaObject::invokeMethod(s.root, "startOffer");
        // The status is asked before the dialog opens, so the claim button appears some time after
        // the call.
        shown(s, "freeOfferClaim");
        letTransitionsEnd();
    },
});

}  // namespace
