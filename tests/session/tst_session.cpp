/*
 * Drives the session through restore, refresh, invalidation and stored choices against a local
 * service and a real preferences store. Some tests read the session from the account world's
 * container, where it follows the stored credentials; others build one directly over the same
 * store to look at a single behaviour. Stored credentials and records have to be written before
 * `restore()` is called, since that is when they are read. `settleVoid` waits for a task and gives
 * an error whose code is 0 on success, while `settle` gives a value together with an error.
 */
#include "account/account_fixture.h"
#include "core/session/qel_session_provider.h"
#include "core/account/current_user_info.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

class TstSession : public QObject {
    Q_OBJECT
private slots:
    void restoreLoadsAccountAndCatalogue()
    {
        AccountWorld w;
        w.signInAs(QStringLiteral("1001"));
        QelSession* session = w.container->read(qelSessionProvider);
        QCOMPARE(settleVoid(session->restore()).code, 0);
        QCOMPARE(session->account()->id(), QStringLiteral("1001"));
        QVERIFY(session->choicesRestored());
        QCOMPARE(session->packages().size(), 3);
        QCOMPARE(session->packages().at(2).groupId, 200);
        QCOMPARE(session->lines().size(), 5);
        // One request carries all three groups in a single query value, so the five lines come
        // from one answer rather than one per group.
        const auto regions = w.requestsTo(QStringLiteral("/api/region_list"));
        QCOMPARE(regions.size(), 1);
        QCOMPARE(regions.first().queryValue(QStringLiteral("groups")), QStringLiteral("[50,100,200]"));
        QCOMPARE(w.requestsTo(QStringLiteral("/api/product_config")).size(), 1);
        QCOMPARE(AccountWorld::bodyOf(w.requestsTo(QStringLiteral("/api/update_version")).first())["version"],
                 Json("2.0.1"));
        // The account reaches the account holder.
        const auto& user = w.container->read(currentUserInfoProvider)->state();
        // The account holder's state can be empty, so it is checked before it is dereferenced.
        QVERIFY(user);
        QCOMPARE(user->highestLevel(), QStringLiteral("VIP"));
    }

    void restoreWithoutTokenDoesNothing()
    {
        AccountWorld w;
        QelSession* session = w.container->read(qelSessionProvider);
        QCOMPARE(settleVoid(session->restore()).code, 0);
        // Having no token is not an error: the restore ends with code 0 before anything is sent.
        QVERIFY(w.service.requests().isEmpty());
        QVERIFY(!session->account());
    }

    void invalidateDropsLateCatalogue()
    {
        AccountWorld w;
        w.signInAs(QStringLiteral("1001"));
        QelSession* session = w.container->read(qelSessionProvider);
        // The account is loaded first, so that the invalidation has something to drop.
        QCOMPARE(settleVoid(session->refreshAccount()).code, 0);
        // The catalogue's answer waits at the service until the session is invalidated.
        service::ServiceSwitch held;
        held.hold = true;
        w.service.setSwitch(QStringLiteral("/api/region_list"), held);
        int notified = 0;
        connect(session, &Holder::changed, this, [&] { ++notified; });
        auto refresh = session->refreshCatalog();
        // The request must have reached the service before the session is invalidated; otherwise
        // the answer would not be late and the test would prove nothing.
        QTRY_COMPARE(w.service.heldCount(), 1);
        QCOMPARE(settleVoid(session->invalidate()).code, 0);
        QCOMPARE(session->generation(), 1);
        // The count is taken after the invalidation's own signals, so the last check sees only
        // what the late refresh adds.
        const int beforeEnd = notified;
        w.service.releaseHeld();
        // The overtaken refresh ends without an error, but its answer is thrown away: lines and
        // packages stay empty. It still signals a change when it ends.
        QCOMPARE(settleVoid(std::move(refresh)).code, 0);
        QVERIFY(session->lines().isEmpty());
        QVERIFY(session->packages().isEmpty());
        QVERIFY(!session->account());
        QVERIFY(notified > beforeEnd);
        // The stored credentials went with it.
        QVERIFY(!w.storedToken());
        QVERIFY(!w.storedUser());
    }

    void tokenClearedInvalidatesSession()
    {
        AccountWorld w;
        w.signInAs(QStringLiteral("1001"));
        QelSession* session = w.container->read(qelSessionProvider);
        QCOMPARE(settleVoid(session->refreshAccount()).code, 0);
        // Only the stored token is reset and the session is not told directly. It notices through
        // the preference, a moment later, hence the retrying compare on the generation.
        wait(w.container->read(Preferences::accessToken)->reset());
        QTRY_COMPARE(session->generation(), 1);
        QVERIFY(!session->account());
    }

