// The account page's view of the signed-in account: the name (contact,
// masked phone or "Guest User"), the binding offer, the membership tier,
// plan and expiry, the device figures through loading, failure and refresh,
// copying the id, one refresh at a time, and signing out.

#include "account_pages_fixture.h"

#include "core/account/current_user_info.h"
#include "feature/profile/profile_view_model.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

namespace {

const QString kUserInfo = QStringLiteral("/api/get_userinfo");

// The page's first fetch of the device figures has ended (nothing of this
// world is left running when it goes).
bool figuresSettled(const ProfileViewModel& vm) { return vm.devicesSubtitle() != QStringLiteral("…"); }

}  // namespace

// Tests share no state: each builds its own SigninWorld and attaches a ProfileViewModel to its
// container. The world is declared first, so the view model is destroyed before it.
class TstProfile : public QObject {
    Q_OBJECT

private slots:
    // In these rows binding is offered only to the guest and to the account not fetched yet. An
    // empty info list gives tier 0, vip_group 100 gives 2 and vip_group 200 gives 3.
    void whoIsSignedIn_data()
    {
        QTest::addColumn<QString>("account");  // the account object as JSON; "" for not fetched yet
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<bool>("canBind");
        QTest::addColumn<int>("tier");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("expiry");
        QTest::newRow("e-mail, unmasked")
            << R"({"uid": "1001", "email": "zoe@example.test", "tel": "15500000000", "info": []})"
            << "zoe@example.test" << "Z" << false << 0 << "Free plan" << "";
        // Of eleven digits the first three and the last four stay, so 15512345678 reads
        // 155****5678.
        QTest::newRow("phone only, masked")
            << R"({"uid": "1001", "email": null, "tel": "15512345678", "info": []})"
            << "155****5678" << "1" << false << 0 << "Free plan" << "";
        // Six digits are fewer than the seven that masking leaves visible, so the number is shown
        // whole.
        QTest::newRow("short phone as it is")
            << R"({"uid": "1001", "email": "", "tel": "123456", "info": []})"
            << "123456" << "1" << false << 0 << "Free plan" << "";
        QTest::newRow("no contact: a guest")
            << R"({"uid": "g42", "email": null, "tel": "", "is_guest": true, "info": []})"
            << "Guest User" << "G" << true << 0 << "Free plan" << "";
        // With is_forever set, the label is the lifetime text and the expire_at of 0 is not shown
        // as a date. A textual vip_level becomes part of the plan name.
        QTest::newRow("lifetime SVIP")
            << R"({"uid": "1001", "email": "a@b.co", "tel": "", "info": [{"vip_group": 200, "vip_level": "Diamond", "is_active": 1, "is_forever": 1, "expire_at": 0}]})"
            << "a@b.co" << "A" << false << 3 << "Diamond member" << "Lifetime member";
        // Here vip_level is a number, so the plan is plain "Member". The expiry is in seconds and
        // falls at 12:00 UTC, 43200 s after midnight, so the date reads 2030-01-01 in time zones
        // from UTC-12 up to just short of UTC+12.
        QTest::newRow("VIP until a date")
            << R"({"uid": "1001", "email": "a@b.co", "tel": "", "info": [{"vip_group": 100, "vip_level": 100, "is_active": 1, "is_forever": 0, "expire_at": 1893499200}]})"
            << "a@b.co" << "A" << false << 2 << "Member" << "Membership expires: 2030-01-01";
        // The name falls back to the guest text, but the initial is taken from the stored id,
        // 7777.
        QTest::newRow("not fetched yet: the stored id")
            << "" << "Guest User" << "7" << true << 0 << "Free plan" << "";
    }
    void whoIsSignedIn()
    {
        QFETCH(QString, account);
        SigninWorld s;
        // The session is stored under the uid of the row's account, so the shown id must match
        // before and after the fetch. The empty row needs an id of its own, since parsing "" as
        // JSON would throw.
        const QString uid = account.isEmpty() ? QStringLiteral("7777")
                                              : QString::fromStdString(Json::parse(account.toStdString())["uid"].get<std::string>());
        s.w.signInAs(uid);
        ProfileViewModel vm;
        vm.attach(s.container());
        if (!account.isEmpty()) {
            const Json a = Json::parse(account.toStdString());
            // The answer has to be in place before refresh() sends its request. The empty row
            // skips this block, so the view model knows nothing but the stored session.
            s.w.answerRaw(kUserInfo, a);
            vm.refresh();
            QTRY_VERIFY(!vm.refreshing());
        }
        QFETCH(QString, name);
        QFETCH(QString, initial);
        QFETCH(bool, canBind);
        QFETCH(int, tier);
        QFETCH(QString, plan);
        QFETCH(QString, expiry);
        QCOMPARE(vm.displayName(), name);
        QCOMPARE(vm.initial(), initial);
        QCOMPARE(vm.canBind(), canBind);
        QCOMPARE(vm.shownId(), uid);
        QCOMPARE(vm.tier(), tier);
        QCOMPARE(vm.planLabel(), plan);
        QCOMPARE(vm.expiryLabel(), expiry);
        QTRY_VERIFY(figuresSettled(vm));
    }

