/*
 * Turns the phase, a measured delay and the live figures into the texts and colours of the
 * connection card, without keeping any state between calls. cardStats and speedLine both zero the
 * speeds outside orbit and both write them through speed(), so a tile and the floating bar show
 * the same figure alike. The clocks build on durationClock, which holds negative times at zero.
 */
#include "feature/home/connection_card_rules.h"

#include "gen/translations.h"

#include <algorithm>

namespace qel {

namespace {

QColor argb(quint32 v) { return QColor::fromRgba(v); }

// Pads but does not cut: 5 gives "05", while 100 hours stay "100".
QString twoDigits(qint64 n) { return QString::number(n).rightJustified(2, u'0'); }

StatValue speed(double bytesPerSecond)
{
    // formatSpeed gives the unit first and StatValue takes the value first, so the two change
    // places here.
    const auto [unit, value] = formatSpeed(bytesPerSecond);
    return StatValue{value, unit};
}

}  // namespace

SignalBars signalBarsFor(qint64 delayMs)
{
    // Has to come first: a delay of 0 or less would also pass the test below and light four bars.
    if (delayMs <= 0)
        return SignalBars{};
    if (delayMs < 300)
        return SignalBars{4, argb(0xFF18C37E)};
    if (delayMs < 600)
        return SignalBars{3, argb(0xFF18C37E)};
    if (delayMs < 1000)
        return SignalBars{2, argb(0xFFF4BD58)};
    return SignalBars{1, argb(0xFFEF6F8F)};
}

QString routeLatencyText(const QString& modeText, qint64 delayMs, const QString& timeoutText)
{
    static const QString dot = QStringLiteral(" · ");
    if (delayMs <= 0)
        return modeText;
    if (delayMs < 6000)
        return modeText + dot + QString::number(delayMs) + QStringLiteral(" ms");
    return modeText + dot + timeoutText;
}

QString durationClock(qint64 seconds)
{
    const qint64 s = std::max<qint64>(0, seconds);
    return twoDigits(s / 3600) + u':' + twoDigits((s % 3600) / 60) + u':' + twoDigits(s % 60);
}

QString shortClock(qint64 seconds)
{
    const QString full = durationClock(seconds);
    // 75 seconds are "00:01:15" in full; dropping the first three characters leaves "01:15". Below
    // an hour those three are "00:".
    return std::max<qint64>(0, seconds) >= 3600 ? full : full.mid(3);
}

CardStats cardStats(RocketPhase phase, const TrafficStats& stats)
{
    CardStats out;
    out.active = phase == RocketPhase::orbit;
    out.download = speed(out.active ? stats.downloadSpeed : 0);
    out.upload = speed(out.active ? stats.uploadSpeed : 0);
    out.time = StatValue{out.active ? shortClock(stats.durationSeconds) : QStringLiteral("--"), QString()};
    return out;
}

PhaseTexts phaseTexts(RocketPhase phase, const Translations& t)
{
    const auto& home = t.home();
    switch (phase) {
    case RocketPhase::orbit:
        return {home.protected_(), home.launchOrbit(), home.youAreProtected(), home.disconnect(), home.connected()};
    case RocketPhase::igniting:
        return {home.connecting(), home.launchIgniting(), home.connectingTitle(), home.connecting(),
                home.launchIgniting()};
    case RocketPhase::idle:
        break;
    }
    // Idle ends here, outside the switch, so that each path through the function returns texts.
    return {home.notProtected(), home.launchTap(), home.readyTitle(), home.connect(), home.disconnected()};
}

QString speedLine(RocketPhase phase, double downloadBytesPerSecond, double uploadBytesPerSecond)
{
    const bool live = phase == RocketPhase::orbit;
    const StatValue down = speed(live ? downloadBytesPerSecond : 0);
    const StatValue up = speed(live ? uploadBytesPerSecond : 0);
    return QStringLiteral("↓ ") + down.value + u' ' + down.unit + QStringLiteral("   ↑ ") + up.value + u' ' + up.unit;
}

QString flagCode(const QString& isoCode) { return isoCode.size() == 2 ? isoCode : QString(); }

}  // namespace qel
