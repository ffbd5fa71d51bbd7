// A refused line's dialog: the form, tier, tag and locked line for each
// refusal code, over a loaded line list and a chosen line.

#include "core/localization/locale_settings.h"
#include "feature/home/line_permission_plan.h"
#include "gen/translations.h"

#include <QtTest>

using namespace qel;

namespace {

// The table is asked for by locale, so the expected tags stay English whatever language the
// settings currently hold.
const Translations& en() { return LocaleSettings::instance().translationsOf(AppLocale::en); }

// The arguments run id, code, country, while CountryModel takes the country second. The country
// goes through fromUtf8 because the fixtures use Chinese names, which fromLatin1 would garble.
CountryModel line(const char* id, const char* iso, const char* country, GroupLevel level)
{
    return CountryModel{QString::fromLatin1(id), QString::fromUtf8(country), QString::fromLatin1(iso), level, false};
}

// Free, VIP ("Premium") and SVIP ("Ultra ") groups, one line each; the SVIP
// title carries blanks the label trims.
CountrysState loadedLines()
{
    // The tests build their chosen line separately with the same arguments, so a changed id, code
    // or level here has to be repeated there.
    return CountrysState::success({
        CountryListV2Item{QStringLiteral("Free"), GroupLevel::free, {line("1", "sg", "新加坡", GroupLevel::free)}},
        CountryListV2Item{QStringLiteral("Premium"), GroupLevel::vip, {line("2", "jp", "日本", GroupLevel::vip)}},
        CountryListV2Item{QStringLiteral(" Ultra "), GroupLevel::superVip,
                          {line("3", "us", "美国", GroupLevel::superVip)}},
    });
}

}  // namespace

class TestLinePermission : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs codesGiveTheirDialog() once for each row, and the column names and types must
    // match its QFETCH lines.
    void codesGiveTheirDialog_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("invite");
        QTest::addColumn<int>("tier");
        QTest::addColumn<int>("group");  // 0: none
        QTest::addColumn<QString>("tag");
        // The chosen line is the SVIP one; 40042 and 40043 name their target
        // group, the others the chosen line's group.
        QTest::newRow("40042") << 40042 << false << 2 << 100 << "Premium exclusive line";
        // Target and chosen line are both SVIP here, so this row cannot show which one names the
        // tag; the 40042 row can, giving Premium for an SVIP line.
        QTest::newRow("40043") << 40043 << false << 3 << 200 << "Ultra exclusive line";
        // An invite gives tier 1 and the free tag, although the chosen line belongs to the group
        // titled Ultra.
        QTest::newRow("40044") << 40044 << true << 1 << 0 << "Free member line";
        QTest::newRow("40045") << 40045 << false << 3 << 0 << "Ultra exclusive line";
    }
    void codesGiveTheirDialog()
    {
        QFETCH(int, code);
        QFETCH(bool, invite);
        QFETCH(int, tier);
        QFETCH(int, group);
        QFETCH(QString, tag);
        const auto chosen = ServerSelection::manual(line("3", "us", "美国", GroupLevel::superVip));
        const LinePermissionPlan plan = linePermissionPlan(code, loadedLines(), *chosen, false);
        QCOMPARE(plan.invite, invite);
        QCOMPARE(plan.tier, tier);
        // The column holds a plain int, so 0 is turned into an empty optional before comparing.
        QCOMPARE(plan.targetGroup, group ? std::optional<int>(group) : std::nullopt);
        QCOMPARE(linePermissionTag(plan, en()), tag);
        // The fixture's country text is Chinese, so the English name cannot be a copy of it.
        QCOMPARE(plan.line, std::optional<LockedLine>(LockedLine{QStringLiteral("us"), QStringLiteral("United States")}));
    }

    void automaticSelectionHasNoLineAndNoGroup()
    {
        // The same code gives the Ultra tag in the table above; without a line there is no group
        // to take a label from, yet the tier stays 3.
        const LinePermissionPlan plan = linePermissionPlan(40045, loadedLines(), *ServerSelection::automatic(), false);
        QVERIFY(!plan.line);
        QVERIFY(!plan.groupLabel);
        QCOMPARE(plan.tier, 3);
        QCOMPARE(linePermissionTag(plan, en()), QStringLiteral("Members-only line"));
    }

    void chineseNamesTheLineByTheServiceText()
    {
        const auto chosen = ServerSelection::manual(line("2", "jp", "日本", GroupLevel::vip));
        const LinePermissionPlan plan = linePermissionPlan(40042, loadedLines(), *chosen, true);
        QCOMPARE(plan.line->name, QStringLiteral("日本"));
    }

    void linesNotLoadedYet()
    {
        const auto chosen = ServerSelection::manual(line("2", "jp", "日本", GroupLevel::vip));
        // Group titles come from the list, so the label is missing while it loads, but 40042 still
        // gives tier 2.
        const LinePermissionPlan plan = linePermissionPlan(40042, CountrysState::loading(), *chosen, false);
        QVERIFY(!plan.groupLabel);
        QCOMPARE(plan.tier, 2);
        QCOMPARE(linePermissionTag(plan, en()), QStringLiteral("Members-only line"));
    }

    void blankLabelGivesTheMembersOnlyTag()
    {
        LinePermissionPlan plan;
        plan.groupLabel = QStringLiteral("   ");
        QCOMPARE(linePermissionTag(plan, en()), QStringLiteral("Members-only line"));
    }

    void tiers_data()
    {
        QTest::addColumn<bool>("invite");
        QTest::addColumn<int>("group");  // 0: none
        QTest::addColumn<int>("tier");
        // The invite outranks the group: 200 without it gives tier 3.
        QTest::newRow("invite") << true << 200 << 1;
        QTest::newRow("no group") << false << 0 << 3;
        // The rows sit on the edges: 50 is still tier 1, 51 to 199 is tier 2, and 200 starts tier
        // 3.
        QTest::newRow("50") << false << 50 << 1;
        QTest::newRow("51") << false << 51 << 2;
        QTest::newRow("199") << false << 199 << 2;
        QTest::newRow("200") << false << 200 << 3;
    }
    void tiers()
    {
        QFETCH(bool, invite);
        QFETCH(int, group);
        QFETCH(int, tier);
        QCOMPARE(linePermissionTier(invite, group ? std::optional<int>(group) : std::nullopt), tier);
    }
};

QTEST_GUILESS_MAIN(TestLinePermission)
#include "tst_line_permission.moc"
