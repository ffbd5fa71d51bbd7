// The lenient readers of the rewards and feedback answers (by their printed
// form), and the requests as the local operator service receives them.

#include "core/rewards/reward_records.h"
#include "core/rewards/rewards_service.h"
#include "api/api_test_support.h"
#include "notices/service_fixture.h"

#include <QTest>

using namespace qel;
using Json = nlohmann::ordered_json;

namespace {

// JSON written with single quotes, which keeps the tables readable.
Json js(QByteArray text)
{
    // The text is taken by value, so the replacement works on a copy. Every single quote becomes a
    // double one, so a value in these tables cannot hold an apostrophe. Malformed text makes parse
    // throw.
    return Json::parse(text.replace('\'', '"').toStdString());
}

// Picks the reader by the name in the table row, so that one test function can serve all record
// types. A new reader needs a branch here as well as its rows.
QString printed(const QString& reader, const Json& data)
{
    if (reader == u"CheckInStatus")
        return CheckInStatus::fromJson(data).toString();
    if (reader == u"CheckInReward")
        return CheckInReward::fromJson(data).toString();
    if (reader == u"FreeMemberStatus")
        return FreeMemberStatus::fromJson(data).toString();
    if (reader == u"FreeMemberClaim")
        return FreeMemberClaim::fromJson(data).toString();
    if (reader == u"LotteryInfo")
        return LotteryInfo::fromJson(data).toString();
    if (reader == u"LotteryResult")
        return LotteryResult::fromJson(data).toString();
    if (reader == u"LotteryRecordPage")
        return LotteryRecordPage::fromJson(data).toString();
    // This reader gives a list and not a record with its own toString, so it is printed through
    // the record helper.
    if (reader == u"FeedbackList")
        return record::printOne(feedbackItemsFromJson(data));
    // A misspelt reader name in a row ends the whole program at once instead of failing one row.
    qFatal("unknown reader");
}

// Runs an action to its end and gives its printed result or its error code.
template <class T>
QString outcome(QCoro::Task<T> task)
{
    // The task is a parameter and not a capture, so it moves into the coroutine's own frame and
    // lives as long as the wrapper does.
    auto wrapped = [](QCoro::Task<T> t) -> QCoro::Task<QString> {
        try {
            co_return record::printOne(co_await std::move(t));
        } catch (const QelApiException& e) {
            // Only QelApiException becomes text, for instance code 40064 gives "error 40064". Any
            // other exception is left to travel on.
            co_return QStringLiteral("error %1").arg(e.code());
        }
    };
    // Runs an event loop until the task ends, which lets the requests and the service in the same
    // process make progress.
    return QCoro::waitFor(wrapped(std::move(task)));
}

}  // namespace

// The first two tests are tables over pure functions and need no service. The others each build
// their own ServiceFixture, give it canned answers by path, run a provider or an action to its end
// and compare the result or the requests the service recorded.
class RewardsTest : public QObject {
    Q_OBJECT

private slots:
    // The expected texts pin how forgiving the readers are: numbers may come as text, text is
    // trimmed, and missing or unusable values fall back to a default instead of throwing.
    void readers_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("expected");
        const QString defaultsReward = QStringLiteral("CheckInReward(levelName: , duration: 0, durationUnit: minute)");

