/*
 * Checks how accounts are read, signed in and signed out. The first two tests turn JSON into
 * account records and need no service; the others each build a fresh AccountWorld, so no
 * credentials pass from one row or test to the next. They run the client's own sign-in and
 * sign-out code and compare the places that must agree: stored user and token, the API client's
 * token, the login state and the current account. The keychain tests also hold back or refuse the
 * in-memory store's answers, to look at states that otherwise pass too quickly.
 */
#include "account/account_fixture.h"
#include "core/account/account_mapper.h"
#include "core/account/login_state.h"
#include "core/account/current_user_info.h"
#include "core/session/qel_session_provider.h"
#include "feature/auth/data/sign_in.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after.
class TstAccount : public QObject {
    Q_OBJECT

    // A guest sign-in left running while the test looks on; info holds the
    // account once it succeeded.
    static QCoro::Task<void> signInAsGuestInto(AccountWorld& w, std::optional<UserInfo>& info)
    {
        // Both references are used again after the call has returned to the test, so w and info
        // must live until the task has been waited for. A failed sign-in leaves info empty.
        auto answer = co_await signInAsGuest(*w.container);
        if (answer)
            info = *answer;
    }

private slots:
    void mapsAccounts_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("expected");
        // The number 12 comes out as the text "12", and fields absent from the input get their
        // zero or empty defaults.
        QTest::newRow("uid wins") << R"({"uid":12,"user_id":34})" << R"({"id":"12","tel":"","today_checkin_bonus":0,"is_guest":false,"is_fvip":0,"is_vip":0,"is_svip":0,"fvip_laster":0,"sup_laster":0,"svip_laster":0})";
        // A null uid counts as missing and user_id takes its place; the text "1" is read as true.
        QTest::newRow("null uid") << R"({"uid":null,"user_id":34,"is_guest":"1"})" << R"({"id":"34","tel":"","today_checkin_bonus":0,"is_guest":true,"is_fvip":0,"is_vip":0,"is_svip":0,"fvip_laster":0,"sup_laster":0,"svip_laster":0})";
        // Group 100 sets is_vip and puts the expiry into sup_laster. Mail and expiry text lose
        // their surrounding blanks, and the empty invite_code is left out of the result
        // altogether.
        QTest::newRow("vip entry") << R"({"uid":"7","email":" a@b.c ","invite_code":"","info":[{"vip_group":100,"vip_level":"VIP Pro","is_active":true,"is_forever":0,"expire_at":1700000000,"expire_at_text":" 2023-11-14 "}]})"
                                   << R"({"id":"7","mail":"a@b.c","tel":"","today_checkin_bonus":0,"is_guest":false,"is_fvip":0,"is_vip":1,"is_svip":0,"fvip_laster":0,"sup_laster":1700000000,"svip_laster":0,"vip_expire_text":"2023-11-14","vip_name":"VIP Pro"})";
        // Without vip_group the numeric level 200 serves as the group and sets is_svip, where -1
        // stands for an active entry without end. The first group-50 entry is inactive, and the
        // active one after it changes nothing, so is_fvip stays 0.
        QTest::newRow("group from level, forever as text, first entry wins")
            << R"({"uid":"7","info":[{"vip_level":200,"is_active":1,"is_forever":"1"},{"vip_group":50,"vip_level":"3","is_active":0,"is_forever":1},{"vip_group":50,"is_active":1}]})"
            << R"({"id":"7","tel":"","today_checkin_bonus":0,"is_guest":false,"is_fvip":0,"is_vip":0,"is_svip":-1,"fvip_laster":0,"sup_laster":0,"svip_laster":0})";
        // An array gives the empty account and not an error.
        QTest::newRow("not an object") << R"([1,2])" << R"({"id":"","tel":"","today_checkin_bonus":0,"is_guest":false,"is_fvip":0,"is_vip":0,"is_svip":0,"fvip_laster":0,"sup_laster":0,"svip_laster":0})";
    }
    void mapsAccounts()
    {
        QFETCH(QString, account);
        QFETCH(QString, expected);
        const Json mapped = AccountMapper::userInfoJson(Json::parse(account.toStdString()));
        // Compared as dumped text, so the order of the keys and the difference between 1 and "1"
        // count as well.
        QCOMPARE(QString::fromStdString(mapped.dump()), expected);
        // What the mapper writes, the account record reads.
        QCOMPARE(UserInfo::fromJson(mapped).toJson()["id"], mapped["id"]);
    }

    void readsAccountRecords_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("inviteId");
        QTest::addColumn<qint64>("isFvip");
        // A numeric invite_id of 0 means none, while the text "0" in the next row is kept as it
        // is.
        QTest::newRow("number id, zero invite") << R"({"id":1234,"invite_id":0})" << true << "1234" << "<none>" << qint64(0);
        QTest::newRow("text zero invite") << R"({"invite_id":"0","is_fvip":"1"})" << true << "" << "0" << qint64(1);
        QTest::newRow("flags from bool and real") << R"({"is_fvip":true,"is_vip":1.0})" << true << "" << "<none>" << qint64(1);
        // A number is refused here although the fvip flag takes text and booleans; the mapper
        // writes is_guest as a boolean, which this record can read.
        QTest::newRow("guest as number fails") << R"({"is_guest":1})" << false << "" << "" << qint64(0);
        QTest::newRow("mail as number fails") << R"({"mail":5})" << false << "" << "" << qint64(0);
    }
    void readsAccountRecords()
    {
        QFETCH(QString, json);
        QFETCH(bool, readable);
        QFETCH(QString, userId);
        QFETCH(QString, inviteId);
        QFETCH(qint64, isFvip);
        std::optional<UserInfo> info;
        try {
            // Only QelError counts as unreadable. An exception of another type would leave the
            // test function and not pass as the expected failure.
            info = UserInfo::fromJson(Json::parse(json.toStdString()));
        } catch (const QelError&) {
        }
        QCOMPARE(info.has_value(), readable);
        // The unreadable rows end here, so their remaining columns are mere fillers.
        if (!info)
            return;
        QCOMPARE(info->userId, userId);
        QCOMPARE(info->inviteId.value_or(QStringLiteral("<none>")), inviteId);
        QCOMPARE(info->isFvip, isFvip);
    }

    void guestAndPasswordSignIn_data()
    {
        QTest::addColumn<bool>("guest");
        QTest::newRow("guest") << true;
        QTest::newRow("password") << false;
    }
    void guestAndPasswordSignIn()
    {
        QFETCH(bool, guest);
        AccountWorld w;
        // Reading the state before the sign-in also means that the same provider has to change its
        // value later, not just start out true.
        QVERIFY(!w.container->read(loginStateProvider)->value());
        auto [info, error] = settle(guest ? signInAsGuest(*w.container)
                                          : signInWithPassword(*w.container, QStringLiteral("alice@example.test"),
                                                               QStringLiteral("secret-1")));
        // The outer optional tells that nothing was thrown, the inner one that the sign-in
        // succeeded.
        QVERIFY(info.has_value() && info->has_value());
        const UserInfo user = info->value();
        QCOMPARE(w.storedUser(), std::optional<QString>(user.userId));
        QVERIFY(hasText(w.storedToken()));
        // The running client must carry the same token as the store, or the next requests would go
        // out without it.
        QCOMPARE(w.api()->token, w.storedToken());
        QVERIFY(w.container->read(loginStateProvider)->value());
        QCOMPARE(w.container->read(currentUserInfoProvider)->state(), std::optional<UserInfo>(user));
        QCOMPARE(user.isGuest, guest);
        if (!guest) {
            // These values belong to an account the test service already knows, which is why they
            // can be spelled out; the guest's id is only compared with itself.
            QCOMPARE(user.userId, QStringLiteral("1001"));
            QCOMPARE(user.highestLevel(), QStringLiteral("VIP"));
            QCOMPARE(user.email, std::optional<QString>(QStringLiteral("alice@example.test")));
        }
        // The sign-in requests carried no bearer token.
        for (const QString path : {QStringLiteral("/api/yk_login"), QStringLiteral("/api/login_pwd")})
            for (const auto& r : w.requestsTo(path))
                QVERIFY(r.header("authorization").isEmpty());
    }

    void failedSignInsStoreNothing_data()
    {
        QTest::addColumn<QString>("failingPath");
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("code");
        // Here the sign-in answer itself lacks a usable token. In the next row the sign-in step is
        // left alone and the account request that belongs to it answers without an id.
        QTest::newRow("no token") << "/api/login_pwd" << R"({"token":""})" << -2;
        QTest::newRow("no user") << "/api/get_userinfo" << R"({"email":"x"})" << -2;
        // An empty path means that no answer is replaced; the test sends a wrong password instead.
        // 1001 is the expected failure code here, not the user id with the same digits.
        QTest::newRow("wrong password") << "" << "" << 1001;
    }
    void failedSignInsStoreNothing()
    {
        QFETCH(QString, failingPath);
        QFETCH(QString, data);
        QFETCH(int, code);
        AccountWorld w;
        // Put on the client only, not into the store, so the end of the test can tell "left as it
        // was" from "cleared".
        w.api()->token = QStringLiteral("earlier-token");
        if (!failingPath.isEmpty())
            w.answerRaw(failingPath, Json::parse(data.toStdString()));
        auto [info, error] = settle(signInWithPassword(*w.container, QStringLiteral("alice@example.test"),
                                                       failingPath.isEmpty() ? QStringLiteral("nope")
                                                                             : QStringLiteral("secret-1")));
        // The failure comes back as a value: the task finished without throwing and its result
        // holds the error.
        QVERIFY(info.has_value() && !info->has_value());
        const auto* failure = info->error().asApi();
        QVERIFY(failure);
        QCOMPARE(failure->code, code);
        if (code == -2)
            QCOMPARE(failure->message, failingPath.endsWith(u"login_pwd")
                                           ? QStringLiteral("Sign-in response is missing credentials")
                                           : QStringLiteral("Sign-in response is missing user info"));
        // Even when the sign-in step went through and the account step failed, the client must end
        // up with the token it had before.
        QCOMPARE(w.api()->token, std::optional<QString>(QStringLiteral("earlier-token")));
        QVERIFY(!w.storedUser());
        QVERIFY(!w.storedToken());
    }

    // A keychain that refuses the token (locked, or without a collection to
    // write to) keeps it for this run only: the sign-in holds, and nothing
    // reaches the keychain.
    void refusedTokenStoreSignsInForTheRun()
    {
        AccountWorld w;
        w.secure->refuseWrites = true;
        auto [info, error] = settle(signInAsGuest(*w.container));
        QVERIFY(info.has_value() && info->has_value());
        QCOMPARE(w.storedUser(), std::optional<QString>((*info)->userId));
        // Read through the preferences, which still hold the token for this run, while the
        // keychain's own map is checked to be empty at the end.
        QVERIFY(hasText(w.storedToken()));
        QCOMPARE(w.api()->token, w.storedToken());
        QVERIFY(w.container->read(loginStateProvider)->value());
        QCOMPARE(w.container->read(currentUserInfoProvider)->state(), *info);
        QVERIFY(w.secure->values.empty());
    }

    // The keychain may answer seconds later on a busy disk. Meanwhile the
    // user reads as signed in, a client for the service built anew carries
    // the token, and a refusal answered to a client built before the token
    // (no token) leaves the new session alone.
    void signedInWhileTheKeychainStillWrites()
    {
        AccountWorld w;
        w.secure->holdAnswers = true;
        std::optional<UserInfo> info;
        // The task runs up to its first suspension and then needs the event loop, which the QTRY
        // macro below keeps turning.
        auto running = signInAsGuestInto(w, info);
        QTRY_VERIFY_WITH_TIMEOUT(w.container->read(loginStateProvider)->value(), 20'000);
        // Still empty, which shows that the login state turned true before the keychain had
        // answered.
        QVERIFY(w.secure->values.empty());
        const std::optional<QString> token = w.storedToken();
        QVERIFY(token && !token->isEmpty());
        // Reads the provider afresh, to get the client that belongs to the new token.
        QCOMPARE(w.container->read(httpClientProvider)->client()->api()->token, token);
        // The last argument is the token the refused client was built with, here none. As it
        // differs from the stored one, the callback must not sign the user out.
        wait(ApiHttpClient::unauthorizedCallback(w.container->read(apiSessionStoreProvider), nullptr, std::nullopt)());
        QCOMPARE(w.storedToken(), token);

        w.secure->holdAnswers = false;
        // The task refers to w and info, so it has to finish before the test leaves their scope.
        QCoro::waitFor(std::move(running));
        QVERIFY(info.has_value());
        // User and token are both stored, yet a single value is expected: only one of them goes to
        // the keychain.
        QCOMPARE(w.secure->values.size(), size_t(1));
        QVERIFY(w.container->read(loginStateProvider)->value());
    }

    // Signing out clears the session once more after the token is gone,
    // each removal waiting for the keychain; a sign-in that came meanwhile
    // keeps its user and token.
    void signInRightAfterSignOutStays()
    {
        AccountWorld w;
        QVERIFY(settle(signInAsGuest(*w.container)).first.has_value());
        // Brings the session to life before the sign-out, because its clearing is the second
        // removal this test is about.
        QVERIFY(w.container->read(qelSessionProvider));
        // The sign-out's own removal passes; the session's second one waits.
        w.secure->passHeld = 1;
        w.secure->holdAnswers = true;
        // Returns although the session's removal is still to come; the sign-out does not wait for
        // it.
        QCoro::waitFor(logout(*w.container));
        QVERIFY(!w.container->read(loginStateProvider)->value());
        // Goes on only when that removal is pending, so that the new sign-in certainly falls
        // between its start and its end.
        QTRY_COMPARE_WITH_TIMEOUT(w.secure->waiting, 1, 20'000);

        std::optional<UserInfo> info;
        auto running = signInAsGuestInto(w, info);
        QTRY_VERIFY_WITH_TIMEOUT(w.container->read(loginStateProvider)->value(), 20'000);
        // Lets the old removal and the new sign-in's write finish, the overlap in which the new
        // token could get lost.
        w.secure->holdAnswers = false;
        QCoro::waitFor(std::move(running));
        QVERIFY(info.has_value());
        QTRY_COMPARE_WITH_TIMEOUT(w.secure->waiting, 0, 20'000);
        QTest::qWait(100);  // whatever the session's clearing does after its removal
        QVERIFY(w.container->read(loginStateProvider)->value());
        QVERIFY(w.storedUser() && w.storedToken());
        // The one value left is the new sign-in's token; a late removal that took it would leave
        // none.
        QCOMPARE(w.secure->values.size(), size_t(1));
    }

    void loginStateNeedsBoth_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("both") << "1" << "t" << true;
        QTest::newRow("no user") << "<none>" << "t" << false;
        QTest::newRow("no token") << "1" << "<none>" << false;
        QTest::newRow("empty user") << "" << "t" << false;
        QTest::newRow("empty token") << "1" << "" << false;
    }
    void loginStateNeedsBoth()
    {
        QFETCH(QString, user);
        QFETCH(QString, token);
        QFETCH(bool, loggedIn);
        AccountWorld w;
        // Turns the marker into nullopt, since a QString column cannot itself tell "not stored"
        // from "stored empty".
        auto opt = [](const QString& v) { return v == u"<none>" ? std::nullopt : std::optional<QString>(v); };
        wait(storeOptionalText(*w.container, Preferences::userId, opt(user)));
        wait(storeOptionalText(*w.container, Preferences::accessToken, opt(token)));
        QCOMPARE(w.container->read(loginStateProvider)->value(), loggedIn);
    }

    void logoutOfflineStillForgets()
    {
        AccountWorld w;
        w.signInAs(QStringLiteral("1001"));
        service::ServiceSwitch drop;
        // The service takes the request but gives no answer, so the client sees a failed
        // connection.
        drop.drop = true;
        w.service.setSwitch(QStringLiteral("/api/login_out"), drop);
        // No exception is caught here, so the sign-out has to cope with the lost connection by
        // itself.
        wait(logout(*w.container));
        // Proves that the request was tried, and that the forgetting below did not simply skip the
        // service.
        QVERIFY(!w.requestsTo(QStringLiteral("/api/login_out")).isEmpty());
        QVERIFY(!w.storedUser());
        QVERIFY(!w.storedToken());
        QVERIFY(!w.container->read(loginStateProvider)->value());
        QVERIFY(!w.api()->token);
    }

    void logoutWhileConnectedDisconnectsFirst()
    {
        AccountWorld w;
        w.signInAs(QStringLiteral("1001"));
        ScriptedTunnel& tunnel = w.scripted();
        // Sets the status without calling connect, which keeps events empty; the sign-out's own
        // call is then the only entry expected below.
        tunnel.push(ConnectionStatus::connected());
        // Record what the store held when the tunnel was told to stop.
        std::optional<QString> tokenAtDisconnect;
        auto* container = w.container.get();
        // The scripted tunnel pushes "disconnecting" from inside disconnect(), so this listener
        // reads the token at the moment the tunnel is told to stop. The kind is tested first,
        // because only Data has a status to read.
        Subscription watch = w.container->listen(connectionNotifierProvider, [&](ConnectionNotifier* n) {
            if (n->state().kind() == ConnectionNotifier::State::Kind::Data &&
                n->state().value().kind() == ConnectionStatus::Kind::disconnecting)
                tokenAtDisconnect = container->read(Preferences::accessToken)->state();
        });
        wait(logout(*w.container));
        QCOMPARE(tunnel.events, QStringList{QStringLiteral("disconnect")});
        // A token still present at that moment shows that the tunnel was stopped before the
        // credentials were cleared.
        QVERIFY(hasText(tokenAtDisconnect));
        QVERIFY(!w.storedToken());
        QVERIFY(!w.storedUser());
    }

    void updateIgnoresAnotherUser()
    {
        AccountWorld w;
        w.signInAs(QStringLiteral("1001"));
        auto* holder = w.container->read(currentUserInfoProvider);
        // The id is known from the stored credentials alone; no sign-in ran in this test.
        QCOMPARE(holder->state()->userId, QStringLiteral("1001"));
        // An account with another id than the signed-in one must be dropped, not shown in its
        // place.
        holder->updateUserInfo(UserInfo::placeholder(QStringLiteral("2002")));
        QCOMPARE(holder->state()->userId, QStringLiteral("1001"));
    }
};

// A core application without a GUI is enough, so no display is needed; it supplies the event loop
// that waitFor and the QTRY macros depend on.
QTEST_GUILESS_MAIN(TstAccount)
#include "tst_account.moc"
