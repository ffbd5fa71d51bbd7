/*
 * Turns phase, time and margin set from QML into a painted layer, and gives QML the matching
 * numbers for the parts it moves itself. A setter that sees a new value stores it, emits its
 * signal and asks for a new picture only if the current kind depends on that value. The picture is
 * then named by pictureKey and drawn by paintPicture, which passes through paint to the rocket::
 * painters. RocketSceneState draws nothing: it feeds its own phase and time to the same scene
 * functions.
 */
#include "feature/home/rocket_painting.h"

#include "feature/home/rocket_scene.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace qel {

namespace {

// An unknown or empty name falls back to idle, so a wrong string from QML never fails.
RocketPhase phaseNamed(const QString& name)
{
    if (name == u"igniting")
        return RocketPhase::igniting;
    if (name == u"orbit")
        return RocketPhase::orbit;
    return RocketPhase::idle;
}

}  // namespace

RocketPainting::RocketPainting(QQuickItem* parent) : SharedPicture(parent) {}

void RocketPainting::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit kindChanged();
    changedPicture();
}

void RocketPainting::setPhaseName(const QString& name)
{
    const RocketPhase phase = phaseNamed(name);
    if (phase == m_phase)
        return;
    m_phase = phase;
    emit phaseChanged();
    if (followsTime())
        changedPicture();
}

void RocketPainting::setTime(double seconds)
{
    if (seconds == m_time)
        return;
    m_time = seconds;
    emit timeChanged();
    if (followsTime())
        changedPicture();
}

void RocketPainting::setMargin(double margin)
{
    if (margin == m_margin)
        return;
    m_margin = margin;
    emit marginChanged();
    changedPicture();
}

QString RocketPainting::pictureKey() const
{
    // The arc stands still whatever the scene; the others are a picture
    // of their phase and moment.
    QString key = QStringLiteral("rocketPainting:%1:%2:%3x%4").arg(int(m_kind)).arg(m_margin).arg(width()).arg(height());
    if (followsTime())
        key += QStringLiteral(":%1@%2").arg(int(m_phase)).arg(m_time, 0, 'g', 17);
    return key;
}

void RocketPainting::paintPicture(QPainter* painter, QSize, qreal pixelRatio) const
{
    painter->scale(pixelRatio, pixelRatio);
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    paint(painter);
}

void RocketPainting::paint(QPainter* painter) const
{
    ++m_paints;
    const QRectF box = boundingRect().adjusted(m_margin, m_margin, -m_margin, -m_margin);
    // A margin of half the width or height or more leaves no box; the call has been counted by
    // then but draws nothing.
    if (box.isEmpty())
        return;
    switch (m_kind) {
    case Kind::Rocket:
        rocket::paintRocket(painter, box, m_phase, m_time);
        break;
    case Kind::Disc: {
        // The sky fills the disc; the rocket sits in its middle, half the
        // disc wide, moved by the phase's offset; all of it inside the circle.
        QPainterPath circle;
        circle.addEllipse(box);
        painter->save();
        painter->setClipPath(circle);
        rocket::paintSky(painter, box, m_phase, m_time);
        // In a disc 200 wide the rocket is 100 by 124. At rest its offset is (0, 10), so its box
        // starts at (50, 48) from the disc's corner. The offset is in item units and doesn't grow
        // with the disc.
        const double w = box.width() * 0.5;
        const double h = w * 1.24;
        const QPointF offset = rocket::rocketOffset(m_phase, m_time);
        rocket::paintRocket(painter, QRectF(box.center() - QPointF(w / 2, h / 2) + offset, QSizeF(w, h)), m_phase,
                            m_time);
        painter->restore();
        break;
    }
    case Kind::Arc:
        rocket::paintArc(painter, box);
        break;
    }
}

}  // namespace qel

namespace qel {

void RocketSceneState::setPhaseName(const QString& name)
{
    const RocketPhase phase = phaseNamed(name);
    if (phase == m_phase)
        return;
    m_phase = phase;
    emit changed();
}

void RocketSceneState::setTime(double seconds)
{
    if (seconds == m_time)
        return;
    m_time = seconds;
    emit changed();
}

double RocketSceneState::pulse() const { return rocket::pulse(m_phase, m_time); }

QColor RocketSceneState::ringColour() const { return rocket::ringColour(m_phase); }

// fmod keeps the angle below a full turn however long the scene runs: 0.55 s gives 180 degrees.
double RocketSceneState::arcTurn() const { return std::fmod(360.0 * m_time / 1.1, 360.0); }

double RocketSceneState::orbitTurn() const { return std::fmod(360.0 * m_time / 9.0, 360.0); }

}  // namespace qel

#include "moc_rocket_painting.cpp"