        // A flag is true for the number 1, the text '1' or the JSON value true. The text 'true' is
        // not among them, so enabled reads as false here.
        QTest::newRow("check-in status as text 1, enabled as text true")
            << QStringLiteral("CheckInStatus") << QByteArray("{'status':'1','enabled':'true'}")
            << QStringLiteral("CheckInStatus(checkedIn: true, enabled: false, reward: null)");
        QTest::newRow("check-in status enabled 1 with reward")
            << QStringLiteral("CheckInStatus")
            << QByteArray("{'status':0,'enabled':1,'reward':{'vip_level':' VIP ','duration':'30','duration_unit':'day'}}")
            << QStringLiteral("CheckInStatus(checkedIn: false, enabled: true, reward: CheckInReward(levelName: VIP, "
                              "duration: 30, durationUnit: day))");
        // A status of 2 is not 1 and so does not count as checked in. A null reward stays null,
        // unlike the next row, where a value of the wrong kind gives a reward with default fields.
        QTest::newRow("check-in status enabled true, null reward")
            << QStringLiteral("CheckInStatus") << QByteArray("{'status':2,'enabled':true,'reward':null}")
            << QStringLiteral("CheckInStatus(checkedIn: false, enabled: true, reward: null)");
        QTest::newRow("check-in status reward of another kind reads as empty")
            << QStringLiteral("CheckInStatus") << QByteArray("{'reward':'x'}")
            << QStringLiteral("CheckInStatus(checkedIn: false, enabled: false, reward: %1)").arg(defaultsReward);
        QTest::newRow("check-in reward without unit or level") << QStringLiteral("CheckInReward") << QByteArray("{'duration':5}")
                                                               << QStringLiteral("CheckInReward(levelName: , duration: 5, durationUnit: minute)");
        // The blank unit is trimmed to nothing and so becomes minute, and the numeric level is
        // turned into text. A duration of 1.5 is no whole number and reads as 0; it is not cut
        // down to 1.
        QTest::newRow("check-in reward with blank unit, numeric level")
            << QStringLiteral("CheckInReward") << QByteArray("{'duration_unit':'  ','vip_level':100,'duration':1.5}")
            << QStringLiteral("CheckInReward(levelName: 100, duration: 0, durationUnit: minute)");
        QTest::newRow("check-in reward from a list") << QStringLiteral("CheckInReward") << QByteArray("[1]") << defaultsReward;

        QTest::newRow("free member status") << QStringLiteral("FreeMemberStatus") << QByteArray("{'can_claim':'1','duration_minutes':'1440'}")
                                            << QStringLiteral("FreeMemberStatus(canClaim: true, durationMinutes: 1440)");
        // Even a null in place of the whole object gives a record with defaults.
        QTest::newRow("free member status empty") << QStringLiteral("FreeMemberStatus") << QByteArray("null")
                                                  << QStringLiteral("FreeMemberStatus(canClaim: false, durationMinutes: 0)");
        QTest::newRow("free member claim") << QStringLiteral("FreeMemberClaim") << QByteArray("{'claimed':true,'duration_minutes':60}")
                                           << QStringLiteral("FreeMemberClaim(claimed: true, durationMinutes: 60)");
        QTest::newRow("free member claim flag 2") << QStringLiteral("FreeMemberClaim") << QByteArray("{'claimed':2}")
                                                  << QStringLiteral("FreeMemberClaim(claimed: false, durationMinutes: 0)");

        // The end time is in seconds: 1700000000 is 2023-11-14 22:13:20 UTC. The expected text is
        // nine hours later, so this row, like the others with a time, holds only where local time
        // is UTC+9.
        QTest::newRow("lottery info full")
            << QStringLiteral("LotteryInfo")
            << QByteArray("{'activity_id':'7','activity_name':' Spring ','can_claim':1,'claimed_minutes':30,'winner_count':'12','cycle_end_time':1700000000}")
            << QStringLiteral("LotteryInfo(activityId: 7, activityName: Spring, canClaim: true, claimedMinutes: 30, "
                              "winnerCount: 12, cycleEnd: 2023-11-15T07:13:20.000)");
        // The id and the name can be absent: null stays null and a blank name becomes null as
        // well. A time that cannot be read also gives null and no error.
        QTest::newRow("lottery info null id, blank name, bad time")
            << QStringLiteral("LotteryInfo") << QByteArray("{'activity_id':null,'activity_name':'  ','cycle_end_time':'soon'}")
            << QStringLiteral("LotteryInfo(activityId: null, activityName: null, canClaim: false, claimedMinutes: 0, "
                              "winnerCount: 0, cycleEnd: null)");
        // An id that is present but of the wrong kind reads as 0, which keeps it apart from the
        // null of an absent one.
        QTest::newRow("lottery info id of another kind reads 0")
            << QStringLiteral("LotteryInfo") << QByteArray("{'activity_id':true}")
            << QStringLiteral("LotteryInfo(activityId: 0, activityName: null, canClaim: false, claimedMinutes: 0, "
                              "winnerCount: 0, cycleEnd: null)");
        QTest::newRow("lottery result") << QStringLiteral("LotteryResult") << QByteArray("{'won':'1','reward_minutes':'120'}")
                                        << QStringLiteral("LotteryResult(won: true, rewardMinutes: 120)");
        QTest::newRow("lottery result lost") << QStringLiteral("LotteryResult") << QByteArray("{'won':false}")
                                             << QStringLiteral("LotteryResult(won: false, rewardMinutes: 0)");

