/*
 * Works out how the parts of the splash look at one moment, from time and the marks startAt,
 * loopAt and launchAt. The methods keep nothing between calls, so they can be called in any order.
 * Parts that repeat take their phase from looping() and fall back to a single run counted from
 * startAt; the trail and the streaks follow launchProgress(). An empty optional means the part is
 * not drawn.
 */
#include "feature/splash/splash_moment.h"

#include <QEasingCurve>
#include <cmath>
#include <numbers>

namespace qel {

namespace {

// A modulo whose result is never negative.
double positiveMod(double a, double b)
{
    // fmod keeps the sign of a: for -0.5 and 1.2 it gives -0.5, which becomes 0.7. b must be
    // positive.
    const double r = std::fmod(a, b);
    return r < 0 ? r + b : r;
}

}  // namespace

double splashClamp(double v)
{
    // std::clamp would pass a NaN through, so it is caught first.
    if (std::isnan(v))
        return 0;
    return std::clamp(v, 0.0, 1.0);
}

// The result runs from 0 to period / divisor and so may pass 1, which callers treat as the pause
// between passes: with 1.2 and 0.9, a ring runs for 0.9 and rests for 0.3.
std::optional<double> SplashMoment::looping(double delay, double period, double divisor) const
{
    if (time >= loopAt + delay && time < launchAt)
        return positiveMod(time - loopAt - delay, period) / divisor;
    return std::nullopt;
}

std::array<std::optional<SplashRing>, 2> SplashMoment::rings() const
{
    std::array<std::optional<SplashRing>, 2> out;
    auto ring = [](double m, double peak) -> std::optional<SplashRing> {
        // Written as a negation so that NaN gives no ring either.
        if (!(m > 0 && m < 1))
            return std::nullopt;
        // Halfway, at m = 0.5 with a peak of 0.55, this gives 125 and 0.275.
        return SplashRing{(0.7 + 1.1 * m) * 100, peak * (1 - m)};
    };
    if (const auto m = looping(0.3, 1.2, 0.9))
        out[0] = ring(*m, 0.22);
    else
        out[0] = ring((time - startAt) / 0.9, 0.55);
    // The second ring starts 0.25 after the first and does not repeat in the loop.
    out[1] = ring((time - startAt - 0.25) / 0.9, 0.55);
    return out;
}

std::optional<std::pair<QRectF, double>> SplashMoment::trail(double width, double height) const
{
    const double p = launchProgress();
    if (!(time >= launchAt) || p >= 1)
        return std::nullopt;
    // Reaches 1 at p = 1 / 1.4, about 0.71, so the trail is gone before the launch ends.
    const double k = splashClamp(1.4 * p);
    const double w = (k > 0 && k < 1) ? 0.9 * std::sin(std::numbers::pi * k) : 0;
    if (w <= 0)
        return std::nullopt;
    const double cx = width / 2;
    const double top = height / 2 + 38 - 184 * std::pow(p, 2.2);
    return std::pair{QRectF(cx - 3, top, 6, 40 + 260 * p), 0.75 * w};
}

std::array<std::optional<SplashStreak>, 9> SplashMoment::streaks(double width, double height) const
{
    std::array<std::optional<SplashStreak>, 9> out;
    const double p = launchProgress();
    if (!(time >= launchAt) || p >= 1 || !(time >= launchAt + 0.1))
        return out;
    // Rises to 0.5 by p = 1/3, holds until 0.8 and fades to 0 at 1.
    const double s = splashClamp(3 * p) * 0.5 * (1 - splashClamp((p - 0.8) / 0.2));
    if (s <= 0)
        return out;
    for (int i = 0; i < 9; ++i) {
        // Length and place depend only on i, so a streak keeps them from frame to frame: i = 1
        // gives 113 long and, at width 360, x = 167.
        const double length = (53 * i) % 90 + 60;
        const double x = ((137 * i) % 300 + 30) * width / 360;
        const double phase = positiveMod(positiveMod(0.37 * i, 1) + 2.2 * p, 1);
        // Runs from -150 to 850 for a height of 780. The longest streak is 145, so the wrap
        // happens out of view.
        const double top = (1000 * phase - 150) * height / 780;
        out[size_t(i)] = SplashStreak{QRectF(x, top, 2, length), 0.55 * s};
    }
    return out;
}

double SplashMoment::markScale() const
{
    const double d = time - startAt;
    // Swells to 1.06 at 0.25 after the start and is back at 1 from 0.5 on.
    return 1 + 0.06 * std::sin(std::numbers::pi * splashClamp(d / 0.5));
}

std::optional<double> SplashMoment::sheen() const
{
    const double c = (time - startAt - 0.05) / 0.45;
    if (c > 0 && c < 1)
        return c;
    return std::nullopt;
}

std::optional<double> SplashMoment::glowSweep() const
{
    // In the loop v climbs to 3, so the sweep shows for the first 0.8 of every 2.4.
    const double v = looping(0.6, 2.4, 0.8).value_or((time - startAt - 0.15) / 0.8);
    if (!(v > 0 && v < 1))
        return std::nullopt;
    return (160 * v - 30) / 100;
}

double SplashMoment::highlight(int i) const
{
    const double h = 0.18 * i;
    double m;
    if (time >= loopAt + h + 0.5 && time < launchAt)
        m = positiveMod(time - loopAt - h - 0.5, 1.2) / 0.45;
    else
        m = (time - startAt - (h + 0.35)) / 0.45;
    // The clamp holds the sine to one half wave, so the highlight stays dark between passes.
    const double o = std::sin(std::numbers::pi * splashClamp(m));
    return std::isnan(o) ? 0 : o;
}

double SplashMoment::leave(int layer) const
{
    static const QEasingCurve easeInOut(QEasingCurve::InOutCubic);
    const double a = time - launchAt - 0.2;
    const double k = 0.07 * layer;
    // Layers leave one after another: layer 3 starts 0.41 after the launch and is done at 0.73.
    const double t = splashClamp((a - k) / 0.32);
    return easeInOut.valueForProgress(t);
}

}  // namespace qel
