#pragma once
// What the connection card and the floating connect bar show, as plain
// functions of the connection state, the live figures and the texts: the
// status and launch texts per phase, the route row's latency and signal
// bars, the statistic tiles and the duration clocks.

#include "core/traffic/traffic_stats.h"
#include "feature/home/rocket_phase.h"

#include <QColor>
#include <QString>

namespace qel {

class Translations;

// The four bars beside a measured delay: how many are lit and in which colour.
struct SignalBars {
    int lit = 0;
    QColor colour;
    bool operator==(const SignalBars&) const = default;
};
// Below 300 ms four green, below 600 three green, below 1000 two amber,
// else one rose; no bars at all for a delay that was not measured (0 or less).
SignalBars signalBarsFor(qint64 delayMs);

// The mode text alone without a delay, "<mode> · <n> ms" up to 5999 ms, and
// "<mode> · <timeout>" from 6000 (a failed test).
QString routeLatencyText(const QString& modeText, qint64 delayMs, const QString& timeoutText);

// Hours, minutes and seconds, each at least two digits, joined by ":"
// (3725 gives 01:02:05, 360000 gives 100:00:00). A negative duration (the
// clock went back since the start) reads as zero.
QString durationClock(qint64 seconds);
// Minutes and seconds below an hour (00:59, 59:59), else durationClock.
QString shortClock(qint64 seconds);

struct StatValue {
    QString value;
    QString unit;
    bool operator==(const StatValue&) const = default;
};
// The three tiles: only in orbit do the live figures count; otherwise both
// speeds read 0 and the time "--".
struct CardStats {
    StatValue download;
    StatValue upload;
    StatValue time;
    bool active = false;
};
CardStats cardStats(RocketPhase phase, const TrafficStats& stats);

// The texts that change with the phase.
struct PhaseTexts {
    QString pill;      // status pill above the orb
    QString caption;   // under the orb, shown upper-cased
    QString title;     // the card's headline
    QString orbLabel;  // the orb's accessible name
    QString barStatus; // the floating bar's status line
};
PhaseTexts phaseTexts(RocketPhase phase, const Translations& t);

// The floating bar's line "↓ <down>   ↑ <up>", each speed as value, blank
// and unit; zeros unless in orbit.
QString speedLine(RocketPhase phase, double downloadBytesPerSecond, double uploadBytesPerSecond);

// The code a round flag shows: a two-letter code as given, else none (the
// globe), which covers no line, an empty code and the automatic "AUTO".
QString flagCode(const QString& isoCode);

}  // namespace qel
