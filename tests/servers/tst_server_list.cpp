// What the server list derives from the line groups: the delay label, which
// lines a search finds, and which group is on screen.

#include "feature/servers/server_list.h"

#include <QtTest>

using namespace qel;

namespace {

// Neither line carries its English name, so a search for japan or united cannot succeed on the
// name field alone. The ids 11 and 21 are what the search rows list as found.
const CountryModel kTokyo{QStringLiteral("11"), QStringLiteral("日本"), QStringLiteral("JP"), GroupLevel::free, false};
const CountryModel kUs{QStringLiteral("21"), QStringLiteral("美国"), QStringLiteral("US"), GroupLevel::vip, false};

// The group's first field stays empty; the lookup below is told apart by level and lines only.
CountryListV2Item group(GroupLevel level, QList<CountryModel> lines)
{
    return CountryListV2Item{QString(), level, std::move(lines)};
}

}  // namespace

class TestServerList : public QObject {
    Q_OBJECT

private slots:
    void delayLabel_data()
    {
        QTest::addColumn<qint64>("delay");
        QTest::addColumn<QString>("label");
        // Zero and below mean that there is nothing to show, hence an empty label rather than 0ms.
        QTest::newRow("none") << qint64(0) << QString();
        QTest::newRow("negative") << qint64(-5) << QString();
        QTest::newRow("measured") << qint64(85) << QStringLiteral("85ms");
        QTest::newRow("just below the limit") << qint64(5999) << QStringLiteral("5999ms");
        // The limit itself already counts as timed out: 5999 still gives 5999ms, 6000 gives the
        // timeout text.
        QTest::newRow("limit") << qint64(6000) << QStringLiteral("Timeout");
        QTest::newRow("beyond") << qint64(65000) << QStringLiteral("Timeout");
    }
    void delayLabel()
    {
        QFETCH(qint64, delay);
        QFETCH(QString, label);
        // The timeout text is handed in by the caller, so the label can be checked without
        // translations.
        QCOMPARE(serverDelayLabel(delay, QStringLiteral("Timeout")), label);
    }

    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QStringList>("found");
        // The ids are listed in the order in which the lines are handed to the search, which the
        // comparison at the end depends on.
        const QStringList both{QStringLiteral("11"), QStringLiteral("21")};
        const QStringList tokyo{QStringLiteral("11")};
        const QStringList us{QStringLiteral("21")};
        QTest::newRow("empty finds all") << QString() << false << both;
        QTest::newRow("blanks only find all") << QStringLiteral("   ") << false << both;
        QTest::newRow("English name, any case, blanks around") << QStringLiteral("  jaPAN ") << false << tokyo;
        QTest::newRow("part of a name") << QStringLiteral("united") << false << us;
        // Found through the code only: neither Japan nor United States contains the letters us.
        QTest::newRow("code") << QStringLiteral("us") << false << us;
        QTest::newRow("code upper case") << QStringLiteral("JP") << false << tokyo;
        QTest::newRow("service's own name in English") << QStringLiteral("日本") << false << tokyo;
        // The flag does not narrow the search: this row and the next find a line by the service's
        // name and by the English one with the flag set, as the rows above do without it.
        QTest::newRow("service's own name in Chinese") << QStringLiteral("美") << true << us;
        QTest::newRow("English name in Chinese") << QStringLiteral("japan") << true << tokyo;
        // Japan and United States both contain an a, so both lines are found.
        QTest::newRow("letter in both") << QStringLiteral("a") << false << both;
        QTest::newRow("no match") << QStringLiteral("atlantis") << false << QStringList();
        // Each name is looked in on its own: two run together find nothing.
        QTest::newRow("two names run together") << QStringLiteral("日本jp") << false << QStringList();
        QTest::newRow("two names run together in Chinese") << QStringLiteral("国united") << true << QStringList();
    }
    void search()
    {
        QFETCH(QString, typed);
        QFETCH(bool, chinese);
        QFETCH(QStringList, found);
        QStringList ids;
        // The typed text goes through serverSearchQuery first, as the rows with blanks and
        // capitals need, and linesMatching then works on the result.
        for (const CountryModel& line : linesMatching({kTokyo, kUs}, serverSearchQuery(typed), chinese))
            ids << line.lineId;
        QCOMPARE(ids, found);
    }

    void shownGroup_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("switchedTo");  // -1: none
        QTest::addColumn<int>("selectionGroup");  // -1: none
        QTest::addColumn<int>("shown");
        // Without groups the answer is 0 whatever was switched to or selected. It is no usable
        // index then, so a caller has to look at the count first.
        QTest::newRow("no groups") << 0 << 2 << 1 << 0;
        QTest::newRow("first without selection") << 3 << -1 << -1 << 0;
        QTest::newRow("selection's group") << 3 << -1 << 2 << 2;
        QTest::newRow("switched wins over selection") << 3 << 0 << 2 << 0;
        // With two groups the valid indexes are 0 and 1, so 2 is brought down to 1 instead of
        // falling back to the first group or to the selection.
        QTest::newRow("switched beyond the end shows the last") << 2 << 2 << -1 << 1;
        QTest::newRow("selection beyond the end shows the last") << 2 << -1 << 4 << 1;
    }
    void shownGroup()
    {
        QFETCH(int, count);
        QFETCH(int, switchedTo);
        QFETCH(int, selectionGroup);
        QFETCH(int, shown);
        // A test column of type int cannot hold a missing value, so -1 stands in for it and
        // becomes nullopt here.
        const auto opt = [](int v) { return v < 0 ? std::nullopt : std::optional<int>(v); };
        QCOMPARE(shownGroupIndex(count, opt(switchedTo), opt(selectionGroup)), shown);
    }

    void groupOfTheChosenLine()
    {
        const QList<CountryListV2Item> groups{group(GroupLevel::free, {kTokyo}), group(GroupLevel::vip, {kUs})};
        // The expected value is an optional too, which keeps a line that is not found apart from
        // one found in group 0.
        QCOMPARE(groupIndexOfLine(groups, kUs), std::optional<int>(1));
        QCOMPARE(groupIndexOfLine(groups, std::nullopt), std::nullopt);
        // The same code in another group is another line.
        CountryModel usFree = kUs;
        usFree.vipLevel = GroupLevel::free;
        QCOMPARE(groupIndexOfLine(groups, usFree), std::nullopt);
        // A stored line without an id is found by its code.
        CountryModel noId = kUs;
        // Only the id is cleared; the level stays vip, so the code US is still looked for in the
        // right group, index 1.
        noId.lineId.clear();
        QCOMPARE(groupIndexOfLine(groups, noId), std::optional<int>(1));
    }
};

// Only free functions on plain values are tested, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestServerList)
#include "tst_server_list.moc"