        // An empty title falls back to the activity name, so the first record prints Spring, while
        // the second keeps its own trimmed title. Entries without usable fields, {} and 7, stay in
        // the list as blank records, so four entries give four records. A missing page reads as 1.
        QTest::newRow("record page without page")
            << QStringLiteral("LotteryRecordPage")
            << QByteArray("{'list':[{'title':'','activity_name':'Spring','reward_minutes':60,'won_at':'2023-11-14T22:13:20Z'},"
                  "{'title':' Big ','activity_name':'Spring'},{},7],'has_more':1}")
            << QStringLiteral("LotteryRecordPage(records: [LotteryRecord(title: Spring, rewardMinutes: 60, wonAt: "
                              "2023-11-15T07:13:20.000), LotteryRecord(title: Big, rewardMinutes: 0, wonAt: null), "
                              "LotteryRecord(title: , rewardMinutes: 0, wonAt: null), LotteryRecord(title: , "
                              "rewardMinutes: 0, wonAt: null)], page: 1, hasMore: true)");
        // A list that is really an object gives no records, while the page sent as text still
        // reads as 3.
        QTest::newRow("record page 3 without list")
            << QStringLiteral("LotteryRecordPage") << QByteArray("{'page':'3','list':{'a':1},'has_more':'true'}")
            << QStringLiteral("LotteryRecordPage(records: [], page: 3, hasMore: false)");

