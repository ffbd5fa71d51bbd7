// What the connection card and the floating bar show for a state: the
// route row's latency and signal bars, the duration clocks, the statistic
// tiles, the bar's speed line and the texts of each phase.

#include "core/localization/locale_settings.h"
#include "feature/home/connection_card_rules.h"
#include "gen/translations.h"

#include <QtTest>

using namespace qel;

namespace {
// Checks the pure functions that turn a connection status, a delay, a number of seconds or traffic
// figures into what the card and bar display. Most slots are table-driven: the slot ending in
// _data fills the rows and its partner runs once per row. The phase is the link between them,
// since the status is first reduced to a phase and the tiles, speed line and texts are then chosen
// by that phase. Texts are compared with the English translations taken here by name, so the
// expected strings do not depend on the language in use.
const Translations& en() { return LocaleSettings::instance().translationsOf(AppLocale::en); }
}  // namespace

class TestCardRules : public QObject {
    Q_OBJECT
private slots:
    void phaseFollowsTheConnection_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<RocketPhase>("phase");
        QTest::addColumn<bool>("switching");
        QTest::newRow("disconnected") << 0 << RocketPhase::idle << false;
        // A disconnect that carries a failure is still idle: the phase alone does not tell it from
        // a plain disconnect.
        QTest::newRow("failed") << 1 << RocketPhase::idle << false;
        QTest::newRow("connecting") << 2 << RocketPhase::igniting << true;
        QTest::newRow("disconnecting") << 3 << RocketPhase::igniting << true;
        QTest::newRow("connected") << 4 << RocketPhase::orbit << false;
    }
    void phaseFollowsTheConnection()
    {
        QFETCH(int, row);
        // The row column is an index into this array, so its order must match the table above: row
        // 3 is disconnecting and has to give igniting. Adding a status in the middle shifts the
        // rows after it.
        const ConnectionStatus statuses[] = {ConnectionStatus::disconnected(),
                                             ConnectionStatus::disconnected(ConnectionFailure::unexpected()),
                                             ConnectionStatus::connecting(), ConnectionStatus::disconnecting(),
                                             ConnectionStatus::connected()};
        const ConnectionStatus status = statuses[row];
        QFETCH(RocketPhase, phase);
        QFETCH(bool, switching);
        QCOMPARE(rocketPhaseOf(status), phase);
        QCOMPARE(isSwitching(status), switching);
    }

    void delayGivesLatencyAndBars_data()
    {
        QTest::addColumn<qint64>("delay");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lit");
        QTest::addColumn<QColor>("colour");
        // The rows sit on both sides of each limit. From 1 to 299 ms four bars are lit, from 300
        // to 599 three, from 600 to 999 two, and from 1000 up one. The colour changes less often
        // than the count: 299 and 300 are both green, while 599 to 600 goes from green to amber.
        const QColor green = QColor::fromRgba(0xFF18C37E);
        const QColor amber = QColor::fromRgba(0xFFF4BD58);
        const QColor rose = QColor::fromRgba(0xFFEF6F8F);
        // With zero or less there is no latency to show, so the mode name stands without a
        // separator. The default QColor is invalid, which does not compare equal to black.
        QTest::newRow("not measured") << qint64(0) << "Smart" << 0 << QColor();
        QTest::newRow("negative") << qint64(-5) << "Smart" << 0 << QColor();
        QTest::newRow("1") << qint64(1) << "Smart · 1 ms" << 4 << green;
        QTest::newRow("85") << qint64(85) << "Smart · 85 ms" << 4 << green;
        QTest::newRow("299") << qint64(299) << "Smart · 299 ms" << 4 << green;
        QTest::newRow("300") << qint64(300) << "Smart · 300 ms" << 3 << green;
        QTest::newRow("599") << qint64(599) << "Smart · 599 ms" << 3 << green;
        QTest::newRow("600") << qint64(600) << "Smart · 600 ms" << 2 << amber;
        QTest::newRow("999") << qint64(999) << "Smart · 999 ms" << 2 << amber;
        QTest::newRow("1000") << qint64(1000) << "Smart · 1000 ms" << 1 << rose;
        QTest::newRow("5999") << qint64(5999) << "Smart · 5999 ms" << 1 << rose;
        // Only the text changes at 6000: 5999 still prints its number, 6000 prints the timeout
        // word, and both light one rose bar.
        QTest::newRow("6000 is a failed test") << qint64(6000) << "Smart · Timeout" << 1 << rose;
    }
    void delayGivesLatencyAndBars()
    {
        QFETCH(qint64, delay);
        QFETCH(QString, text);
        QFETCH(int, lit);
        QFETCH(QColor, colour);
        QCOMPARE(routeLatencyText(en().settings().smart(), delay, en().home().timeout()), text);
        // The outer parentheses keep the comma inside the braces from being read as a separator of
        // macro arguments.
        QCOMPARE(signalBarsFor(delay), (SignalBars{lit, colour}));
    }

    void clocks_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("shortForm");
        QTest::newRow("0") << qint64(0) << "00:00:00" << "00:00";
        QTest::newRow("59") << qint64(59) << "00:00:59" << "00:59";
        // The short form leaves out the hours until there is a full one: 3599 gives 59:59, and
        // 3600 gives the same text as the full form.
        QTest::newRow("3599") << qint64(3599) << "00:59:59" << "59:59";
        QTest::newRow("3600") << qint64(3600) << "01:00:00" << "01:00:00";
        // 3725 is 3600 + 2 × 60 + 5, hence 01:02:05.
        QTest::newRow("3725") << qint64(3725) << "01:02:05" << "01:02:05";
        // 360000 / 3600 is 100. Hours are padded to two digits but neither cut to two nor turned
        // into days.
        QTest::newRow("100 hours") << qint64(360000) << "100:00:00" << "100:00:00";
        // A start time after now (the clock went back) never shows a negative time.
        QTest::newRow("clock went back") << qint64(-42) << "00:00:00" << "00:00";
        QTest::newRow("far back") << qint64(-7200) << "00:00:00" << "00:00";
    }
    void clocks()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, full);
        QFETCH(QString, shortForm);
        QCOMPARE(durationClock(seconds), full);
        QCOMPARE(shortClock(seconds), shortForm);
    }

    void tilesUseLiveFiguresOnlyInOrbit_data()
    {
        QTest::addColumn<RocketPhase>("phase");
        QTest::addColumn<double>("down");
        QTest::addColumn<double>("up");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QStringList>("shown");  // down value, down unit, up value, up unit, time
        QTest::addColumn<bool>("active");
        // The figures are deliberately not zero, so the row fails if a stale speed or the 80
        // seconds get through outside orbit.
        QTest::newRow("idle ignores figures") << RocketPhase::idle << 2048.0 << 4096.0 << qint64(80)
                                              << QStringList{"0.0", "KB/s", "0.0", "KB/s", "--"} << false;
        QTest::newRow("igniting ignores figures") << RocketPhase::igniting << 2048.0 << 1.0 << qint64(3)
                                                  << QStringList{"0.0", "KB/s", "0.0", "KB/s", "--"} << false;
        // Speeds come in bytes per second and are divided by 1024: 2048 gives 2.0, and 512 gives
        // 0.5, still in KB/s because that is the smallest unit shown here. The time uses the short
        // clock.
        QTest::newRow("orbit KB/s") << RocketPhase::orbit << 2048.0 << 512.0 << qint64(59)
                                    << QStringList{"2.0", "KB/s", "0.5", "KB/s", "00:59"} << true;
        // 1572864 / 1048576 is 1.5, so the download moves to MB/s while the idle upload stays in
        // KB/s: each direction picks its own unit.
        QTest::newRow("orbit MB/s and hours") << RocketPhase::orbit << 1572864.0 << 0.0 << qint64(3600)
                                              << QStringList{"1.5", "MB/s", "0.0", "KB/s", "01:00:00"} << true;
    }
    void tilesUseLiveFiguresOnlyInOrbit()
    {
        QFETCH(RocketPhase, phase);
        QFETCH(double, down);
        QFETCH(double, up);
        QFETCH(qint64, seconds);
        QFETCH(QStringList, shown);
        QFETCH(bool, active);
        TrafficStats stats;
        stats.downloadSpeed = down;
        stats.uploadSpeed = up;
        stats.durationSeconds = seconds;
        const CardStats tiles = cardStats(phase, stats);
        // The order of this list must follow the one noted at the shown column, or values are
        // compared with the wrong tile.
        QCOMPARE((QStringList{tiles.download.value, tiles.download.unit, tiles.upload.value, tiles.upload.unit,
                              tiles.time.value}),
                 shown);
        // The time tile has no unit: the value stands alone, no trailing blank.
        QVERIFY(tiles.time.unit.isEmpty());
        QCOMPARE(tiles.active, active);
    }

    void barSpeedLine()
    {
        // Each direction is scaled by itself here too. Outside orbit both read 0.0 KB/s whatever
        // was passed in, so the line keeps its shape.
        QCOMPARE(speedLine(RocketPhase::orbit, 2048, 1572864), QStringLiteral("↓ 2.0 KB/s   ↑ 1.5 MB/s"));
        QCOMPARE(speedLine(RocketPhase::idle, 2048, 1572864), QStringLiteral("↓ 0.0 KB/s   ↑ 0.0 KB/s"));
        QCOMPARE(speedLine(RocketPhase::igniting, 2048, 9), QStringLiteral("↓ 0.0 KB/s   ↑ 0.0 KB/s"));
    }

    void phaseTexts_data()
    {
        QTest::addColumn<RocketPhase>("phase");
        QTest::addColumn<QStringList>("texts");  // pill, caption, title, orb label, bar status
        QTest::newRow("idle") << RocketPhase::idle
                              << QStringList{"Not Protected", "Tap to launch", "Connect in one tap", "Connect",
                                             "Disconnected"};
        // Connecting and disconnecting both map to igniting, and phaseTexts() is given only the
        // phase, so one set of texts serves both directions.
        QTest::newRow("igniting") << RocketPhase::igniting
                                  << QStringList{"Connecting", "Igniting…", "Securing your tunnel", "Connecting",
                                                 "Igniting…"};
        QTest::newRow("orbit") << RocketPhase::orbit
                               << QStringList{"Protected", "In orbit", "You are protected", "Disconnect",
                                              "Connected"};
    }
    void phaseTexts()
    {
        QFETCH(RocketPhase, phase);
        QFETCH(QStringList, texts);
        // The namespace is needed: inside this class the plain name finds the test slot, which
        // hides the free function and takes no arguments.
        const PhaseTexts t = qel::phaseTexts(phase, en());
        QCOMPARE((QStringList{t.pill, t.caption, t.title, t.orbLabel, t.barStatus}), texts);
    }

    void flagCodes_data()
    {
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("shown");
        // Codes of zero, one, three and four letters give an empty text. A two-letter code passes
        // through unchanged, so Jp is not folded to JP or jp.
        QTest::newRow("none") << QString() << QString();
        QTest::newRow("one letter") << "j" << QString();
        QTest::newRow("three letters") << "usa" << QString();
        QTest::newRow("automatic node") << "AUTO" << QString();
        QTest::newRow("case kept") << "Jp" << "Jp";
    }
    void flagCodes()
    {
        QFETCH(QString, iso);
        QFETCH(QString, shown);
        QCOMPARE(flagCode(iso), shown);
    }
};

QTEST_GUILESS_MAIN(TestCardRules)
#include "tst_card_rules.moc"
