// The rewards page's view-model over the local service's real reward rules:
// check-in once per service day, the free membership once, the draw with a
// fixed or seeded outcome, the history in pages; what each state shows, one
// action at a time, and the service's refusals shown as toasts.

#include "account/account_fixture.h"
#include "core/account/current_user_info.h"
#include "core/rewards/rewards_service.h"
#include "core/ui/toast.h"
#include "support/await.h"
#include "feature/rewards/free_member_claim.h"
#include "feature/rewards/free_member_offer.h"
#include "feature/rewards/rewards_view_model.h"

#include <QSignalSpy>
#include <QTimeZone>
#include <QtTest>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

namespace {

// Drives the rewards view-model, and the offer model used on the home page, against the local
// service. A typical test prepares the service, opens a view-model, waits until its first loads
// are in, and then triggers an action. The action sets the busy key, sends its request and ends in
// a toast or in a dialog signal; a dialog's token has to be handed back before the key clears.
// Results are checked on both sides: what the view-model shows, and the membership end and request
// counts held by the service. Answers meant for the first loads must be set before the view-model
// is attached.
const QString kUser = QStringLiteral("1001");

// Account 1001 of the service world, signed in, with a page's view-model.
struct RewardsWorld {
    // Pins the service day, since check-ins and draw rounds depend on it; the expected dates in
    // the tests, such as the round's end on 6 March, follow from this value. The free membership
    // is opened here for the tests that use the service's own status.
    RewardsWorld()
    {
        w.signInAs(kUser);
        w.service.world().setRewardDay(QDate(2026, 3, 5));
        w.service.world().data()["rewards"]["free_member"]["available"] = 1;
    }
    // Attaching starts the loads, so prepared status answers must be in place before this call.
    // The caller owns the result; the tests declare it after the RewardsWorld, so it is destroyed
    // before the container it is attached to.
    std::unique_ptr<RewardsViewModel> open()
    {
        auto vm = std::make_unique<RewardsViewModel>();
        vm->attach(*w.container);
        return vm;
    }
    // Waits until the three statuses and the first history page are in.
    static bool settled(RewardsViewModel& vm)
    {
        // Gives false on timeout, so callers wrap it in QVERIFY. It looks only at the loading
        // flags: a load that ended in an error counts as settled, which statusFailuresShown relies
        // on, and a load that had not yet raised its flag would pass too.
        return QTest::qWaitFor([&] {
            return !vm.checkIn().value(QStringLiteral("loading")).toBool() &&
                   !vm.freeMember().value(QStringLiteral("loading")).toBool() &&
                   !vm.lottery().value(QStringLiteral("loading")).toBool() && !vm.recordsLoading();
        });
    }
    // Returns a reference into the service's live data, so a test can change the account in place.
    // The account of kUser must exist, because the search result is dereferenced directly.
    Json& account() { return *std::find_if(accounts().begin(), accounts().end(), [](const Json& a) {
        return a.value("uid", std::string()) == kUser.toStdString();
    }); }
    Json& accounts() { return w.service.world().data()["accounts"]; }
    // The end of the account's VIP membership on the service (seconds).
    qint64 vipEnd()
    {
        // Reads the service's data rather than the client's account record, so a test can tell a
        // real grant from a mere change on the page. Without a level of group 100 the result is 0.
        for (const Json& level : account()["info"])
            if (level.value("vip_group", 0) == 100)
                return level.value("expire_at", qint64(0));
        return 0;
    }
    QString toast() { return w.container->read(toastProvider)->floatingMessage(); }
    // Counts from the creation of the world, including requests sent while the page loaded. Tests
    // interested in later traffic take a count first and compare the difference.
    int requests(const char* path) { return w.requestsTo(QString::fromLatin1(path)).size(); }

    AccountWorld w;
};

// An absent key reads as an empty string here and as false in flag(), so a negative check does not
// tell an absent key from a false one.
QString str(const QVariantMap& m, const char* key) { return m.value(QString::fromLatin1(key)).toString(); }
bool flag(const QVariantMap& m, const char* key) { return m.value(QString::fromLatin1(key)).toBool(); }

}  // namespace

