#pragma once
// The splash's drawing maths at one moment of its clock (seconds since its
// animation started): where the rings, the launch trail and the speed
// streaks are, and how each layer of the branding looks. Times that have not
// come yet are infinite.

#include <QRectF>
#include <array>
#include <limits>
#include <optional>

namespace qel {

inline constexpr double kNever = std::numeric_limits<double>::infinity();

// Clamps to 0..1 (not-a-number gives 0).
double splashClamp(double v);

struct SplashRing {
    double radius = 0;
    double opacity = 0;
};

struct SplashStreak {
    QRectF rect;
    double opacity = 0;  // of the streak's lower end
};

struct SplashMoment {
    double time = 0;
    double startAt = kNever;
    double loopAt = kNever;
    double launchAt = kNever;

    // During the loop (from loopAt + delay until the launch): the position
    // inside the current period, divided by divisor. None otherwise.
    std::optional<double> looping(double delay, double period, double divisor) const;
    // 0..1 over the first second after the launch.
    double launchProgress() const { return splashClamp(time - launchAt); }

    // The two expanding rings; none for a ring not drawn now.
    std::array<std::optional<SplashRing>, 2> rings() const;
    // The launch trail in a canvas of this size, with the opacity at its
    // top; none outside the launch.
    std::optional<std::pair<QRectF, double>> trail(double width, double height) const;
    // The nine speed streaks; empty outside their stretch of the launch.
    std::array<std::optional<SplashStreak>, 9> streaks(double width, double height) const;

    // Branding, in its 200 by 80 box.
    // The mark's scale about its centre: one pop in the first half second.
    double markScale() const;
    // The sheen's progress across the mark; none when not shown.
    std::optional<double> sheen() const;
    // The glow sweep over the word mark (the gradient's centre stop); none
    // when not shown.
    std::optional<double> glowSweep() const;
    // The opacity of tag-line highlight i (0, 1, 2); 0 leaves it out.
    double highlight(int i) const;
    // How far layer k (0 mark, 1 word, 2 tag) has left: 0 in place, 1 gone.
    double leave(int layer) const;
};

// The square of the mark inside the 200 by 80 branding box.
inline constexpr QRectF kSplashMarkRect{53.75, 17.25, 28, 28};

}  // namespace qel
