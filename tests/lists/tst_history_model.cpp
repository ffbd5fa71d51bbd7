// The usage history's page model at the store's cap, the page opened the way
// the user opens it: pushed onto the router's stack and popped again. Only
// the period the page shows has its rows worked out (all 200 records fall on
// today, so each period would hold all of them), and the page opened again
// finds the rows it showed before: the same model, told of a record that
// arrived meanwhile as one row in and one out, not made anew.

#include "core/router/app_router.h"
#include "feature/history/connection_history_store.h"
#include "feature/history/overview/history_view_model.h"
#include "support/screen_harness.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

constexpr int kRecords = ConnectionHistoryStore::kMaxRecords;

const QByteArray kWindow = R"(
import QtQuick
import Qel.Router
RouterView { objectName: "routerView"; anchors.fill: parent }
)";

// Record i started (i + 1) x 5 s before nowMs, ten seconds long: with the
// fake clock at 22:13 UTC every one of them is today's.
ConnectionRecord recordAt(qint64 nowMs, int i)
{
    ConnectionRecord r;
    r.countryName = r.englishName = QStringLiteral("Line %1").arg(i);
    r.isoCode = i % 2 ? QStringLiteral("DE") : QStringLiteral("JP");
    r.start = QDateTime::fromMSecsSinceEpoch(nowMs - qint64(i + 1) * 5000);
    r.end = r.start.addSecs(10);
    r.up = 1000;
    r.down = 4000;
    r.lineName = QStringLiteral("Frankfurt");
    r.group = 100;
    r.mode = QStringLiteral("smart");
    return r;
}

}  // namespace

// A window showing the router's stack, signed in, a page below the history
// (a place that is not there) so that the history can be popped.
struct RoutedHistory {
    UiHarness ui{QSize(400, 740)};
    ConnectionHistoryStore* store = nullptr;
    AppRouter* router = nullptr;

    RoutedHistory()
    {
        const qint64 now = ui.clock().nowMs();
        ui.container().overrideWith(connectionHistoryProvider, [this, now](Ref&) {
            store = new ConnectionHistoryStore(nullptr);
            for (int i = kRecords - 1; i >= 0; --i)
                store->add(recordAt(now, i));
            return store;
        });
        ui.container().overrideWith(appRouterProvider, [](Ref&) { return new AppRouter([] { return true; }); });
        router = ui.container().read(appRouterProvider);
        router->go(QStringLiteral("/nowhere"));
    }

    bool start() { return ui.loadQml(kWindow) && ui.waitFor([this] { return ui.find(QStringLiteral("route_notFound")); }); }

    HistoryViewModel* viewModel() const
    {
        QQuickItem* page = ui.find(QStringLiteral("historyPage"));
        return page ? page->findChild<HistoryViewModel*>() : nullptr;
    }

    // The history pushed; true once its period shows its first card.
    bool open()
    {
        router->push(QStringLiteral("/history"));
        return ui.waitFor([this] { return shownRows() && ui.find(QStringLiteral("recordName")); });
    }
    // Back to the page below; true once the history's page is gone.
    bool leave()
    {
        QPointer<HistoryViewModel> vm = viewModel();
        if (!vm || !router->pop())
            return false;
        return ui.waitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !vm && !ui.find(QStringLiteral("historyPage"));
        });
    }

    // The rows of the period the page shows, as its list reads them.
    QAbstractItemModel* shownRows() const
    {
        HistoryViewModel* vm = viewModel();
        QQuickItem* pager = ui.find(QStringLiteral("periodPager"));
        QQuickItem* view = pager ? pager->property("currentPage").value<QQuickItem*>() : nullptr;
        if (!vm || !view)
            return nullptr;
        return qobject_cast<QAbstractItemModel*>(view->property("model").value<QObject*>());
    }
    // How many rows each period's model holds.
    QList<int> rowsPerPeriod() const
    {
        QList<int> out;
        if (HistoryViewModel* vm = viewModel())
            for (int p = 0; p < HistoryViewModel::kPeriodCount; ++p)
                out << vm->rowsOf(p)->rowCount();
        return out;
    }
};

class TestHistoryModel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { LocaleSettings::instance().setLocale(AppLocale::en); }

    // The periods chosen, in order, and the rows each period's model holds
    // then: a period is worked out when it is shown, and only then.
    void onlyShownPeriodsAreBuilt_data()
    {
        QTest::addColumn<QList<int>>("chosen");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("opened: today") << QList<int>{} << QList<int>{kRecords, 0, 0};
        QTest::newRow("then month") << QList<int>{2} << QList<int>{kRecords, 0, kRecords};
        QTest::newRow("then week, today") << QList<int>{1, 0} << QList<int>{kRecords, kRecords, 0};
    }
    void onlyShownPeriodsAreBuilt()
    {
        QFETCH(QList<int>, chosen);
        QFETCH(QList<int>, rows);
        RoutedHistory h;
        QVERIFY(h.start());
        QVERIFY(h.open());
        for (const int period : chosen) {
            QVERIFY(h.ui.click(QStringLiteral("segment_%1").arg(period)));
            QVERIFY(h.ui.waitFor([&] { return h.viewModel()->period() == period && h.shownRows() &&
                                              h.shownRows()->rowCount() == kRecords; }));
        }
        QCOMPARE(h.rowsPerPeriod(), rows);
    }

    // Left with the month chosen, a record arriving meanwhile: opened again
    // on today, over the same rows, the new record in at the top and the
    // oldest out at the bottom, nothing shown anew.
    void openedAgainOnTheSameRows()
    {
        RoutedHistory h;
        QVERIFY(h.start());
        QVERIFY(h.open());
        const QPointer<QAbstractItemModel> today = h.shownRows();
        QCOMPARE(today->rowCount(), kRecords);
        QVERIFY(h.ui.click(QStringLiteral("segment_2")));
        QVERIFY(h.ui.waitFor([&] { return h.viewModel()->period() == 2; }));
        QVERIFY(h.leave());

        QVERIFY2(today, "the rows went with the page");
        QSignalSpy inserted(today.data(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(today.data(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(today.data(), &QAbstractItemModel::modelReset);
        const qint64 now = h.ui.clock().nowMs();
        h.store->add(recordAt(now + 4000, kRecords));

        QVERIFY(h.open());
        QCOMPARE(h.viewModel()->period(), 0);
        QCOMPARE(h.shownRows(), today.data());
        QCOMPARE(today->rowCount(), kRecords);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(inserted.first().at(2).toInt(), 0);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().at(1).toInt(), kRecords - 1);
        QCOMPARE(today->index(0, 0).data(HistoryRows::RecordRole).toMap().value(QStringLiteral("name")).toString(),
                 QStringLiteral("Line %1").arg(kRecords));

        // Opened once more with nothing new: not a row moves.
        QVERIFY(h.leave());
        QVERIFY(h.open());
        QCOMPARE(h.shownRows(), today.data());
        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(removed.count(), 1);
    }
};

QTEST_MAIN(TestHistoryModel)
#include "tst_history_model.moc"