// No fixture is shared: each test and each data row builds its own RewardsWorld, so a spent draw,
// a changed service day or a request count cannot leak into the next one. QtTest runs a slot once
// per row of the matching _data slot.
class TstRewardsViewModel : public QObject {
    Q_OBJECT
private slots:
    // What the check-in section shows for each status the service sends.
    void checkInSection_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("bonus");  // the account's check-in bonus of today
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("description");
        // The card shows the raw duration without its unit: 30 minutes gives 30, and the day row
        // below gives 1 rather than 1440. The converted text appears only in the dialog after a
        // check-in.
        QTest::newRow("open with a reward")
            << R"({"status":1,"enabled":1,"reward":{"duration":30,"duration_unit":"minute"}})" << 0 << true << 30 << false
            << "Check in today to earn 30.";
        QTest::newRow("open, nothing named") << R"({"status":1,"enabled":1})" << 0 << true << 0 << false
                                             << "Check in once a day to earn a reward.";
        QTest::newRow("done, no reward, no bonus") << R"({"status":0,"enabled":true})" << 0 << true << 0 << true
                                                   << "Come back tomorrow for the next one.";
        // The answer names no reward, so the 5 can only come from the account record. With a bonus
        // of 0, as in the row above, the description falls back to the text about tomorrow.
        QTest::newRow("done, the account's bonus") << R"({"status":0,"enabled":1})" << 5 << true << 5 << true
                                                   << "Checked in today, reward: 5";
        QTest::newRow("a day's reward shows the bare amount")
            << R"({"status":1,"enabled":1,"reward":{"duration":1,"duration_unit":"day"}})" << 0 << true << 1 << false
            << "Check in today to earn 1.";
        QTest::newRow("switched off") << R"({"status":1,"enabled":0})" << 0 << false << 0 << false << "";
    }
    void checkInSection()
    {
        QFETCH(QString, status);
        QFETCH(int, bonus);
        QFETCH(bool, visible);
        QFETCH(int, value);
        QFETCH(bool, done);
        QFETCH(QString, description);
        RewardsWorld rw;
        if (bonus > 0) {
            // Must equal the service day set by RewardsWorld, so that the bonus belongs to today.
            rw.account()["checkin_day"] = "2026-03-05";
            rw.account()["today_checkin_bonus"] = bonus;
            // Brings the changed bonus into the client's account record before the page opens;
            // changing the service's data alone would not reach it.
            refreshAccount(rw);
        }
        rw.w.answerRaw(QStringLiteral("/api/checkin_status"), Json::parse(status.toStdString()));
        auto vm = rw.open();
        QVERIFY(RewardsWorld::settled(*vm));
        const QVariantMap c = vm->checkIn();
        QCOMPARE(flag(c, "visible"), visible);
        // A hidden section is checked for its visibility only; the other columns of that row are
        // placeholders.
        if (!visible)
            return;
        QCOMPARE(c.value(QStringLiteral("value")).toInt(), value);
        QCOMPARE(flag(c, "done"), done);
        QCOMPARE(str(c, "description"), description);
    }

    // Check in: the dialog with the converted reward, the done state from
    // the service, the membership a day longer on the service and in the
    // account record; a second check-in the same day is refused by the
    // service; the next service day opens it again.
    void checkInOncePerServiceDay()
    {
        RewardsWorld rw;
        auto vm = rw.open();
        QVERIFY(RewardsWorld::settled(*vm));
        QVERIFY(!flag(vm->checkIn(), "done"));
        QCOMPARE(str(vm->checkIn(), "description"), QStringLiteral("Check in today to earn 1."));
        const qint64 before = rw.vipEnd();
        QSignalSpy dialogs(vm.get(), &RewardsViewModel::rewardDialogRequested);

        vm->doCheckIn();
        // Checked without returning to the event loop: the key must be set inside the call itself,
        // so a second press finds the page busy at once.
        QCOMPARE(vm->busyKey(), QStringLiteral("checkin"));
        QTRY_COMPARE(dialogs.size(), 1);
        const QVariantMap dialog = dialogs.first().first().toMap();
        QCOMPARE(str(dialog, "title"), QStringLiteral("Checked in today!"));
        QCOMPARE(str(dialog, "amount"), QStringLiteral("1 days"));
        QCOMPARE(str(dialog, "caption"), QStringLiteral("Membership time"));
        QCOMPARE(str(dialog, "message"), QStringLiteral("VIP"));
        QCOMPARE(str(dialog, "actionLabel"), QStringLiteral("Confirm"));
        // One day in seconds, 24 * 3600 = 86400, added to the previous end.
        QCOMPARE(rw.vipEnd(), before + 24 * 3600);
        // The account was reloaded before the dialog: the holders follow.
        QCOMPARE(rw.w.container->read(currentUserInfoProvider)->state()->vipExpireTime, std::optional<qint64>(before + 24 * 3600));
        QCOMPARE(rw.w.container->read(currentUserInfoProvider)->state()->todayCheckinBonus, qint64(1));
        // Busy until the dialog closes.
        QCOMPARE(vm->busyKey(), QStringLiteral("checkin"));
        // The token ties the answer to this dialog. Until it is given, the check-in stays the
        // running action even though the service has long answered.
        vm->answerDialog(dialog.value(QStringLiteral("token")).toInt(), true);
        QTRY_COMPARE(vm->busyKey(), QString());
        // Waits, because the done state comes from a newly loaded status and may arrive after the
        // busy key has cleared.
        QTRY_VERIFY(flag(vm->checkIn(), "done"));
        QCOMPARE(str(vm->checkIn(), "description"), QStringLiteral("Checked in today, reward: 1"));

        // Done: the action is not offered.
        vm->doCheckIn();
        // The key is still empty right after the call, so the view-model turned the action down
        // itself instead of leaving it to the service.
        QCOMPARE(vm->busyKey(), QString());
        QCOMPARE(rw.requests("/api/checkin_bonus"), 1);

        // Another device checked in after this page loaded: the service refuses.
        rw.w.service.world().setRewardDay(QDate(2026, 3, 6));
        // The first page still holds the state of 5 March; a new one loads the status of the new
        // service day.
        vm.reset();
        auto other = rw.open();
        QVERIFY(RewardsWorld::settled(*other));
        QVERIFY(!flag(other->checkIn(), "done"));
        // Checks in through the API directly, behind the open page. The page keeps its "not done"
        // state and therefore still sends its own request, which is the one to be refused.
        QCOMPARE(await(rewards::checkIn(rw.w.api())).duration, qint64(1));
        // Taken after the direct check-in, which extends the membership itself; only a change by
        // the refused second one would show below.
        const qint64 afterSecond = rw.vipEnd();
        other->doCheckIn();
        QTRY_COMPARE(rw.toast(), QStringLiteral("You have already checked in today"));
        QTRY_COMPARE(other->busyKey(), QString());
        QCOMPARE(rw.vipEnd(), afterSecond);
    }

    // The free membership: the card's states, and a claim that grants it
    // once on the service.
    void freeMemberCard_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("claimed");
        QTest::addColumn<bool>("claimable");
        // can_claim false is shown as already claimed. The amount follows the shared minutes
        // label, 4320 / 1440 = "3 days", except that 0 gives an empty text here, whereas the home
        // offer shows "0 min".
        QTest::newRow("claimed before") << R"({"can_claim":false,"duration_minutes":4320})" << "3 days" << true << false;
        QTest::newRow("no amount") << R"({"can_claim":true,"duration_minutes":0})" << "" << false << true;
        QTest::newRow("hours") << R"({"can_claim":1,"duration_minutes":120})" << "2 hours" << false << true;
    }
    void freeMemberCard()
    {
        QFETCH(QString, status);
        QFETCH(QString, amount);
        QFETCH(bool, claimed);
        QFETCH(bool, claimable);
        RewardsWorld rw;
        rw.w.answerRaw(QStringLiteral("/api/free_member_claim_status"), Json::parse(status.toStdString()));
        auto vm = rw.open();
        QVERIFY(RewardsWorld::settled(*vm));
        QCOMPARE(str(vm->freeMember(), "amount"), amount);
        QCOMPARE(flag(vm->freeMember(), "claimed"), claimed);
        QCOMPARE(flag(vm->freeMember(), "claimable"), claimable);
    }

    void freeMemberClaimedOnce()
    {
        RewardsWorld rw;
        auto vm = rw.open();
        QVERIFY(RewardsWorld::settled(*vm));
        QVERIFY(flag(vm->freeMember(), "claimable"));
        const qint64 before = rw.vipEnd();
        // Unlike a check-in, a claim reports by toast and opens no dialog, so the busy key clears
        // without any answer from the user.
        vm->doClaimFree();
        QCOMPARE(vm->busyKey(), QStringLiteral("free"));
        QTRY_COMPARE(rw.toast(), QStringLiteral("Claimed 3 days of membership"));
        QTRY_VERIFY(flag(vm->freeMember(), "claimed"));
        // Compared without waiting: once the card shows the claimed state, the action must already
        // be over.
        QCOMPARE(vm->busyKey(), QString());
        QCOMPARE(rw.vipEnd(), before + 3 * 24 * 3600);
        vm->doClaimFree();
        QCOMPARE(rw.requests("/api/free_member_claim"), 1);
    }

    // The draw: a win adds its minutes and a record, a loss says so and
    // changes nothing; either way the round's draw is spent.
    void drawOutcomes_data()
    {
        QTest::addColumn<qint64>("outcome");
        QTest::addColumn<bool>("won");
        QTest::addColumn<QString>("amount");
        QTest::newRow("an hour") << qint64(60) << true << "1 hours";
        QTest::newRow("a day") << qint64(1440) << true << "1 days";
        QTest::newRow("nothing won") << qint64(0) << false << "";
    }
    void drawOutcomes()
    {
        QFETCH(qint64, outcome);
        QFETCH(bool, won);
        QFETCH(QString, amount);
        RewardsWorld rw;
        // The outcome is the number of minutes won; 0 makes the draw a loss.
        rw.w.service.world().setDrawOutcome(outcome);
        auto vm = rw.open();
        QVERIFY(RewardsWorld::settled(*vm));
        // A copy, so the values checked below stay those from before the draw.
        const QVariantMap before = vm->lottery();
        QCOMPARE(str(before, "title"), QStringLiteral("Daily lucky draw"));
        QVERIFY(flag(before, "running"));
        QCOMPARE(str(before, "winners"), QStringLiteral("12"));
        QCOMPARE(str(before, "winnersText"), QStringLiteral("12 winners"));
        QCOMPARE(str(before, "wonText"), QString());
        // The round ends at midnight UTC after the service day, but the label uses local time, so
        // the expected text is converted too. On a machine two hours ahead of UTC it reads "Mar 6,
        // 2026 02:00".
        QCOMPARE(str(before, "endsText"), QStringLiteral("Ends %1").arg(
            QDateTime(QDate(2026, 3, 6), QTime(0, 0), QTimeZone::utc()).toLocalTime().toString(QStringLiteral("MMM d, yyyy HH:mm"))));
        QVERIFY(flag(before, "claimable"));
        QCOMPARE(vm->records().size(), 0);
        const qint64 vipBefore = rw.vipEnd();
        const int accountLoads = rw.requests("/api/get_userinfo");

        QSignalSpy wins(vm.get(), &RewardsViewModel::rewardDialogRequested);
        QSignalSpy losses(vm.get(), &RewardsViewModel::lostDialogRequested);
        vm->doLottery();
        // Waits for the sum of both signals, so a dialog of either kind ends the wait and two
        // dialogs would not pass.
        QTRY_COMPARE(wins.size() + losses.size(), 1);
        const QVariantMap dialog = (won ? wins : losses).first().first().toMap();
        if (won) {
            QCOMPARE(str(dialog, "title"), QStringLiteral("Congratulations!"));
            QCOMPARE(str(dialog, "amount"), amount);
        } else {
            QCOMPARE(str(dialog, "title"), QStringLiteral("Not this time"));
            QCOMPARE(str(dialog, "message"), QStringLiteral("Better luck next round."));
        }
        vm->answerDialog(dialog.value(QStringLiteral("token")).toInt(), true);
        QTRY_COMPARE(vm->busyKey(), QString());
        QTRY_VERIFY(!flag(vm->lottery(), "loading"));
        QVERIFY(!flag(vm->lottery(), "claimable"));
        // The outcome is in minutes and the membership end in seconds: a win of 60 adds 3600, one
        // of 1440 adds 86400.
        QCOMPARE(rw.vipEnd(), vipBefore + (won ? outcome * 60 : 0));
        // Only a win changes the account, so a loss must not cost a reload. The difference leaves
        // out loads made before the draw.
        QCOMPARE(rw.requests("/api/get_userinfo") - accountLoads, won ? 1 : 0);
        QTRY_VERIFY(!vm->recordsLoading());
        QCOMPARE(vm->records().size(), won ? 1 : 0);
        if (won) {
            QCOMPARE(str(vm->lottery(), "wonText"), QStringLiteral("You won %1 this round").arg(amount));
            // The count starts at 12 in the service's data and includes this win once the status
            // is loaded again.
            QCOMPARE(str(vm->lottery(), "winners"), QStringLiteral("13"));
            const QVariantMap row = vm->records().first().toMap();
            QCOMPARE(str(row, "title"), QStringLiteral("Daily lucky draw"));
            QCOMPARE(str(row, "amount"), QStringLiteral("+") + amount);
        }
        // The round's draw is spent: the service refuses another.
        vm->doLottery();
        QCOMPARE(rw.requests("/api/lottery_claim"), 1);
    }

    // A seed fixes the sequence of outcomes the service draws.
    void seededDrawsRepeat()
    {
        // Each call starts from a new world, so the seed is the only thing two runs share.
        auto outcomes = [](quint32 seed) {
            RewardsWorld rw;
            rw.w.service.world().setDrawSeed(seed);
            QList<qint64> got;
            for (int day = 1; day <= 8; ++day) {
                // A round allows one draw and lasts a service day, so the day moves on before each
                // of the eight draws.
                rw.w.service.world().setRewardDay(QDate(2026, 4, day));
                got << await(rewards::claimLottery(rw.w.api())).rewardMinutes;
            }
            return got;
        };
        const QList<qint64> first = outcomes(11);
        QCOMPARE(outcomes(11), first);
        // Makes sure the sequence is a mixed one: equal lists of nothing but losses would also
        // pass the comparison above. Both checks depend on seed 11 and may need another seed if
        // the service's way of drawing changes.
        QVERIFY(first.contains(0));
        QVERIFY(first.contains(60) || first.contains(1440));
    }

    void noDrawRunning()
    {
        RewardsWorld rw;
        // The answer names neither a title nor an end for the round, so the title falls back to
        // the general one and the draw does not count as running.
        rw.w.answerRaw(QStringLiteral("/api/lottery_info"), Json{{"can_claim", 1}, {"winner_count", 3}});
        auto vm = rw.open();
        QVERIFY(RewardsWorld::settled(*vm));
        QVERIFY(!flag(vm->lottery(), "running"));
        QCOMPARE(str(vm->lottery(), "title"), QStringLiteral("Lucky draw"));
        // The button follows the service's flag alone.
        QVERIFY(flag(vm->lottery(), "claimable"));
    }

    // One action at a time: while the check-in waits for the service the
    // other actions send nothing.
    void oneActionAtATime()
    {
        RewardsWorld rw;
        auto vm = rw.open();
        QVERIFY(RewardsWorld::settled(*vm));
        // The last two arguments limit this to one answer and hold it back until releaseHeld(),
        // which keeps the check-in in flight while the other actions are tried.
        rw.w.answerRaw(QStringLiteral("/api/checkin_bonus"), Json{{"reward", {{"duration", 30}}}}, 1, true);
        vm->doCheckIn();
        // The request has to be waiting at the service first; only then do the calls below meet an
        // action that is truly under way.
        QTRY_COMPARE(rw.w.service.heldCount(), 1);
        QCOMPARE(vm->busyKey(), QStringLiteral("checkin"));
        vm->doClaimFree();
        vm->doLottery();
        vm->doCheckIn();
        QCOMPARE(vm->busyKey(), QStringLiteral("checkin"));
        // Created before the held answer is released, so the signal cannot slip by unseen.
        QSignalSpy dialogs(vm.get(), &RewardsViewModel::rewardDialogRequested);
        rw.w.service.releaseHeld();
        QTRY_COMPARE(dialogs.size(), 1);
        // The prepared reward has no unit, so its 30 counts as minutes.
        QCOMPARE(str(dialogs.first().first().toMap(), "amount"), QStringLiteral("30 min"));
        QCOMPARE(rw.requests("/api/free_member_claim"), 0);
        QCOMPARE(rw.requests("/api/lottery_claim"), 0);
        QCOMPARE(rw.requests("/api/checkin_bonus"), 1);
    }

    // The service's refusals and lost answers reach the user as toasts; a
    // status that fails to load shows the service's message.
    void serviceErrorsShown_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("code");  // 0: the connection drops
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("check-in refused") << "/api/checkin_bonus" << 5001 << "Check-in is paused" << "Check-in is paused";
        QTest::newRow("draw refused") << "/api/lottery_claim" << 40080 << "No draws left" << "No draws left";
        QTest::newRow("draw without answer") << "/api/lottery_claim" << 0 << ""
                                             << "Network request failed. Check your network and try again.";
        QTest::newRow("claim refused") << "/api/free_member_claim" << 5001 << "Try later" << "Try later";
    }
    void serviceErrorsShown()
    {
        QFETCH(QString, path);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        RewardsWorld rw;
        auto vm = rw.open();
        QVERIFY(RewardsWorld::settled(*vm));
        service::ServiceSwitch sw;
        sw.businessCode = code;
        sw.message = message;
        // Code 0 in the table stands for a lost connection. There is no service message to show
        // then, so the general network text is expected instead.
        sw.drop = code == 0;
        rw.w.service.setSwitch(path, sw);
        const qint64 before = rw.vipEnd();
        // The row's path selects both the request to disturb and the action that sends it; the
        // free claim's path contains neither word and falls to the last branch.
        if (path.contains(u"checkin"))
            vm->doCheckIn();
        else if (path.contains(u"lottery"))
            vm->doLottery();
        else
            vm->doClaimFree();
        QTRY_COMPARE(rw.toast(), shown);
        QTRY_COMPARE(vm->busyKey(), QString());
        // A refused or lost action must leave the membership as it was.
        QCOMPARE(rw.vipEnd(), before);
    }

    void statusFailuresShown()
    {
        RewardsWorld rw;
        service::ServiceSwitch refused;
        refused.businessCode = 5002;
        refused.message = QStringLiteral("Rewards are resting");
        // Set before open(), because attaching the view-model already asks for the statuses.
        rw.w.service.setSwitch(QStringLiteral("/api/checkin_status"), refused);
        rw.w.service.setSwitch(QStringLiteral("/api/lottery_info"), refused);
        service::ServiceSwitch dropped;
        dropped.drop = true;
        rw.w.service.setSwitch(QStringLiteral("/api/free_member_claim_status"), dropped);
        auto vm = rw.open();
        QVERIFY(RewardsWorld::settled(*vm));
        QCOMPARE(str(vm->checkIn(), "error"), QStringLiteral("Rewards are resting"));
        QCOMPARE(str(vm->lottery(), "error"), QStringLiteral("Rewards are resting"));
        QVERIFY(!flag(vm->lottery(), "claimable"));
        // A dropped connection carries no message from the service, so only the presence of an
        // error text is checked.
        QVERIFY(!str(vm->freeMember(), "error").isEmpty());
        QVERIFY(!flag(vm->freeMember(), "claimable"));
        // Nothing to act on: no request goes out.
        vm->doCheckIn();
        vm->doLottery();
        vm->doClaimFree();
        QCOMPARE(vm->busyKey(), QString());
        QCOMPARE(rw.requests("/api/checkin_bonus") + rw.requests("/api/lottery_claim") + rw.requests("/api/free_member_claim"), 0);
    }

    // The history in pages of 20; a failed page keeps the list and may be
    // asked again.
    void historyPages()
    {
        RewardsWorld rw;
        Json& records = rw.w.service.world().data()["lottery_records"];
        // won_at grows with i, so the untitled record 0 is the oldest. The list runs from newest
        // to oldest, which puts that record last, on the second page: 25 records make pages of 20
        // and 5.
        for (int i = 0; i < 25; ++i)
            records.push_back(Json{{"uid", kUser.toStdString()}, {"title", i == 0 ? "" : "Spring"},
                                   {"reward_minutes", 60}, {"won_at", 1700000000 + i}});
        auto vm = rw.open();
        QVERIFY(RewardsWorld::settled(*vm));
        QCOMPARE(vm->records().size(), 20);
        QVERIFY(vm->hasMore());
        service::ServiceSwitch refused;
        refused.businessCode = 5003;
        refused.message = QStringLiteral("busy");
        // Refuses a single request, so the second loadMore() gets the service's real answer.
        refused.times = 1;
        rw.w.service.setSwitch(QStringLiteral("/api/lottery_records"), refused);
        vm->loadMore();
        QTRY_VERIFY(vm->recordsFailed());
        QCOMPARE(vm->records().size(), 20);
        // A failed page must not end the list, or the user could not ask for it again.
        QVERIFY(vm->hasMore());
        vm->loadMore();
        QTRY_VERIFY(!vm->recordsLoading());
        QVERIFY(!vm->recordsFailed());
        QCOMPARE(vm->records().size(), 25);
        QVERIFY(!vm->hasMore());
        const auto asked = rw.w.requestsTo(QStringLiteral("/api/lottery_records"));
        QCOMPARE(asked.size(), 3);
        // Both later requests ask for page 2: the page number moves on only after a success.
        // Otherwise the retry would skip records 21 to 25.
        QCOMPARE(asked[1].queryValue(QStringLiteral("page")), QStringLiteral("2"));
        QCOMPARE(asked[2].queryValue(QStringLiteral("page")), QStringLiteral("2"));
        // The oldest win had no title.
        QCOMPARE(str(vm->records().last().toMap(), "title"), QStringLiteral("Lucky draw"));
        vm->loadMore();
        QCOMPARE(rw.requests("/api/lottery_records"), 3);
    }

    // A page closed while its action waits: the late answer changes nothing
    // and shows nothing.
    void closedPageDropsTheOutcome()
    {
        RewardsWorld rw;
        auto vm = rw.open();
        QVERIFY(RewardsWorld::settled(*vm));
        rw.w.answerRaw(QStringLiteral("/api/lottery_claim"), Json{{"won", 1}, {"reward_minutes", 60}}, 1, true);
        vm->doLottery();
        QTRY_COMPARE(rw.w.service.heldCount(), 1);
        // Taken while the draw is held, so the reload that follows the win is the only one counted
        // below.
        const int accountLoads = rw.requests("/api/get_userinfo");
        // Destroying the view-model stands for closing the page; the request itself stays with the
        // service.
        vm.reset();
        rw.w.service.releaseHeld();
        // The win still reaches the account; nothing else follows.
        QTRY_COMPARE(rw.requests("/api/get_userinfo"), accountLoads + 1);
        QCOMPARE(rw.toast(), QString());
        // The one request is the first page loaded on opening. A page still open would load its
        // history again after a draw.
        QCOMPARE(rw.requests("/api/lottery_records"), 1);
    }

    // Home's offer: shown only for a claimable status, claimed only by the
    // main button; a failing status check shows nothing at all.
    void freeMemberOffer_data()
    {
        QTest::addColumn<QString>("status");  // data JSON, or "fail"
        QTest::addColumn<QString>("amount");  // "" when nothing is offered
        // A QVariant, because the offer knows three answers: true claims, false means later, and
        // an invalid value stands for a dialog dismissed without a choice. The last two both claim
        // nothing.
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("toast");
        const QVariant later(false);
        // Only the status is prepared, so the offer shows 10080 / 1440 = 7 days, while the claim
        // runs by the service's own rules and grants 3. The toast thus has to come from the
        // claim's answer, not from the offer.
        QTest::newRow("a week, claimed") << R"({"can_claim":1,"duration_minutes":10080})" << "7 days" << QVariant(true)
                                         << "Claimed 3 days of membership";
        QTest::newRow("flag as text, later") << R"({"can_claim":"1","duration_minutes":60})" << "1 hours" << later << "";
        QTest::newRow("dismissed") << R"({"can_claim":true,"duration_minutes":0})" << "0 min" << QVariant() << "";
        QTest::newRow("not claimable") << R"({"can_claim":false,"duration_minutes":60})" << "" << QVariant() << "";
        // Only true, 1 and the text "1" count as claimable in these rows; another number is not
        // taken as true.
        QTest::newRow("flag 2") << R"({"can_claim":2,"duration_minutes":60})" << "" << QVariant() << "";
        QTest::newRow("status refused") << "fail" << "" << QVariant() << "";
    }
    void freeMemberOffer()
    {
        QFETCH(QString, status);
        QFETCH(QString, amount);
        QFETCH(QVariant, answer);
        QFETCH(QString, toast);
        RewardsWorld rw;
        if (status == u"fail") {
            service::ServiceSwitch refused;
            refused.businessCode = 5001;
            refused.message = QStringLiteral("down");
            rw.w.service.setSwitch(QStringLiteral("/api/free_member_claim_status"), refused);
        } else {
            rw.w.answerRaw(QStringLiteral("/api/free_member_claim_status"), Json::parse(status.toStdString()));
        }
        FreeMemberOfferModel offer;
        offer.attach(*rw.w.container);
        QSignalSpy offered(&offer, &FreeMemberOfferModel::offerRequested);
        offer.start();
        // Shows only that the request has arrived; its answer may still be on the way, so the
        // absence of an offer cannot be checked yet.
        QTRY_COMPARE(rw.requests("/api/free_member_claim_status"), 1);
        if (amount.isEmpty()) {
            // A later request's answer comes after the status answer was
            // read: by then the offer would have been asked for.
            await(rewards::fetchLotteryRecords(rw.w.api(), 1));
            // Lets work still queued by the earlier answers run before the signals are counted.
            QCoreApplication::processEvents();
            QCOMPARE(offered.size(), 0);
            QCOMPARE(rw.requests("/api/free_member_claim"), 0);
            return;
        }
        QTRY_COMPARE(offered.size(), 1);
        const QVariantMap dialog = offered.first().first().toMap();
        QCOMPARE(str(dialog, "title"), QStringLiteral("A gift for you"));
        QCOMPARE(str(dialog, "amount"), amount);
        QCOMPARE(str(dialog, "caption"), QStringLiteral("Membership time"));
        QCOMPARE(str(dialog, "actionLabel"), QStringLiteral("Claim"));
        QCOMPARE(str(dialog, "secondaryLabel"), QStringLiteral("Later"));
        offer.answer(dialog.value(QStringLiteral("token")).toInt(), answer);
        // An empty toast column marks the rows where the user did not accept, so no claim may be
        // sent.
        if (toast.isEmpty()) {
            // A claim would reach the service before a later request.
            await(rewards::fetchLotteryRecords(rw.w.api(), 1));
            QCOMPARE(rw.requests("/api/free_member_claim"), 0);
            QCOMPARE(rw.toast(), QString());
        } else {
            QTRY_COMPARE(rw.requests("/api/free_member_claim"), 1);
            QTRY_COMPARE(rw.toast(), toast);
        }
    }

private:
    // Waits until the reload has finished, so that a page opened afterwards reads the new account
    // record. As it is not a slot, QtTest does not run it as a test.
    static void refreshAccount(RewardsWorld& rw)
    {
        await(refreshAccountQuietly(QPointer<ProviderContainer>(rw.w.container.get())));
    }
};

QTEST_MAIN(TstRewardsViewModel)
#include "tst_rewards_view_model.moc"