    void deviceFigures()
    {
        SigninWorld s;
        s.w.signInAs(QStringLiteral("1001"));
        // Holding the answer keeps the waiting state in place long enough to be checked; two
        // entries in the list are two devices.
        s.w.answerRaw(QStringLiteral("/api/device_list"), Json::array({Json{{"id", 1}}, Json{{"id", 2}}}), 1, /*hold=*/true);
        ProfileViewModel vm;
        vm.attach(s.container());
        // The first fetch: a row that waits and no pill.
        QCOMPARE(vm.devicesSubtitle(), QStringLiteral("…"));
        QCOMPARE(vm.devicesPill(), QString());
        // The request must have reached the service before release(), or there would be no held
        // answer to let go.
        QTRY_COMPARE(s.service().heldCount(), 1);
        s.release();
        QTRY_COMPARE(vm.devicesPill(), QStringLiteral("2 of 3 devices used"));
        QCOMPARE(vm.devicesSubtitle(), QStringLiteral("2 of 3 devices used"));

        // While a refresh fetches them again, the figure stays.
        s.hold(QStringLiteral("/api/device_list"));
        vm.refresh();
        QTRY_COMPARE(s.service().heldCount(), 1);
        QCOMPARE(vm.devicesPill(), QStringLiteral("2 of 3 devices used"));
        s.release();
        // A refresh asked for while another runs is dropped, so each one must end before the next
        // step starts its own.
        QTRY_VERIFY(!vm.refreshing());

        // A sentence for a rule is the row's subtitle; the pill counts.
        s.w.answerRaw(QStringLiteral("/api/device_rule"), Json{{"value", "Up to five devices."}});
        vm.refresh();
        // The old subtitle stays until the new rule has arrived, so the wait is on the text. The
        // pill is read only once the whole refresh has ended.
        QTRY_COMPARE(vm.devicesSubtitle(), QStringLiteral("Up to five devices."));
        QTRY_VERIFY(!vm.refreshing());
        // A sentence holds no limit to count against, so the "of 3" part goes and only the number
        // of devices is left.
        QCOMPARE(vm.devicesPill(), QStringLiteral("1 devices signed in"));

        // A failure takes the pill away.
        s.refuse(QStringLiteral("/api/device_rule"), 1001, QStringLiteral("no"));
        vm.refresh();
        // The failure text replaces the sentence from the step before, so a figure that can no
        // longer be confirmed does not linger.
        QTRY_COMPARE(vm.devicesSubtitle(), QStringLiteral("Failed to load"));
        QCOMPARE(vm.devicesPill(), QString());
    }

    // The held answer keeps the first refresh running while the second is asked for. One request
    // in total, counted from attach() on, shows that the second call was dropped and not queued.
    void oneRefreshAtATimeAndFailuresAreSilent()
    {
        SigninWorld s;
        s.w.signInAs(QStringLiteral("1001"));
        ProfileViewModel vm;
        vm.attach(s.container());
        s.hold(kUserInfo);
        vm.refresh();
        vm.refresh();
        // The flag is up as soon as refresh() returns, before the event loop has run.
        QVERIFY(vm.refreshing());
        QTRY_COMPARE(s.service().heldCount(), 1);
        s.release();
        QTRY_VERIFY(!vm.refreshing());
        QCOMPARE(s.requests(kUserInfo), 1);
        QCOMPARE(vm.displayName(), QStringLiteral("alice@example.test"));

        s.refuse(kUserInfo, 1001, QStringLiteral("down"));
        vm.refresh();
        QTRY_VERIFY(!vm.refreshing());
        // The name fetched earlier survives the refused refresh, and the user sees neither an
        // error toast nor a floating message.
        QCOMPARE(vm.displayName(), QStringLiteral("alice@example.test"));
        QVERIFY(s.toasts(ToastKind::Error).isEmpty());
        QVERIFY(s.floats.isEmpty());
        QTRY_VERIFY(figuresSettled(vm));
    }

    // No refresh is made here, so the id comes from the stored session. A second copy while
    // copied() is still true shows its message again.
    void copyTheId()
    {
        SigninWorld s;
        s.w.signInAs(QStringLiteral("1002"));
        ProfileViewModel vm;
        vm.attach(s.container());
        QVERIFY(!vm.copied());
        vm.copyUserId();
        vm.copyUserId();
        QVERIFY(vm.copied());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1002"));
        QCOMPARE(s.floats, (QStringList{QStringLiteral("Copied"), QStringLiteral("Copied")}));
        QTRY_VERIFY(figuresSettled(vm));
    }

    void signOut()
    {
        SigninWorld s;
        s.w.signInAs(QStringLiteral("1001"));
        ProfileViewModel vm;
        vm.attach(s.container());
        vm.refresh();
        // The account must be loaded first, or the later check that signing out clears it would
        // pass without proving anything.
        QTRY_VERIFY(s.container().read(currentUserInfoProvider)->state().has_value());
        QTRY_VERIFY(!vm.refreshing());
        vm.signOut();
        QTRY_VERIFY(!hasText(s.w.storedToken()));
        // Checked without waiting: by the time the token is gone, the stored user must be gone
        // too. The account state may follow later, so it gets its own wait.
        QVERIFY(!hasText(s.w.storedUser()));
        QTRY_VERIFY(!s.container().read(currentUserInfoProvider)->state().has_value());
        QCOMPARE(s.requests(QStringLiteral("/api/login_out")), 1);
        QCOMPARE(vm.shownId(), QStringLiteral("—"));
        QTRY_VERIFY(figuresSettled(vm));
    }
};

// The clipboard used in copyTheId needs a GUI application object, which QTEST_MAIN creates when
// the build has Qt GUI enabled.
QTEST_MAIN(TstProfile)
#include "tst_profile.moc"
