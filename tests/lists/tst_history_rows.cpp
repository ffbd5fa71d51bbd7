// The usage history at the store's cap: 200 connections over twelve days,
// shown by month. The list holds only the cards in sight plus its margin,
// takes up the cards it scrolls away for the ones coming into sight, heads
// each day with its label and totals, and a connection that ends while the
// page is open arrives as one row: the cards shown keep their objects.

#include "feature/history/connection_history_store.h"
#include "support/screen_harness.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

const QString kPage = QStringLiteral("qrc:/qt/qml/Qel/History/HistoryPage.qml");
constexpr int kRecords = ConnectionHistoryStore::kMaxRecords;
constexpr qint64 kApartMs = 90 * 60 * 1000;

ConnectionRecord recordAt(qint64 startMs, int i)
{
    ConnectionRecord r;
    r.countryName = r.englishName = QStringLiteral("Line %1").arg(i);
    r.isoCode = i % 2 ? QStringLiteral("DE") : QStringLiteral("JP");
    r.start = QDateTime::fromMSecsSinceEpoch(startMs);
    r.end = r.start.addSecs(600);
    r.up = 1000;
    r.down = 4000;
    r.lineName = QStringLiteral("Frankfurt");
    r.group = 100;
    r.mode = QStringLiteral("smart");
    return r;
}

// Items below root in the item tree (where views put their delegates) whose
// name starts with prefix.
void collect(QQuickItem* root, const QString& prefix, QList<QQuickItem*>& out)
{
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName().startsWith(prefix))
            out.append(child);
        collect(child, prefix, out);
    }
}

}  // namespace

// The fake clock's now is 14 November 2023, 22:13 UTC: record i started
// (i + 1) × 90 minutes before it, all within the month.
struct FullHistory {
    UiHarness ui{QSize(400, 740)};
    ConnectionHistoryStore* store = nullptr;

    FullHistory()
    {
        const qint64 now = ui.clock().nowMs();
        ui.container().overrideWith(connectionHistoryProvider, [this, now](Ref&) {
            store = new ConnectionHistoryStore(nullptr);
            for (int i = kRecords - 1; i >= 0; --i)
                store->add(recordAt(now - qint64(i + 1) * kApartMs, i));
            return store;
        });
    }

    bool openMonth()
    {
        if (!ui.load(kPage) || !ui.click(QStringLiteral("segment_2")))
            return false;
        return ui.waitFor([this] { return view() && view()->property("count").toInt() == kRecords && tiles().size() > 3; });
    }

    QQuickItem* view() const
    {
        // The month's list: the pager may still hold today's while it slides.
        QList<QQuickItem*> views;
        collect(ui.root(), QStringLiteral("periodView"), views);
        for (QQuickItem* item : views)
            if (item->property("count").toInt() == kRecords)
                return item;
        return nullptr;
    }
    QAbstractItemModel* rows() const { return qobject_cast<QAbstractItemModel*>(view()->property("model").value<QObject*>()); }

    // Every card and day heading object in the list, shown or kept aside.
    QList<QQuickItem*> named(const QString& prefix) const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<QQuickItem*> out;
        collect(view(), prefix, out);
        return out;
    }
    QList<QQuickItem*> tiles() const { return named(QStringLiteral("record_")); }

    // The cards on screen now, by record key: cards the list keeps ready in
    // its margin below the sight are not shown yet, and the list may hand
    // one of them another record when the rows move.
    QHash<QString, QQuickItem*> shown() const
    {
        QHash<QString, QQuickItem*> out;
        const QRectF sight(0, 0, view()->width(), view()->height());
        for (QQuickItem* tile : tiles())
            if (tile->isVisible() && tile->mapRectToItem(view(), tile->boundingRect()).intersects(sight))
                out.insert(tile->objectName(), tile);
        return out;
    }

    // As many cards as the sight and the list's margin above and below can
    // hold, and one partly shown at each end.
    int cardsInSight() const
    {
        const qreal card = tiles().first()->height() + view()->property("spacing").toReal();
        const qreal span = view()->height() + 2 * view()->property("cacheBuffer").toReal();
        return int(std::ceil(span / card)) + 2;
    }
};

