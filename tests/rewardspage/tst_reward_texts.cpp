// Reward texts (days, hours, minutes; check-in units; the end of a draw
// round) and the free-membership claim's message against the local service.

#include "account/account_fixture.h"
#include "core/account/current_user_info.h"
#include "core/session/qel_session_provider.h"
#include "feature/rewards/free_member_claim.h"
#include "feature/rewards/reward_format.h"
#include "support/await.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

// Checks reward texts at two levels. The format functions are called directly with values from
// QtTest data tables, while the claim's message comes from a whole claim by a signed-in account
// whose service answer is set beforehand. The claim tests then also count the requests the service
// received, since the message alone does not tell whether the account was refreshed. Each claim
// row builds its own world, so switches and counts start afresh.
class TstRewardTexts : public QObject {
    Q_OBJECT
private slots:
    // The label takes the largest unit that divides the amount evenly: 1500 is no multiple of 1440
    // but is 25 * 60, so it reads "25 hours"; 90 leaves 30 over an hour and stays in minutes. Zero
    // and negative amounts stay in minutes even when they divide evenly, as -1440 does.
    void minutesLabel_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1440") << qint64(1440) << "1 days";
        QTest::newRow("4320") << qint64(4320) << "3 days";
        QTest::newRow("1500: hours, not days") << qint64(1500) << "25 hours";
        QTest::newRow("60") << qint64(60) << "1 hours";
        QTest::newRow("90: not whole hours") << qint64(90) << "90 min";
        QTest::newRow("59") << qint64(59) << "59 min";
        QTest::newRow("0") << qint64(0) << "0 min";
        QTest::newRow("negative") << qint64(-30) << "-30 min";
        QTest::newRow("negative whole days") << qint64(-1440) << "-1440 min";
    }
    void minutesLabel()
    {
        QFETCH(qint64, minutes);
        QFETCH(QString, text);
        QCOMPARE(reward_format::rewardMinutesLabel(minutes), text);
    }

    // Units match regardless of case and surrounding blanks. Seconds are cut to whole minutes
    // towards zero: 150 / 60 gives 2, and -90 / 60 gives -1, not -2. An unknown or empty unit
    // leaves the amount as minutes.
    void checkInUnits_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<qint64>("minutes");
        QTest::newRow("Days between blanks") << qint64(2) << " Days " << qint64(2880);
        QTest::newRow("HOUR") << qint64(3) << "HOUR" << qint64(180);
        QTest::newRow("seconds") << qint64(150) << "seconds" << qint64(2);
        QTest::newRow("negative seconds go towards zero") << qint64(-90) << "second" << qint64(-1);
        QTest::newRow("unknown unit") << qint64(5) << "week" << qint64(5);
        QTest::newRow("no unit") << qint64(30) << "" << qint64(30);
    }
    void checkInUnits()
    {
        QFETCH(qint64, amount);
        QFETCH(QString, unit);
        QFETCH(qint64, minutes);
        QCOMPARE(reward_format::toMinutes(amount, unit), minutes);
    }

    // The label converts to minutes first: 1 day is 1440 and reads "1 days". A reward parsed
    // without a unit counts as minutes.
    void checkInRewardLabel()
    {
        QCOMPARE(reward_format::checkInRewardLabel(CheckInReward{{}, 1, QStringLiteral("day")}), QStringLiteral("1 days"));
        QCOMPARE(reward_format::checkInRewardLabel(CheckInReward::fromJson(Json{{"duration", 30}})), QStringLiteral("30 min"));
    }

    void cycleEnd()
    {
        // Built without a time zone, so it is local time and the expected 14:30 holds on any
        // machine.
        const QDateTime end(QDate(2025, 3, 5), QTime(14, 30));
        QCOMPARE(reward_format::cycleEndLabel(end, AppLocale::en), QStringLiteral("Mar 5, 2025 14:30"));
        QCOMPARE(reward_format::cycleEndLabel(end, AppLocale::zh), QStringLiteral("2025年3月5日 14:30"));
    }

    // The claim's message for each answer; only a claim refreshes the account.
    void claimMessage_data()
    {
        QTest::addColumn<QString>("answer");  // data JSON, or "code:<n>:<message>", or "drop"
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("claimed") << R"({"claimed":true,"duration_minutes":4320})" << "Claimed 3 days of membership" << true;
        QTest::newRow("a week") << R"({"claimed":1,"duration_minutes":10080})" << "Claimed 7 days of membership" << true;
        QTest::newRow("not claimed") << R"({"claimed":0})" << "Already claimed" << false;
        // This code gives the same text as an unclaimed answer; the service's own wording is shown
        // for 5001 but not here.
        QTest::newRow("claimed before") << "code:40064:claimed before" << "Already claimed" << false;
        QTest::newRow("service message") << "code:5001:busy" << "busy" << false;
        QTest::newRow("no message") << "code:5001:" << "Request failed. Please try again." << false;
        QTest::newRow("no answer") << "drop" << "Network request failed. Check your network and try again." << false;
    }
    void claimMessage()
    {
        QFETCH(QString, answer);
        QFETCH(QString, message);
        QFETCH(bool, refreshes);
        AccountWorld w;
        w.signInAs(QStringLiteral("1002"));
        service::ServiceSwitch sw;
        sw.times = 1;
        if (answer == u"drop") {
            sw.drop = true;
            sw.times = -1;
        } else if (answer.startsWith(u"code:")) {
            sw.businessCode = answer.section(u':', 1, 1).toInt();
            // Takes everything after the second colon, so "code:5001:" yields an empty message and
            // tests the fallback text.
            sw.message = answer.section(u':', 2);
        } else {
            sw.rawBody = service::OperatorService::envelope(0, {}, Json::parse(answer.toStdString()), false);
        }
        w.service.setSwitch(QStringLiteral("/api/free_member_claim"), sw);
        QCOMPARE(await(claimFreeMemberMessage(QPointer<ProviderContainer>(w.container.get()))), message);
        // Asks for at least one request rather than exactly one, so a repeated send after a drop
        // would also pass.
        QCOMPARE(w.requestsTo(QStringLiteral("/api/free_member_claim")).isEmpty(), false);
        QCOMPARE(AccountWorld::bodyOf(w.requestsTo(QStringLiteral("/api/free_member_claim")).first()), Json::object());
        // Compared without waiting: the refresh must have reached the service before the message
        // is returned.
        QCOMPARE(w.requestsTo(QStringLiteral("/api/get_userinfo")).size(), refreshes ? 1 : 0);
    }

    // A failing refresh after a claim is ignored.
    void refreshFailureIsQuiet()
    {
        AccountWorld w;
        w.signInAs(QStringLiteral("1002"));
        w.answerRaw(QStringLiteral("/api/free_member_claim"), Json{{"claimed", true}, {"duration_minutes", 60}});
        service::ServiceSwitch refused;
        refused.businessCode = 5000;
        refused.message = QStringLiteral("down");
        w.service.setSwitch(QStringLiteral("/api/get_userinfo"), refused);
        QCOMPARE(await(claimFreeMemberMessage(QPointer<ProviderContainer>(w.container.get()))),
                 QStringLiteral("Claimed 1 hours of membership"));
    }
};

QTEST_MAIN(TstRewardTexts)
#include "tst_reward_texts.moc"
