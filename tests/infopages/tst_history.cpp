// The usage history page's rules and view-model: duration texts, day
// labels, the name and tags of a record, the three periods at a fixed time
// (Wednesday 15 November 2023, 07:13 in Tokyo), the totals of an empty
// period and a record added while the page is open.

#include "core/localization/locale_settings.h"
#include "core/node/model/node_payload_cache.h"
#include "feature/history/connection_history_store.h"
#include "feature/history/overview/history_format.h"
#include "feature/history/overview/history_view_model.h"
#include "foundation/utils/clock.h"
#include "gen/translations.h"

#include <QSignalSpy>
#include <QtTest>

using namespace qel;

namespace {

const Translations& en() { return LocaleSettings::instance().translationsOf(AppLocale::en); }

// Makes a record with fixed traffic, line and group; tests change the fields they are about. The
// end is derived from the start, so a duration in seconds is enough. Inside this function the
// parameter en hides the function of the same name.
ConnectionRecord record(const QDateTime& start, qint64 seconds, const QString& en = QStringLiteral("Japan"))
{
    ConnectionRecord r;
    r.countryName = QStringLiteral("日本");
    r.englishName = en;
    // Lower case on purpose for the checks below: the tile is expected to show JP.
    r.isoCode = QStringLiteral("jp");
    r.start = start;
    r.end = start.addSecs(seconds);
    // 1000 and 3000 lie on either side of 1024, so the page shows one in bytes and the other in
    // KB.
    r.up = 1000;
    r.down = 3000;
    r.lineName = QStringLiteral("Tokyo Free");
    // Group 50 is the value that reads as tier 1.
    r.group = 50;
    r.mode = QStringLiteral("smart");
    return r;
}

QVariantMap viewOf(const HistoryViewModel& vm, int period) { return vm.views().at(period).toMap(); }

// The period's days as the list shows them: each day's heading
// {label, total} with the records of its rows.
QVariantList daysOf(const HistoryViewModel& vm, int period)
{
    const HistoryRows* rows = vm.rowsOf(period);
    QVariantList days;
    QString shown;
    for (int row = 0; row < rows->rowCount(); ++row) {
        const QString day = rows->index(row).data(HistoryRows::DayRole).toString();
        // A heading is added whenever the day differs from the row before, so the rows of one day
        // must be adjacent or the day would appear twice. The isEmpty check covers the first row,
        // whose day could equal the still empty text.
        if (days.isEmpty() || day != shown) {
            // The model keeps headings apart from rows, under the same day text that each row
            // carries.
            days << rows->days().value(day);
            shown = day;
        }
        // toMap gives a copy, so the changed map has to be written back into the list below;
        // without that the records would be lost.
        QVariantMap last = days.last().toMap();
        // On a day's first row there is no records entry yet, and toList then gives an empty list
        // to append to.
        last["records"] = last.value("records").toList() << rows->index(row).data(HistoryRows::RecordRole);
        days.last() = last;
    }
    return days;
}

}  // namespace

class TestHistoryPage : public QObject {
    Q_OBJECT

    FakeClock m_clock;  // 2023-11-14 22:13:20 UTC: Wednesday 07:13 in Tokyo
    // Both are set once in initTestCase. The tests place their records relative to midnight or to
    // now, so the expected clock times follow from the offsets.
    QDateTime m_now;
    QDateTime m_midnight;

private slots:
    void initTestCase()
    {
        // The fake clock must be in place before now is read here and before a view-model works
        // out its periods.
        Clock::setInstance(&m_clock);
        LocaleSettings::instance().setLocale(AppLocale::en);
        m_now = m_clock.now();
        // This is the start of the local day. 22:13:20 UTC is 07:13:20 on the 15th only in a zone
        // nine hours ahead, which the expected texts rely on.
        m_midnight = m_now.date().startOfDay();
        // 3 is Wednesday. In a zone where it is still Tuesday the 14th this fails, and Qt Test
        // then runs none of the tests, which is clearer than many wrong labels.
        QCOMPARE(m_now.date().dayOfWeek(), 3);
    }
    // The clock is a member of this object, so the pointer to it must not outlive the test.
    void cleanupTestCase() { Clock::setInstance(nullptr); }