class TestHistoryRows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { LocaleSettings::instance().setLocale(AppLocale::en); }

    void scrollingTakesUpCards()
    {
        FullHistory f;
        QVERIFY(f.openMonth());
        const int bound = f.cardsInSight();
        QVERIFY2(f.tiles().size() <= bound, qPrintable(QStringLiteral("%1 > %2").arg(f.tiles().size()).arg(bound)));
        QVERIFY(f.ui.find(QStringLiteral("day_2023-11-14")));

        QList<QPointer<QQuickItem>> first;
        QSet<QQuickItem*> every;
        for (QQuickItem* tile : f.tiles()) {
            first.append(tile);
            every.insert(tile);
        }

        // Down to the end half a screen at a time: the cards met are a
        // bounded few (the sight, its margin, and what a jump takes before
        // the list lets go of what it left), the first ones among them, and
        // each day got its heading on the way.
        QQuickItem* view = f.view();
        QSet<QString> headings;
        for (int step = 0; !view->property("atYEnd").toBool(); ++step) {
            QVERIFY(step < 500);
            view->setProperty("contentY", view->property("contentY").toReal() + view->height() / 2);
            f.ui.settle();
            for (QQuickItem* tile : f.tiles())
                every.insert(tile);
            for (QQuickItem* heading : f.named(QStringLiteral("day_")))
                if (heading->isVisible() && heading->parentItem()->isVisible())
                    headings.insert(heading->objectName());
        }
        QVERIFY2(every.size() <= 2 * bound, qPrintable(QStringLiteral("%1 cards made, %2 in sight").arg(every.size()).arg(bound)));
        for (const auto& tile : first)
            QVERIFY(tile);
        QVERIFY(f.named(QStringLiteral("day_")).size() <= bound);

        QSet<QString> days;
        for (int row = 0; row < kRecords; ++row)
            days.insert(QStringLiteral("day_") + f.rows()->index(row, 0).data(Qt::UserRole + 2).toString());
        QCOMPARE(days.size(), 13);
        QCOMPARE(headings, days);

        // The oldest record's card is shown.
        const QString key = f.rows()->index(kRecords - 1, 0).data(Qt::UserRole + 1).toMap().value(QStringLiteral("key")).toString();
        QVERIFY(f.shown().contains(QStringLiteral("record_") + key));
    }

    // The month opens at its top, the totals in full above the first day:
    // the list is laid out once the header has its height.
    void opensAtTheTop()
    {
        FullHistory f;
        QVERIFY(f.openMonth());
        f.ui.settle();
        QQuickItem* view = f.view();
        QCOMPARE(view->property("contentY").toReal(), view->property("originY").toReal());
        QList<QQuickItem*> cards;
        collect(view, QStringLiteral("statsCard"), cards);
        QCOMPARE(cards.size(), 1);
        QVERIFY(cards.first()->mapToItem(view, QPointF(0, 0)).y() >= 0);
    }

    void aNewRecordArrivesAsOneRow()
    {
        FullHistory f;
        QVERIFY(f.openMonth());
        const auto before = f.shown();
        QAbstractItemModel* rows = f.rows();
        QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
        const QString todayTotal =
            f.ui.find(QStringLiteral("day_2023-11-14"))->findChild<QQuickItem*>(QStringLiteral("dayTotal"))->property("text").toString();

        // A connection that just ended: the store at its cap lets the oldest go.
        const qint64 now = f.ui.clock().nowMs();
        f.store->add(recordAt(now - 60'000, kRecords));
        QVERIFY(f.ui.waitFor([&] { return f.shown().size() > 0 && f.shown().contains(QStringLiteral("record_%1-%2").arg(now - 60'000).arg(now - 60'000 + 600'000)); }));

        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(inserted.first().at(2).toInt(), 0);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().at(1).toInt(), kRecords - 1);

        // Every card still shown is the object that showed it before.
        const auto after = f.shown();
        int stayed = 0;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (!after.contains(it.key()))
                continue;
            QCOMPARE(after.value(it.key()), it.value());
            ++stayed;
        }
        QVERIFY(stayed >= 3);
        QVERIFY(f.tiles().size() <= f.cardsInSight());

        // Today's heading counts the new connection.
        const QString total =
            f.ui.find(QStringLiteral("day_2023-11-14"))->findChild<QQuickItem*>(QStringLiteral("dayTotal"))->property("text").toString();
        QVERIFY2(total != todayTotal && total.startsWith(QStringLiteral("Connections: ")), qPrintable(total));
    }

    // A card formats its exact times only once it is opened, and keeps them
    // (and stays open) while a new connection arrives above it.
    void anOpenedCardShowsItsDetails()
    {
        FullHistory f;
        QVERIFY(f.openMonth());
        const qint64 now = f.ui.clock().nowMs();
        const qint64 start = now - kApartMs;
        const QString key = QStringLiteral("record_%1-%2").arg(start).arg(start + 600'000);
        QQuickItem* card = f.ui.find(key);
        QVERIFY(card);
        const auto detail = [card](const char* name) {
            QList<QQuickItem*> rows;
            QList<QQuickItem*> values;
            collect(card, QLatin1String(name), rows);
            if (rows.size() == 1)
                collect(rows.first(), QStringLiteral("value"), values);
            return values.size() == 1 && rows.first()->isVisible() ? values.first()->property("text").toString() : QString();
        };
        QVERIFY(detail("detailStartedAt").isEmpty());

        QVERIFY(f.ui.click(key));
        QVERIFY(f.ui.waitFor([&] { return !detail("detailStartedAt").isEmpty(); }));
        QCOMPARE(detail("detailStartedAt"), QStringLiteral("2023-11-14 20:43:20"));
        QCOMPARE(detail("detailEndedAt"), QStringLiteral("2023-11-14 20:53:20"));
        QVERIFY2(detail("detailAvgSpeed").endsWith(QStringLiteral("/s")), qPrintable(detail("detailAvgSpeed")));
        QVERIFY(detail("detailNodeId").isEmpty());

        f.store->add(recordAt(now - 60'000, kRecords));
        QVERIFY(f.ui.waitFor([&] { return f.rows()->rowCount() == kRecords && f.rows()->index(0, 0).data(Qt::UserRole + 1).toMap().value("key").toString() != key.mid(7); }));
        f.ui.settle();
        QCOMPARE(f.ui.find(key), card);
        QVERIFY(card->property("expanded").toBool());
        QCOMPARE(detail("detailStartedAt"), QStringLiteral("2023-11-14 20:43:20"));
    }
};

QTEST_MAIN(TestHistoryRows)
#include "tst_history_rows.moc"
