#pragma once
// The launch orb's scene at a moment: the rings' pulse, where the rocket
// sits, how its exhaust flickers, the falling light streaks, the sparkles and
// the ground, all as functions of the phase and the scene time in seconds
// (one cycle is 9 s). The painters draw from these values, so the scene at
// any clock value can be checked and pictured.

#include "core/ui/rocket_drawing.h"
#include "feature/home/rocket_phase.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace qel::rocket {

inline constexpr double kCycleSeconds = 9.0;

// 0 at rest; a slow swell while igniting (1.6 s) or in orbit (3 s).
double pulse(RocketPhase phase, double seconds);
// Teal in orbit, indigo otherwise.
QColor ringColour(RocketPhase phase);
// Resting on the ground, jittering while igniting, bobbing in orbit.
QPointF rocketOffset(RocketPhase phase, double seconds);

// One of the three exhaust chevrons at the moment.
Chevron chevron(RocketPhase phase, double seconds, int index);

struct Streak {
    double x = 0;    // centre, in pixels of the disc
    double top = 0;  // may lie above the disc
    double length = 0;
};
// None at rest.
QList<Streak> streaks(RocketPhase phase, double seconds, QSizeF disc);

struct Sparkle {
    QPointF centre;
    double radius = 0;
    double alpha = 0;
};
QList<Sparkle> sparkles(RocketPhase phase, double seconds, QSizeF disc);

struct GroundCircle {
    double diameter = 0;
    double top = 0;
    double fillAlpha = 0;
    double lineAlpha = 0;
};
// Two hills while on the ground; none in orbit.
QList<GroundCircle> ground(RocketPhase phase, QSizeF disc);

// Painters: each fills the given rectangle.
void paintRocket(QPainter* painter, const QRectF& box, RocketPhase phase, double seconds);
void paintSky(QPainter* painter, const QRectF& box, RocketPhase phase, double seconds);
void paintArc(QPainter* painter, const QRectF& box);

}  // namespace qel::rocket