        // The four entries cover the fallbacks: the blank reply becomes null, the unknown type 9
        // becomes other, the numeric content 42 becomes text, and the type sent as the text '3'
        // still reads as connection. The missing content of the last entry is empty, not null.
        const QString items = QStringLiteral(
            "[FeedbackItem(type: bug, content: App crashes, reply: null, createdAt: 2023-11-15T07:13:20.000), "
            "FeedbackItem(type: other, content: Slow, reply: Fixed, createdAt: null), "
            "FeedbackItem(type: other, content: 42, reply: null, createdAt: null), "
            "FeedbackItem(type: connection, content: , reply: null, createdAt: null)]");
        // The time here is in milliseconds, and it is the same moment as in the lottery rows.
        const char* list = "[{'type':1,'content':'App crashes','reply':'   ','created_at':1700000000000},"
                           "{'type':4,'content':'Slow','reply':' Fixed '},{'type':9,'content':42},{'type':'3'}]";
        QTest::newRow("feedback as a bare list") << QStringLiteral("FeedbackList") << QByteArray(list) << items;
        // The same entries wrapped in an object must give the same result as the bare list.
        QTest::newRow("feedback as an object holding list")
            << QStringLiteral("FeedbackList") << QByteArray("{'list':") + list + ",'total':4}" << items;
        QTest::newRow("feedback object without list") << QStringLiteral("FeedbackList") << QByteArray("{'items':[]}") << QStringLiteral("[]");
        QTest::newRow("feedback null") << QStringLiteral("FeedbackList") << QByteArray("null") << QStringLiteral("[]");
    }
    void readers()
    {
        QFETCH(QString, reader);
        QFETCH(QByteArray, data);
        QFETCH(QString, expected);
        // Comparing the printed form checks all printed fields at once, so a change to a record's
        // toString also shows up here.
        QCOMPARE(printed(reader, js(data)), expected);
    }

    void feedbackCodes_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("type");
        QTest::newRow("1") << qint64(1) << QStringLiteral("bug");
        QTest::newRow("2") << qint64(2) << QStringLiteral("payment");
        QTest::newRow("3") << qint64(3) << QStringLiteral("connection");
        QTest::newRow("4") << qint64(4) << QStringLiteral("other");
        // Codes outside 1 to 4 are accepted and read as other.
        QTest::newRow("0") << qint64(0) << QStringLiteral("other");
        QTest::newRow("5") << qint64(5) << QStringLiteral("other");
        QTest::newRow("-1") << qint64(-1) << QStringLiteral("other");
    }
    void feedbackCodes()
    {
        QFETCH(qint64, code);
        QFETCH(QString, type);
        const FeedbackType t = feedbackTypeOf(code);
        QCOMPARE(enumName(t), type);
        // Only the known codes survive the way back. The code 5, for example, reads as other, and
        // other is written as 4.
        if (code >= 1 && code <= 4)
            QCOMPARE(feedbackCode(t), int(code));
    }

    void statusHoldersReadTheServiceAndKeepErrors()
    {
        test::ServiceFixture fx;
        fx.answer(QStringLiteral("/api/checkin_status"), js("{'status':1,'enabled':1}"));
        fx.answer(QStringLiteral("/api/free_member_claim_status"), js("{'can_claim':1,'duration_minutes':1440}"));
        fx.answer(QStringLiteral("/api/lottery_info"), js("{'activity_id':7}"));
        fx.answer(QStringLiteral("/api/feedback_list"), js("{'list':[{'type':2,'content':'Refund'}]}"));
        // Each settle waits for the provider to finish its request, so the canned answers have to
        // be set before it.
        QCOMPARE(fx.settle(checkInStatusProvider).value().toString(),
                 QStringLiteral("CheckInStatus(checkedIn: true, enabled: true, reward: null)"));
        QCOMPARE(fx.settle(freeMemberStatusProvider).value().durationMinutes, qint64(1440));
        QCOMPARE(fx.settle(lotteryInfoProvider).value().activityId, std::optional<qint64>(7));
        const auto feedback = fx.settle(feedbackListProvider);
        QCOMPARE(feedback.value().size(), 1);
        QCOMPARE(feedback.value().first().type, FeedbackType::payment);

        fx.fail(QStringLiteral("/api/checkin_status"), 1001);
        // The provider still holds its good value from above. Without this the next settle would
        // have no reason to ask the service again and meet the failure.
        fx.container.invalidate(checkInStatusProvider);
        const auto failed = fx.settle(checkInStatusProvider);
        QVERIFY(failed.hasError());
        QCOMPARE(failed.error().error, QStringLiteral("refused"));
    }

    void actionsSendTheirRequests()
    {
        test::ServiceFixture fx;
        auto api = fx.api();
        fx.answer(QStringLiteral("/api/checkin_bonus"), js("{'reward':{'vip_level':'VIP','duration':30}}"));
        // The answer wraps the reward in an object, and the action returns just the inner reward.
        // No unit was sent, so it prints as minute.
        QCOMPARE(outcome(rewards::checkIn(api)),
                 QStringLiteral("CheckInReward(levelName: VIP, duration: 30, durationUnit: minute)"));
        fx.answer(QStringLiteral("/api/free_member_claim"), js("{'claimed':1,'duration_minutes':1440}"));
        QCOMPARE(outcome(rewards::claimFreeMember(api)), QStringLiteral("FreeMemberClaim(claimed: true, durationMinutes: 1440)"));
        fx.answer(QStringLiteral("/api/lottery_claim"), js("{'won':1,'reward_minutes':60}"));
        QCOMPARE(outcome(rewards::claimLottery(api)), QStringLiteral("LotteryResult(won: true, rewardMinutes: 60)"));
        fx.answer(QStringLiteral("/api/lottery_records"), js("{'list':[],'page':2,'has_more':0}"));
        QCOMPARE(outcome(rewards::fetchLotteryRecords(api, 2)),
                 QStringLiteral("LotteryRecordPage(records: [], page: 2, hasMore: false)"));
        fx.service.clearSwitches();
        // This path was given no canned answer, so the service handles the request itself and
        // stores the feedback, which the last check of this test reads back.
        QCOMPARE(test::finish(rewards::submitFeedback(api, FeedbackType::connection, QStringLiteral("  Drops <b>often</b> "))).code, 0);

        const auto& seen = fx.service.requests();
        // The actions ran one after another, so the indexes below follow the order of the calls
        // above. The exact count also shows that no action sent anything extra.
        QCOMPARE(seen.size(), 5);
        QCOMPARE(seen[0].method, QByteArray("GET"));
        QCOMPARE(seen[0].path, QStringLiteral("/api/checkin_bonus"));
        // The two claims have nothing to tell the service but still send an empty JSON object as
        // their body.
        for (int i : {1, 2}) {
            QCOMPARE(seen[i].method, QByteArray("POST"));
            QCOMPARE(seen[i].body, QByteArray("{}"));
        }
        QCOMPARE(seen[1].path, QStringLiteral("/api/free_member_claim"));
        QCOMPARE(seen[2].path, QStringLiteral("/api/lottery_claim"));
        QCOMPARE(seen[3].method, QByteArray("GET"));
        QCOMPARE(seen[3].path, QStringLiteral("/api/lottery_records"));
        // The caller passes only the page; the page size of 20 is added by the action.
        QCOMPARE(seen[3].query, (QList<QPair<QString, QString>>{{QStringLiteral("page"), QStringLiteral("2")},
                                                                 {QStringLiteral("page_size"), QStringLiteral("20")}}));
        QCOMPARE(seen[4].method, QByteArray("POST"));
        QCOMPARE(seen[4].path, QStringLiteral("/api/feedback_commit"));
        // Parsing and dumping evens out white space but keeps the order of the keys, so that order
        // is compared too. The content goes out as typed, with its outer spaces and its markup,
        // and the connection type is sent as 3.
        QCOMPARE(QString::fromStdString(Json::parse(seen[4].body.toStdString()).dump()),
                 QString::fromStdString(js("{'type':3,'content':'  Drops <b>often</b> ','img_url':''}").dump()));
        // The service keeps what it was sent.
        QCOMPARE(QString::fromStdString(fx.service.world().data()["feedback"].back().value("content", std::string())),
                 QStringLiteral("  Drops <b>often</b> "));
    }

    void actionErrorsReachTheCaller()
    {
        test::ServiceFixture fx;
        auto api = fx.api();
        // A refusal by the service carries its business code unchanged to the caller.
        fx.fail(QStringLiteral("/api/free_member_claim"), rewards::kFreeMemberAlreadyClaimed);
        QCOMPARE(outcome(rewards::claimFreeMember(api)), QStringLiteral("error 40064"));
        // The business code is 0 here and only the HTTP status fails. The caller then sees the
        // status negated, so 500 becomes -500 and cannot be mistaken for a business code.
        fx.fail(QStringLiteral("/api/lottery_claim"), 0, 500);
        QCOMPARE(outcome(rewards::claimLottery(api)), QStringLiteral("error -500"));
    }

    void concurrentCheckInIsRefused()
    {
        test::ServiceFixture fx;
        auto api = fx.api();
        service::ServiceSwitch slow;
        // The delay keeps the first check-in open long enough for the second to be made meanwhile.
        slow.delayMs = 200;
        slow.rawBody = service::OperatorService::envelope(0, QStringLiteral("ok"), js("{'reward':{'duration':1}}"), false);
        fx.service.setSwitch(QStringLiteral("/api/checkin_bonus"), slow);
        // A QCoro task starts running when it is called, not when it is awaited, so this check-in
        // is already under way before the next line.
        auto first = rewards::checkIn(api);
        // The second call ends with code -3 while the first is still open.
        QCOMPARE(outcome(rewards::checkIn(api)), QStringLiteral("error -3"));
        // The refusal must not disturb the first call, which still gets its reward. The task is
        // moved in because it cannot be copied.
        QCOMPARE(outcome(std::move(first)), QStringLiteral("CheckInReward(levelName: , duration: 1, durationUnit: minute)"));
    }
};

QTEST_GUILESS_MAIN(RewardsTest)
#include "tst_rewards.moc"
