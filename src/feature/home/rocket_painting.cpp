#include "feature/home/rocket_painting.h"

#include "feature/home/rocket_scene.h"

#include <QPainter>

namespace qel {

RocketPainting::RocketPainting(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void RocketPainting::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit kindChanged();
    update();
}

void RocketPainting::setPhaseName(const QString& name)
{
    RocketPhase phase = RocketPhase::idle;
    if (name == u"igniting")
        phase = RocketPhase::igniting;
    else if (name == u"orbit")
        phase = RocketPhase::orbit;
    if (phase == m_phase)
        return;
    m_phase = phase;
    emit phaseChanged();
    if (followsTime())
        update();
}

void RocketPainting::setTime(double seconds)
{
    if (seconds == m_time)
        return;
    m_time = seconds;
    emit timeChanged();
    if (followsTime())
        update();
}

void RocketPainting::setMargin(double margin)
{
    if (margin == m_margin)
        return;
    m_margin = margin;
    emit marginChanged();
    update();
}

void RocketPainting::paint(QPainter* painter)
{
    ++m_paints;
    const QRectF box = boundingRect().adjusted(m_margin, m_margin, -m_margin, -m_margin);
    if (box.isEmpty())
        return;
    switch (m_kind) {
    case Kind::Rocket:
        rocket::paintRocket(painter, box, m_phase, m_time);
        break;
    case Kind::Sky:
        rocket::paintSky(painter, box, m_phase, m_time);
        break;
    case Kind::Arc:
        rocket::paintArc(painter, box);
        break;
    case Kind::Orbit:
        rocket::paintOrbit(painter, box);
        break;
    }
}

}  // namespace qel