    void durationTexts_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << qint64(0) << QStringLiteral("0 s");
        // Parts of a second are cut off, not rounded: 999 ms is 0 s, and 59,999 ms below is 59 s.
        QTest::newRow("under a second") << qint64(999) << QStringLiteral("0 s");
        QTest::newRow("59 s") << qint64(59'999) << QStringLiteral("59 s");
        QTest::newRow("60 s") << qint64(60'000) << QStringLiteral("1 min");
        // From a minute on the seconds are dropped: 3,599 s is 59 min and 59 s, shown as 59 min.
        QTest::newRow("59 min") << qint64(3'599'000) << QStringLiteral("59 min");
        QTest::newRow("3660 s") << qint64(3'660'000) << QStringLiteral("1 h 1 min");
        // Once there are hours the minutes are always written, even when they are 0.
        QTest::newRow("7200 s") << qint64(7'200'000) << QStringLiteral("2 h 0 min");
        // Hours are not turned into days: 90,061 s is 25 times 3,600 s plus 61 s, which gives 25 h
        // 1 min.
        QTest::newRow("a day and more") << qint64(90'061'000) << QStringLiteral("25 h 1 min");
        // An end before the start gives a negative span, which is shown as zero.
        QTest::newRow("clock went back") << qint64(-5000) << QStringLiteral("0 s");
    }
    void durationTexts()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(history_format::duration(en(), ms), text);
    }

    void dayLabels_data()
    {
        QTest::addColumn<int>("daysBack");
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<QString>("label");
        QTest::newRow("today") << 0 << AppLocale::en << QStringLiteral("Today");
        QTest::newRow("yesterday") << 1 << AppLocale::en << QStringLiteral("Yesterday");
        // From the second day back the label is a date in the form of the language, no longer a
        // word.
        QTest::newRow("two days back") << 2 << AppLocale::en << QStringLiteral("Nov 13, 2023");
        QTest::newRow("German") << 5 << AppLocale::de << QStringLiteral("10. Nov. 2023");
        QTest::newRow("Japanese") << 5 << AppLocale::ja << QStringLiteral("2023年11月10日");
        // 365 days back is 15 November 2022, and the other 35 lead to 11 October.
        QTest::newRow("last year") << 400 << AppLocale::en << QStringLiteral("Oct 11, 2022");
    }
    void dayLabels()
    {
        QFETCH(int, daysBack);
        QFETCH(AppLocale, locale);
        QFETCH(QString, label);
        // The day is handed in as an argument, so these labels do not depend on the clock.
        const QDate today(2023, 11, 15);
        const Translations& t = LocaleSettings::instance().translationsOf(locale);
        QCOMPARE(history_format::dayLabel(t, locale, today.addDays(-daysBack), today), label);
    }