    void choicesPersistPerUser()
    {
        AccountWorld w;
        w.signInAs(QStringLiteral("1001"));
        QelSession* session = w.container->read(qelSessionProvider);
        // The credentials are stored but no account has been loaded yet, so this choice is filed
        // under "anonymous". The key follows the loaded account, not the stored token.
        const VpnLine anonymousLine{QStringLiteral("11"), QStringLiteral("Tokyo"), QStringLiteral("JP"),
                                    QStringLiteral("Japan"), 50};
        wait(session->selectLine(anonymousLine));
        QVERIFY(w.store->containsKey(QStringLiteral("qel.api.prod.v1.session.anonymous")));
        QCOMPARE(settleVoid(session->restore()).code, 0);
        const VpnLine chosen = session->lines().at(2);
        wait(session->selectLine(chosen));
        const QString key = QStringLiteral("qel.api.prod.v1.session.1001");
        const Json record = Json::parse(w.store->getString(key)->toStdString());
        // `ordered_json` keeps the order of the text, so this compares the order of the written
        // keys as well as their names.
        QStringList keys;
        for (const auto& [k, v] : record.items())
            keys << QString::fromStdString(k);
        QCOMPARE(keys, (QStringList{"line", "active_line", "payment"}));
        QCOMPARE(record["line"]["line_id"], Json(chosen.lineId.toStdString()));

        // Another session over the same store reads it back.
        QelSession second([&w] { return w.api(); }, w.store, {}, {});
        QCOMPARE(settleVoid(second.restore()).code, 0);
        QCOMPARE(second.line(), std::optional<VpnLine>(chosen));
        QCOMPARE(second.line()->name, chosen.name);
    }

    void restoresStoredRecords_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("hasPackage");
        QTest::addColumn<bool>("hasLine");
        // A payment stored as "checking" comes back as "awaiting", with its package and line kept.
        QTest::newRow("checking comes back awaiting")
            << R"({"line":{"line_id":"21","group":100},"active_line":null,"payment":{"package_id":2,"channel_id":"1","order_id":"o9","phase":"checking"}})"
            << "awaiting" << true << true;
        // The two faults are handled field by field: the unknown phase "paid" falls back to idle,
        // and the package id "2", being text, is not taken as a number.
        QTest::newRow("unknown phase is idle, text package is none")
            << R"({"line":null,"active_line":null,"payment":{"package_id":"2","phase":"paid"}})" << "idle" << false
            << false;
        // An order id that is a number spoils the whole record: even the well-formed line is
        // dropped.
        QTest::newRow("order id of another kind clears")
            << R"({"line":{"line_id":"21","group":100},"payment":{"order_id":5,"phase":"awaiting"}})" << "idle"
            << false << false;
        // Text that cannot be parsed counts as no record, and the restore still ends with code 0.
        QTest::newRow("not JSON") << "{" << "idle" << false << false;
    }
    void restoresStoredRecords()
    {
        QFETCH(QString, record);
        QFETCH(QString, phase);
        QFETCH(bool, hasPackage);
        QFETCH(bool, hasLine);
        AccountWorld w;
        w.signInAs(QStringLiteral("1001"));
        // The record goes in under user 1001's key before the session exists, as if an earlier run
        // had left it.
        wait(w.store->setString(QStringLiteral("qel.api.prod.v1.session.1001"), record));
        QelSession* session = w.container->read(qelSessionProvider);
        QCOMPARE(settleVoid(session->restore()).code, 0);
        QCOMPARE(paymentPhaseName(session->payment().phase), phase);
        QCOMPARE(session->payment().packageId.has_value(), hasPackage);
        QCOMPARE(session->line().has_value(), hasLine);
    }

    void nativeStatusMovesLines()
    {
        AccountWorld w;
        QelSession session([&w] { return w.api(); }, w.store, {}, {});
        const VpnLine line{QStringLiteral("21"), QStringLiteral("LA"), QStringLiteral("US"), QStringLiteral("US"), 100};
        wait(session.selectLine(line));
        // Marks the selected line as the one being connected. The status (true, false) then makes
        // it the active line, (false, true) takes it away, and (false, false) leaves neither an
        // active nor a connecting line.
        session.beginConnection();
        session.nativeStatus(true, false);
        QCOMPARE(session.activeLine(), std::optional<VpnLine>(line));
        session.nativeStatus(false, true);
        QVERIFY(!session.activeLine());
        session.nativeStatus(false, false);
        QVERIFY(!session.activeLine() && !session.connectingLine());
    }

    void guardedRunsOnePerName()
    {
        AccountWorld w;
        QelSession session([&w] { return w.api(); }, w.store, {}, {});
        // The fake clock has to be in place before the first task starts, so that its sleep waits
        // for `advance` and not for real time.
        ScopedFakeClock clock;
        std::function<QCoro::Task<int>()> slow = []() -> QCoro::Task<int> {
            co_await Clock::instance().sleep(10);
            co_return 7;
        };
        auto first = session.guarded<int>(QStringLiteral("password"), slow);
        // The first task is still asleep, so a second one under the same name is refused at once
        // with -3 and no value.
        auto [none, refused] = settle(session.guarded<int>(QStringLiteral("password"), slow));
        QCOMPARE(refused.code, -3);
        QCOMPARE(refused.message, QStringLiteral("Action is already in progress"));
        // Advancing by exactly the 10 slept is enough to wake the first task. Its name then leaves
        // the running list, which frees it for another run.
        clock->advance(10);
        QCOMPARE(settle(std::move(first)).first, std::optional<int>(7));
        QVERIFY(session.running().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstSession)
#include "tst_session.moc"
