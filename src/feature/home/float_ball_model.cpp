/*
 * Follows the ball on offer and the dismissed flag, and moves the ball between docked, tucked and
 * dragged. Each change of place goes through place, which jumps, or animateTo, which eases; both
 * set m_target, which the view reads, while position() works out the point in between. Two timers
 * drive the rest: m_arrival ends a move, and m_tuck sends a resting ball to the edge. A drag stops
 * both, and letting go docks the ball, which starts the cycle again.
 */
#include "feature/home/float_ball_model.h"

#include "core/links/app_links.h"
#include "core/notices/notice_providers.h"
#include "core/router/app_router.h"
#include "feature/home/home_links.h"

#include <QUrl>
#include <algorithm>
#include <cmath>

namespace qel {

FloatBallModel::~FloatBallModel() = default;

void FloatBallModel::bind(ProviderContainer&)
{
    watch(floatBallProvider, [this](FloatBallHolder*) { follow(); });
    watch(floatBallDismissedProvider, [this](ValueHolder<bool>*) { follow(); });
}

void FloatBallModel::follow()
{
    ProviderContainer* c = container();
    if (!c)
        return;
    const auto& state = c->read(floatBallProvider)->state();
    const bool dismissed = c->read(floatBallDismissedProvider)->value();
    std::optional<FloatBall> ball;
    // While the ball is loading or has failed there is no Data, and that counts as no ball.
    if (state.kind() == AsyncValue<std::optional<FloatBall>>::Kind::Data)
        ball = state.value();
    const bool shown = ball && !dismissed;
    if (!shown) {
        // Remembered so that a ball that was hidden already does not announce a change.
        const bool was = m_shown;
        m_shown = false;
        m_tuck.stop();
        m_arrival.stop();
        if (was)
            emit ballChanged();
        return;
    }
    m_icon = ball->icon;
    m_url = ball->url;
    m_openInApp = ball->openInApp;
    m_closable = ball->closable;
    m_size = floatBallSize(ball->width, ball->height);
    m_shown = true;
    emit ballChanged();
    // Placing needs both a ball and an area, and either may come first; the one that comes second,
    // here or in setArea, does it. m_placed then stays set, so a ball that returns keeps its
    // place.
    if (!m_placed && !m_area.isEmpty()) {
        m_placed = true;
        place(geometry().initialPosition());
        scheduleAutoTuck();
    }
}

QPointF FloatBallModel::position() const
{
    if (!m_moving)
        return m_target;
    const double t = std::clamp(double(Clock::instance().elapsedMs() - m_moveStartedAt) / kMoveMs, 0.0, 1.0);
    // Fast at first, slow at the end: after 130 of 260 ms t is 0.5 and eased is 0.875, so seven
    // eighths of the way are done at half time.
    const double eased = 1 - std::pow(1 - t, 3);
    return m_from + (m_target - m_from) * eased;
}

void FloatBallModel::setArea(double width, double height)
{
    const QSizeF area(width, height);
    if (area == m_area || area.isEmpty())
        return;
    m_area = area;
    if (!m_shown)
        return;
    if (!m_placed) {
        m_placed = true;
        place(geometry().initialPosition());
        scheduleAutoTuck();
        return;
    }
    // Taken before place changes the target. A ball being dragged stays where it is as far as the
    // new area allows; a resting one returns to its side at the same height, still tucked if it
    // was.
    const QPointF now = position();
    place(m_dragging ? geometry().clampVisible(now) : geometry().edgeOffset(m_side, now.y(), m_tucked));
}

void FloatBallModel::place(QPointF position)
{
    stopAnimation();
    m_target = position;
    m_animated = false;
    emit positionChanged();
}

void FloatBallModel::stopAnimation()
{
    if (!m_moving)
        return;
    // position() gives the point mid-way only while m_moving is set, so the ball is frozen there
    // before the flag is cleared.
    m_target = position();
    m_moving = false;
    m_arrival.stop();
}

void FloatBallModel::animateTo(QPointF target, bool tuckAfter)
{
    // Read before the fields below change, so a move begun during another starts from where the
    // ball is now instead of jumping to the old target.
    m_from = position();
    m_moving = true;
    m_moveStartedAt = Clock::instance().elapsedMs();
    m_target = target;
    m_animated = true;
    m_arrival.start(kMoveMs, [this, target, tuckAfter] {
        // Arrived (not stopped or replaced, which cancel this timer).
        m_moving = false;
        m_target = target;
        if (tuckAfter)
            scheduleAutoTuck();
    });
    emit positionChanged();
}

void FloatBallModel::scheduleAutoTuck()
{
    m_tuck.start(kTuckAfterMs, [this] {
        if (m_tucked)
            return;
        m_tucked = true;
        animateTo(geometry().edgeOffset(m_side, position().y(), true), false);
    });
}

void FloatBallModel::dockToNearestEdge()
{
    const QPointF p = geometry().clampVisible(position());
    m_side = geometry().nearestSide(p);
    m_tucked = false;
    animateTo(geometry().edgeOffset(m_side, p.y(), false), true);
}

void FloatBallModel::expandFromEdge()
{
    m_tuck.stop();
    m_tucked = false;
    animateTo(geometry().edgeOffset(m_side, position().y(), false), true);
}

void FloatBallModel::tap()
{
    if (!m_shown)
        return;
    if (m_tucked) {
        expandFromEdge();
        return;
    }
    // Starts the two seconds again, so the ball does not tuck away just after it was tapped.
    scheduleAutoTuck();
    openLink();
}

void FloatBallModel::dragStart()
{
    if (!m_shown)
        return;
    m_dragging = true;
    m_tuck.stop();
    stopAnimation();
    // A tucked ball is first put at its docked place, so the drag does not begin from beyond the
    // edge.
    if (m_tucked) {
        m_tucked = false;
        place(geometry().edgeOffset(m_side, position().y(), false));
    }
}

void FloatBallModel::dragMove(double dx, double dy)
{
    if (!m_dragging)
        return;
    place(geometry().clampVisible(position() + QPointF(dx, dy)));
}

void FloatBallModel::dragEnd()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    dockToNearestEdge();
}

void FloatBallModel::dragCancel() { dragEnd(); }

void FloatBallModel::close()
{
    m_tuck.stop();
    if (auto* dismissed = read(floatBallDismissedProvider))
        dismissed->set(true);
}

void FloatBallModel::openLink()
{
    ProviderContainer* c = container();
    if (!c || m_url.isEmpty())
        return;
    if (m_openInApp) {
        openHomeActivity(*c, QStringLiteral("float_ball"), m_url);
        return;
    }
    // Only addresses of the schemes the system may handle go out; the
    // result is not looked at.
    app_links::openExternalUrl(QPointer<ProviderContainer>(c), m_url);
}

}  // namespace qel

#include "moc_float_ball_model.cpp"
