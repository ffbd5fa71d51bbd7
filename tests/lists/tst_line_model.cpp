// The server list's rows as the view sees them change: a new set of lines
// arrives as rows removed, inserted and changed (never as a new list), and
// the search hides and shows rows through the filter while the selection
// stays on its line.

#include "feature/servers/overview/server_line_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace qel;

namespace {

// The rows are named as in Chinese: by the lines' own names.
CountryModel line(const QString& id, const QString& name = {})
{
    return CountryModel{id, name.isEmpty() ? QStringLiteral("Line ") + id : name, QStringLiteral("DE"), GroupLevel::vip, false};
}

// Rows follow the order of ids. The same id gives a line with equal fields each time, so lists
// built by separate calls can stand for the same lines.
QList<CountryModel> lines(const QStringList& ids)
{
    QList<CountryModel> out;
    for (const QString& id : ids)
        out.append(line(id));
    return out;
}

QStringList names(const QAbstractItemModel& model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, 0).data(ServerLineModel::NameRole).toString();
    return out;
}

// What reached the view: "+first..last", "-first..last", "~row", "reset",
// in order.
struct Changes {
    QStringList seen;
    // The handlers hold this object's address and are never disconnected, so it must stay where it
    // was made and the model must not change after it is gone. Only changes made after
    // construction are recorded.
    explicit Changes(QAbstractItemModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int a, int b) {
            seen << QStringLiteral("+%1..%2").arg(a).arg(b);
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int a, int b) {
            seen << QStringLiteral("-%1..%2").arg(a).arg(b);
        });
        // One signal may cover a range, so it is written out row by row: rows 3 to 5 give "~3",
        // "~4", "~5".
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [this](const QModelIndex& a, const QModelIndex& b) {
            for (int row = a.row(); row <= b.row(); ++row)
                seen << QStringLiteral("~%1").arg(row);
        });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { seen << QStringLiteral("reset"); });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, [this] { seen << QStringLiteral("layout"); });
    }
};

}  // namespace

class TestLineModel : public QObject {
    Q_OBJECT
private slots:
    void newLinesArriveRowByRow_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("changes");
        const QStringList abcde{"a", "b", "c", "d", "e"};
        QTest::newRow("same lines") << abcde << abcde << QString() << QStringList{};
        // Removals are expected from the bottom up, so each number is still the row in the old
        // list: e leaves row 4, then b leaves row 1.
        QTest::newRow("removed in the middle and at the end")
            << abcde << QStringList{"a", "c", "d"} << QString() << QStringList{"-4..4", "-1..1"};
        QTest::newRow("inserted at the start and between")
            << QStringList{"b", "d"} << QStringList{"a", "b", "c", "d", "e"} << QString()
            << QStringList{"+0..0", "+2..2", "+4..4"};
        // Removing c and d, then a, leaves b, e. Inserts then run from the top with the new list's
        // row numbers: x at 0 gives x, b, e, and y, z at 2..3 complete it. Neighbours travel as
        // one range.
        QTest::newRow("removed and inserted") << abcde << QStringList{"x", "b", "y", "z", "e"} << QString()
                                              << QStringList{"-2..3", "-0..0", "+0..0", "+2..3"};
        QTest::newRow("the choice moves") << abcde << abcde << QStringLiteral("c") << QStringList{"~2"};
        // Lines kept in a different order can't be told as removals and inserts around fixed rows,
        // so here a reset is expected.
        QTest::newRow("moved lines: shown anew") << abcde << QStringList{"b", "a", "c", "d", "e"} << QString()
                                                 << QStringList{"reset"};
        QTest::newRow("a group switch") << abcde << QStringList{"p", "q"} << QString() << QStringList{"-0..4", "+0..1"};
    }
    void newLinesArriveRowByRow()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QString, chosen);
        QFETCH(QStringList, changes);
        ServerLineModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Filled before the recorder is attached, so the first fill is not among the changes
        // compared.
        model.setLines(lines(before), true, std::nullopt);
        Changes seen(model);
        model.setLines(lines(after), true, chosen.isEmpty() ? std::nullopt : std::optional(line(chosen)));
        QCOMPARE(seen.seen, changes);
        QStringList expected;
        for (const QString& id : after)
            expected << QStringLiteral("Line ") + id;
        // The signals alone don't prove the outcome, so the rows themselves are read back too.
        QCOMPARE(names(model), expected);
    }

    void searchHidesRowsAndKeepsTheChoice()
    {
        ServerLineModel model;
        ServerLineFilter filter(&model);
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<CountryModel> all;
        for (int i = 0; i < 30; ++i)
            all.append(line(QString::number(i)));
        model.setLines(all, true, line(QStringLiteral("12")));
        Changes seen(filter);

        filter.setQuery(QStringLiteral("line 1"), true);
        QCOMPARE(filter.rowCount(), 11);  // 1 and 10 to 19
        QVERIFY(!seen.seen.contains(QStringLiteral("reset")) && !seen.seen.contains(QStringLiteral("layout")));
        QVERIFY(!seen.seen.filter(QRegularExpression(QStringLiteral("^-"))).isEmpty());
        for (int row = 0; row < filter.rowCount(); ++row) {
            const CountryModel& shown = filter.lineAt(row);
            QCOMPARE(filter.index(row, 0).data(ServerLineModel::NameRole).toString(), shown.country);
            QCOMPARE(filter.index(row, 0).data(ServerLineModel::SelectedRole).toBool(), shown.lineId == u"12");
        }

        // The choice moves while filtered: one row changes.
        seen.seen.clear();
        model.setLines(all, true, line(QStringLiteral("15")));
        QCOMPARE(seen.seen, (QStringList{QStringLiteral("~3"), QStringLiteral("~6")}));

        seen.seen.clear();
        filter.setQuery(QString(), true);
        QCOMPARE(filter.rowCount(), 30);
        QVERIFY(!seen.seen.contains(QStringLiteral("reset")) && !seen.seen.contains(QStringLiteral("layout")));
    }
};

QTEST_MAIN(TestLineModel)
#include "tst_line_model.moc"
