/*
 * Turns three integer flags into an account, summarises it with vipStatusSummaryOf and checks
 * level, membership and display, then does the same with no account.
 */
#include "core/account/user_info.h"
#include "feature/auth/data/vip_status_summary.h"

#include <QtTest>

using namespace qel;

// The membership summary the side drawer and profile show.
class VipSummaryTest : public QObject {
    Q_OBJECT
private slots:
    void summaryOfFlags_data()
    {
        QTest::addColumn<int>("fvip");
        QTest::addColumn<int>("vip");
        QTest::addColumn<int>("svip");
        QTest::addColumn<QString>("highest");
        QTest::addColumn<bool>("member");
        QTest::addColumn<QStringList>("levels");
        QTest::addColumn<QString>("shown");
        // A flag of -1 yields a permanent level, starred below. FVIP is listed first, yet VIP is
        // both highest and displayed.
        QTest::newRow("permanent FVIP and VIP") << -1 << 1 << 0 << "VIP" << true << QStringList{"FVIP*", "VIP"} << "VIP";
        QTest::newRow("all zero") << 0 << 0 << 0 << "FREE" << false << QStringList{} << "";
        // Membership and levels part here: 2 makes isMember true but adds no level, so the highest
        // stays FREE.
        QTest::newRow("odd flag counts as member") << 2 << 0 << 0 << "FREE" << true << QStringList{} << "";
        QTest::newRow("all three") << 1 << 1 << 1 << "SVIP" << true << QStringList{"FVIP", "VIP", "SVIP"} << "SVIP";
    }
    void summaryOfFlags()
    {
        QFETCH(int, fvip);
        QFETCH(int, vip);
        QFETCH(int, svip);
        QFETCH(QString, highest);
        QFETCH(bool, member);
        QFETCH(QStringList, levels);
        QFETCH(QString, shown);
        UserInfo account = UserInfo::placeholder(QStringLiteral("7"));
        account.isFvip = fvip;
        account.isVipFlag = vip;
        account.isSvip = svip;
        const VipStatusSummary s = vipStatusSummaryOf(account);
        QCOMPARE(s.highestLevel, highest);
        QCOMPARE(s.isMember, member);
        QStringList got;
        // The star folds permanence into the text, so one comparison checks names, order and
        // permanence.
        for (const auto& l : s.levels)
            got << l.level + (l.permanent ? "*" : "");
        QCOMPARE(got, levels);
        // With no displayed level this compares a null QString, which equals the rows' "".
        QCOMPARE(s.displayedLevel() ? s.displayedLevel()->level : QString(), shown);
    }

    void noAccountIsFree()
    {
        const VipStatusSummary s = vipStatusSummaryOf(std::nullopt);
        // The struct's defaults must therefore stay FREE, non-member and without levels.
        QCOMPARE(s, VipStatusSummary{});
        QCOMPARE(s.toString(), QStringLiteral("VipStatusSummary(highestLevel: FREE, isMember: false, levels: [])"));
    }
};

QTEST_GUILESS_MAIN(VipSummaryTest)
#include "tst_vip_summary.moc"
