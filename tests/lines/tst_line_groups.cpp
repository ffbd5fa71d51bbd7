// Line groups as every screen reads them: shown groups, labels, tiers,
// line identity, the group of a line and the level names.

#include "feature/servers/line_group.h"

#include <QtTest>

using namespace qel;

// addColumn and QFETCH look a column's type up in Qt's meta-type system, so both types used as
// columns are declared here, ahead of the test class.
Q_DECLARE_METATYPE(qel::GroupLevel)
Q_DECLARE_METATYPE(qel::CountryModel)

namespace {

// The name and the selected flag are the same for each line built here, so two lines can differ
// only by id, code and level.
CountryModel line(QString id, QString iso, GroupLevel level)
{
    return CountryModel{std::move(id), QStringLiteral("name"), std::move(iso), level, false};
}

}  // namespace

class TestLineGroups : public QObject {
    Q_OBJECT

private slots:
    // A title is trimmed before use, so " Free " gives "Free". A blank one is replaced by "#" and
    // the number of the level: vip gives "#100", unknown gives "#-1". An unknown level shares tier
    // 2 with vip.
    void labelAndTier_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<GroupLevel>("level");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("tier");
        QTest::newRow("titled free") << " Free " << GroupLevel::free << "Free" << 1;
        QTest::newRow("blank vip") << "   " << GroupLevel::vip << "#100" << 2;
        QTest::newRow("svip") << "SVIP" << GroupLevel::superVip << "SVIP" << 3;
        QTest::newRow("untitled unknown") << "" << GroupLevel::unknown << "#-1" << 2;
    }
    void labelAndTier()
    {
        QFETCH(QString, title);
        QFETCH(GroupLevel, level);
        QFETCH(QString, label);
        QFETCH(int, tier);
        const CountryListV2Item group{title, level, {}};
        QCOMPARE(groupLabel(group), label);
        QCOMPARE(groupTier(group), tier);
    }

    // The levels must match in each case. With both ids filled the ids decide, so "1"/JP and
    // "1"/US are one line; with an id missing the codes decide, compared letter by letter.
    void sameLineRules_data()
    {
        QTest::addColumn<CountryModel>("a");
        QTest::addColumn<CountryModel>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("equal ids") << line("1", "JP", GroupLevel::vip) << line("1", "US", GroupLevel::vip) << true;
        QTest::newRow("other ids, same code") << line("1", "JP", GroupLevel::vip) << line("2", "JP", GroupLevel::vip) << false;
        QTest::newRow("equal ids, other level") << line("1", "JP", GroupLevel::vip) << line("1", "JP", GroupLevel::free) << false;
        QTest::newRow("one id empty, same code") << line("", "JP", GroupLevel::vip) << line("2", "JP", GroupLevel::vip) << true;
        QTest::newRow("code case counts") << line("", "jp", GroupLevel::vip) << line("2", "JP", GroupLevel::vip) << false;
    }
    void sameLineRules()
    {
        QFETCH(CountryModel, a);
        QFETCH(CountryModel, b);
        QFETCH(bool, same);
        QCOMPARE(sameLine(a, b), same);
        // The swapped call covers the rows whose empty id stands only on the left.
        QCOMPARE(sameLine(b, a), same);
    }

    // The five groups differ in one respect each: two share the vip level, one has no lines, and
    // one has neither a title nor a known level.
    void groupsOfASuccessState()
    {
        const CountryListV2Item free{"Free", GroupLevel::free, {line("1", "JP", GroupLevel::free)}};
        const CountryListV2Item vipA{"VIP", GroupLevel::vip, {line("2", "US", GroupLevel::vip)}};
        const CountryListV2Item emptyGroup{"Empty", GroupLevel::superVip, {}};
        const CountryListV2Item vipB{"VIP+", GroupLevel::vip, {line("3", "JP", GroupLevel::vip)}};
        const CountryListV2Item odd{"", GroupLevel::unknown, {line("4", "DE", GroupLevel::unknown)}};
        const CountrysState state = CountrysState::success({free, vipA, emptyGroup, vipB, odd});

        // Only the group without lines drops out; the order stays, and an unknown level is no
        // reason to hide a group.
        QCOMPARE(lineGroups(state), (QList<CountryListV2Item>{free, vipA, vipB, odd}));
        // Names are filed by level number, and a later title replaces an earlier one: level 100
        // first gets "VIP" from vipA, then "VIP+" from vipB. The untitled group of unknown level
        // adds no entry.
        const QList<QPair<int, QString>> names{{50, "Free"}, {100, "VIP+"}};
        QCOMPARE(lineGroupNames(state), names);

        // A stored line without an id belongs to the first group holding its code and level.
        QCOMPARE(groupOfLine(state, line("", "JP", GroupLevel::vip)), std::optional(vipB));
        // With an id on both sides the lookup goes by id, so "2" leads to the first vip group
        // although vipB has the same level.
        QCOMPARE(groupOfLine(state, line("2", "US", GroupLevel::vip)), std::optional(vipA));
        QCOMPARE(groupOfLine(state, std::nullopt), std::nullopt);
        // The level free exists in the state, but neither the id nor the code is found there, and
        // a matching level alone is not enough.
        QCOMPARE(groupOfLine(state, line("9", "FR", GroupLevel::free)), std::nullopt);
    }

    void nothingShownOutsideSuccess()
    {
        // A success whose groups are all empty must look the same to callers as a state that holds
        // no groups.
        const CountrysState allEmpty = CountrysState::success({{"A", GroupLevel::vip, {}}});
        for (const CountrysState& state : {allEmpty, CountrysState::loading(), CountrysState::none(), CountrysState::empty()}) {
            QVERIFY(lineGroups(state).isEmpty());
            QVERIFY(lineGroupNames(state).isEmpty());
            QCOMPARE(groupOfLine(state, line("1", "JP", GroupLevel::vip)), std::nullopt);
        }
    }
};

QTEST_GUILESS_MAIN(TestLineGroups)
#include "tst_line_groups.moc"