    void recordNames_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("cn");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("name");
        QTest::newRow("English name") << false << "JP" << "日本" << "Japan" << "Japan";
        QTest::newRow("no English name") << false << "JP" << "日本" << "" << "日本";
        // A name of blanks counts as missing, and the dash is the last resort.
        QTest::newRow("no names") << false << "JP" << " " << "" << "—";
        // The code jp finds the line with JP, so case does not matter in the match. The country
        // text of the line then wins over the name stored in the record.
        QTest::newRow("Chinese, line list knows the code") << true << "jp" << "日本" << "Japan" << "日本东京";
        QTest::newRow("Chinese, line list does not") << true << "KR" << "韩国" << "South Korea" << "韩国";
        // In Chinese the English name is not used as a substitute; the dash comes instead.
        QTest::newRow("Chinese, no names") << true << "KR" << "" << "South Korea" << "—";
    }
    void recordNames()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, iso);
        QFETCH(QString, cn);
        QFETCH(QString, en);
        QFETCH(QString, name);
        NodePayloadCache cache;
        VpnLine line;
        line.isoCode = QStringLiteral("JP");
        line.country = QStringLiteral("日本东京");
        // The cache knows a single line, so KR in the table stands for a country that the line
        // list lacks.
        cache.setLines({line});
        ConnectionRecord r = record(m_now, 10);
        r.isoCode = iso;
        r.countryName = cn;
        r.englishName = en;
        QCOMPARE(history_format::recordName(r, chinese, &cache), name);
    }

    void recordTags_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<qint64>("group");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("lineTag");
        QTest::addColumn<int>("tier");
        QTest::addColumn<QString>("modeTag");
        // Groups 50, 100 and 200 give tiers 1, 2 and 3; 0 and negative groups further down give
        // none.
        QTest::newRow("free smart") << "Tokyo Free" << qint64(50) << "smart" << "Tokyo Free" << 1 << "smart";
        QTest::newRow("vip global") << "LA" << qint64(100) << "global" << "LA" << 2 << "global";
        QTest::newRow("svip, other mode") << "London" << qint64(200) << "direct" << "London" << 3 << "";
        // A line called the same as the displayed name would only repeat it, so it gets no tag.
        QTest::newRow("line is the name") << "Japan" << qint64(0) << "" << "" << 0 << "";
        // Case counts in the mode: Smart with a capital is not smart and gets no tag.
        QTest::newRow("no line, negative group") << "" << qint64(-1) << "Smart" << "" << 0 << "";
    }
    void recordTags()
    {
        QFETCH(QString, line);
        QFETCH(qint64, group);
        QFETCH(QString, mode);
        QFETCH(QString, lineTag);
        QFETCH(int, tier);
        QFETCH(QString, modeTag);
        ConnectionRecord r = record(m_now, 10);
        r.lineName = line;
        r.group = group;
        r.mode = mode;
        // value_or turns a missing tag into an empty text or 0, so the table can state "no tag" in
        // plain columns.
        QCOMPARE(history_format::lineTag(r, QStringLiteral("Japan")).value_or(QString()), lineTag);
        QCOMPARE(history_format::tierOf(r).value_or(0), tier);
        QCOMPARE(history_format::modeTag(r).value_or(QString()), modeTag);
    }

    void averageSpeedAndTimes()
    {
        ConnectionRecord r = record(m_midnight.addSecs(9 * 3600 + 5), 0);
        // 4,000 bytes in 900 ms still show as 0.0, so a connection shorter than a second does not
        // produce an inflated speed.
        r.end = r.start.addMSecs(900);
        QCOMPARE(history_format::averageSpeed(r), QStringLiteral("0.0 KB/s"));
        // Both directions count: 25,600 bytes in 2 s are 12,800 bytes per second, and divided by
        // 1,024 that is 12.5 KB/s.
        r.end = r.start.addSecs(2);
        r.up = 12'800;
        r.down = 12'800;
        QCOMPARE(history_format::averageSpeed(r), QStringLiteral("12.5 KB/s"));
        // The range drops the seconds, so 09:00:05 to 09:00:07 reads as the same minute twice.
        QCOMPARE(history_format::timeRange(r.start, r.end), QStringLiteral("09:00–09:00"));
        QCOMPARE(history_format::dateTimeWithSeconds(r.start), QStringLiteral("2023-11-15 09:00:05"));
    }

    // Today, week and month at Wednesday 07:13: a connection that began
    // yesterday at 23:50 and ended today counts in the week and the month
    // only; one of the 1st of the month only in the month.
    void periodsGroupAndSum()
    {
        ProviderContainer c;
        auto* store = new ConnectionHistoryStore(nullptr);
        // Whoever reads the provider gets this very store, so the records added here are the ones
        // the view-model shows.
        c.overrideWith(connectionHistoryProvider, [store](Ref&) { return store; });
        // The middle record starts 600 s before midnight and lasts 1,200 s, so it ends at 00:10
        // today. Fourteen days before the 15th is the 1st, inside the month but outside the week.
        const QList<ConnectionRecord> newestFirst = {
            record(m_midnight.addSecs(3600), 3660),                           // today 01:00
            record(m_midnight.addSecs(-600), 1200, QStringLiteral("Korea")),  // yesterday 23:50
            record(m_midnight.addDays(-14), 59),                              // 1 November
        };
        // The list is written newest first for reading but added oldest first, the order in which
        // connections would really end.
        for (auto it = newestFirst.crbegin(); it != newestFirst.crend(); ++it)
            store->add(*it);

        HistoryViewModel vm;
        vm.attach(c);
        QCOMPARE(vm.period(), 0);
        QCOMPARE(vm.views().size(), 3);

        const QVariantMap today = viewOf(vm, 0);
        // One session only: the day of the start decides, so the 10 minutes that the second
        // connection ran today are not counted here.
        QCOMPARE(today.value("summary").toMap().value("sessions").toString(), QStringLiteral("1"));
        QCOMPARE(today.value("summary").toMap().value("totalTime").toString(), QStringLiteral("1 h 1 min"));
        QCOMPARE(daysOf(vm, 0).size(), 1);
        const QVariantMap day = daysOf(vm, 0).first().toMap();
        QCOMPARE(day.value("label").toString(), QStringLiteral("Today"));
        QCOMPARE(day.value("total").toString(), QStringLiteral("Connections: 1 · 1 h 1 min"));
        const QVariantMap tile = day.value("records").toList().first().toMap();
        QCOMPARE(tile.value("name").toString(), QStringLiteral("Japan"));
        QCOMPARE(tile.value("iso").toString(), QStringLiteral("JP"));
        QCOMPARE(tile.value("line").toString(), QStringLiteral("Tokyo Free"));
        QCOMPARE(tile.value("tier").toInt(), 1);
        QCOMPARE(tile.value("mode").toString(), QStringLiteral("smart"));
        QCOMPARE(tile.value("up").toString(), QStringLiteral("1000 B"));
        // 3,000 divided by 1,024 is 2.93. The upload of 1,000 stays below 1,024 and is therefore
        // given in bytes.
        QCOMPARE(tile.value("down").toString(), QStringLiteral("2.93 KB"));
        // 3,660 s after 01:00 is 02:01.
        QCOMPARE(tile.value("timeRange").toString(), QStringLiteral("01:00–02:01"));
        // The opened card's texts are made only when asked for.
        QVERIFY(!tile.contains("startedAt"));
        const QVariantMap details = vm.rowsOf(0)->index(0).data(HistoryRows::DetailsRole).toMap();
        QCOMPARE(details.value("startedAt").toString(), QStringLiteral("2023-11-15 01:00:00"));
        QCOMPARE(details.value("endedAt").toString(), QStringLiteral("2023-11-15 02:01:00"));
        // 4,000 bytes over 3,660 s is about one byte per second, which rounds to 0.0 KB/s.
        QCOMPARE(details.value("avgSpeed").toString(), QStringLiteral("0.0 KB/s"));
        // The record was given no node id, and the card gets an empty text for it rather than a
        // number.
        QCOMPARE(details.value("nodeId").toString(), QString());

        // Each period is worked out once it is shown.
        vm.selectPeriod(1);
        QStringList weekDays;
        for (const QVariant& d : daysOf(vm, 1))
            weekDays << d.toMap().value("label").toString();
        // The extra parentheses are needed: the commas inside the braces would otherwise be taken
        // as separators between the macro's arguments.
        QCOMPARE(weekDays, (QStringList{QStringLiteral("Today"), QStringLiteral("Yesterday")}));
        // 3,660 s plus 1,200 s is 4,860 s, or 1 h 21 min. The connection across midnight counts in
        // full.
        QCOMPARE(viewOf(vm, 1).value("summary").toMap().value("totalTime").toString(), QStringLiteral("1 h 21 min"));

        vm.selectPeriod(2);
        QStringList monthDays;
        for (const QVariant& d : daysOf(vm, 2))
            monthDays << d.toMap().value("label").toString();
        QCOMPARE(monthDays, (QStringList{QStringLiteral("Today"), QStringLiteral("Yesterday"), QStringLiteral("Nov 1, 2023")}));
        QCOMPARE(viewOf(vm, 2).value("summary").toMap().value("sessions").toString(), QStringLiteral("3"));
        // Three records of 1,000 bytes each are 3,000 bytes, or 2.93 KB.
        QCOMPARE(viewOf(vm, 2).value("summary").toMap().value("uploaded").toString(), QStringLiteral("2.93 KB"));

        // A swipe past either end keeps the period.
        QSignalSpy periods(&vm, &HistoryViewModel::periodChanged);
        // The valid periods are 0 to 2. A value outside them is ignored rather than moved to the
        // nearest end, and sends no signal.
        vm.selectPeriod(3);
        vm.selectPeriod(-1);
        QCOMPARE(periods.count(), 0);
        // The period was still 2 after the two ignored calls, so going to 0 is the one change the
        // spy counts.
        vm.selectPeriod(0);
        QCOMPARE(vm.period(), 0);
        QCOMPARE(periods.count(), 1);
    }

    void emptyPeriodAndALiveRecord()
    {
        ProviderContainer c;
        auto* store = new ConnectionHistoryStore(nullptr);
        c.overrideWith(connectionHistoryProvider, [store](Ref&) { return store; });
        HistoryViewModel vm;
        vm.attach(c);
        // Each period as it is shown, today last.
        for (int p = 2; p >= 0; --p) {
            // Counting down ends on period 0, so today is the period on show when the record
            // arrives below.
            vm.selectPeriod(p);
            const QVariantMap view = viewOf(vm, p);
            QVERIFY(view.value("empty").toBool());
            QVERIFY(daysOf(vm, p).isEmpty());
            const QVariantMap sum = view.value("summary").toMap();
            // An empty period still has a full summary, with zeros and their units instead of
            // missing entries.
            QCOMPARE(QStringList({sum["uploaded"].toString(), sum["downloaded"].toString(), sum["totalTime"].toString(),
                                  sum["sessions"].toString()}),
                     (QStringList{"0 B", "0 B", "0 s", "0"}));
        }

        // A connection that ends while the page is open shows at once.
        QSignalSpy changed(&vm, &HistoryViewModel::viewsChanged);
        // Ends exactly at the fake now, 07:13:20, and so began at 07:12:50.
        ConnectionRecord r = record(m_now.addSecs(-30), 30);
        r.nodeId = 501;
        r.isAuto = true;
        store->add(r);
        // The signal has come by the time add returns, without the event loop running, and one
        // record causes one signal.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!viewOf(vm, 0).value("empty").toBool());
        const QVariantMap tile = daysOf(vm, 0).first().toMap().value("records").toList().first().toMap();
        QCOMPARE(tile.value("duration").toString(), QStringLiteral("30 s"));
        QVERIFY(tile.value("auto").toBool());
        const QVariantMap details = vm.rowsOf(0)->index(0).data(HistoryRows::DetailsRole).toMap();
        // With an id set, the card shows it as text, the counterpart to the empty text for a
        // record without one.
        QCOMPARE(details.value("nodeId").toString(), QStringLiteral("501"));
        QCOMPARE(details.value("startedAt").toString(), QStringLiteral("2023-11-15 07:12:50"));
    }
};

QTEST_MAIN(TestHistoryPage)
#include "tst_history.moc"
