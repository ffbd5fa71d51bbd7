// The rewards page in a window over the local service: while a draw waits
// for the service its card shows a spinner and the other actions take no
// press; a draw that won nothing says so in a dialog whose button closes
// it, and the spent draw is no longer offered; the history shows more
// pages on request.

#include "account/account_fixture.h"
#include "support/screen_harness.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

namespace {

const QString kPage = QStringLiteral("qrc:/qt/qml/Qel/Rewards/RewardsPage.qml");

bool shown(UiHarness& ui, const char* name)
{
    QQuickItem* item = ui.find(QString::fromLatin1(name));
    return item && item->isVisible();
}

bool enabled(UiHarness& ui, const char* name)
{
    QQuickItem* item = ui.find(QString::fromLatin1(name));
    return item && item->isEnabled();
}

}  // namespace

class TstRewardsPage : public QObject {
    Q_OBJECT
private slots:
    void drawBusyThenLost()
    {
        AccountWorld w;
        w.signInAs(QStringLiteral("1001"));
        w.service.world().setDrawOutcome(0);
        UiHarness ui(*w.container);
        QVERIFY(ui.load(kPage));
        QTRY_VERIFY(shown(ui, "lotteryDrawButton"));
        QTRY_VERIFY(shown(ui, "rewardsCheckInButton"));

        service::ServiceSwitch held;
        held.hold = true;
        held.times = 1;
        w.service.setSwitch(QStringLiteral("/api/lottery_claim"), held);
        QVERIFY(ui.click(QStringLiteral("lotteryDrawButton")));
        QTRY_COMPARE(w.service.heldCount(), 1);
        QTRY_VERIFY(!shown(ui, "lotteryDrawButton"));
        QVERIFY(!enabled(ui, "rewardsCheckInButton"));
        QVERIFY(!ui.click(QStringLiteral("rewardsCheckInButton")));

        w.service.releaseHeld();
        QTRY_VERIFY(shown(ui, "dialogPrimary"));
        QCOMPARE(ui.find(QStringLiteral("dialogTitle"))->property("text").toString(), QStringLiteral("Not this time"));
        QCOMPARE(ui.find(QStringLiteral("dialogMessage"))->property("text").toString(), QStringLiteral("Better luck next round."));
        QVERIFY(ui.click(QStringLiteral("dialogPrimary")));
        QTRY_VERIFY(!shown(ui, "dialogPrimary"));
        // The round's draw is spent; the others are offered again.
        QTRY_VERIFY(shown(ui, "lotteryDrawUnavailable"));
        QTRY_VERIFY(enabled(ui, "rewardsCheckInButton"));
        QCOMPARE(w.requestsTo(QStringLiteral("/api/checkin_bonus")).size(), 0);
    }

    void historyLoadsMore()
    {
        AccountWorld w;
        w.signInAs(QStringLiteral("1001"));
        Json& records = w.service.world().data()["lottery_records"];
        for (int i = 0; i < 23; ++i)
            records.push_back(Json{{"uid", "1001"}, {"title", "Spring"}, {"reward_minutes", 60}, {"won_at", 1700000000 + i}});
        UiHarness ui(*w.container);
        QVERIFY(ui.load(kPage));
        QTRY_VERIFY(ui.find(QStringLiteral("record_19")));
        QVERIFY(!ui.find(QStringLiteral("record_20")));
        QTRY_VERIFY(shown(ui, "recordsLoadMore"));
        auto* list = qobject_cast<QQuickItem*>(ui.find(QStringLiteral("rewardsList")));
        // The list may still be laying out its rows on a busy machine, which
        // moves its end: scroll there again until the button is in view.
        const auto scrolledToEndAndClicked = [&] {
            list->setProperty("contentY", list->property("contentHeight").toReal() - list->height());
            return ui.click(QStringLiteral("recordsLoadMore"));
        };
        bool clicked = false;  // the check is evaluated once more after it holds
        QTRY_VERIFY(clicked || (clicked = scrolledToEndAndClicked()));
        QTRY_VERIFY(ui.find(QStringLiteral("record_22")));
        QTRY_VERIFY(!shown(ui, "recordsLoadMore"));
    }
};

QTEST_MAIN(TstRewardsPage)
#include "tst_rewards_page.moc"
