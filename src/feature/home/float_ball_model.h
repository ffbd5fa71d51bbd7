#pragma once
// The promotional float ball over the home page: whether it shows, its
// picture and size, and where it is. It starts low on the right edge, tucks
// itself away (40 % showing) two seconds after it came to rest, comes out
// again on a tap, follows a drag and docks to the nearer side when let go.
// A tap on a ball that is out opens its link; the close badge dismisses it
// for the rest of the run.
//
// Moves to a resting place are animated over 260 ms (`animated` tells the
// view to ease there); the model keeps its own account of the animation on
// the process clock, so where the ball is mid-way and when it arrives do not
// depend on the view.

#include "core/ui/view_model.h"
#include "feature/home/float_ball_rules.h"
#include "foundation/utils/clock.h"

#include <QPointF>

namespace qel {

class FloatBallModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY ballChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY ballChanged)
    Q_PROPERTY(bool animation READ animation NOTIFY ballChanged)
    Q_PROPERTY(bool closable READ closable NOTIFY ballChanged)
    Q_PROPERTY(double ballWidth READ ballWidth NOTIFY ballChanged)
    Q_PROPERTY(double ballHeight READ ballHeight NOTIFY ballChanged)
    // Where the ball goes (its resting place while animated).
    Q_PROPERTY(double x READ x NOTIFY positionChanged)
    Q_PROPERTY(double y READ y NOTIFY positionChanged)
    Q_PROPERTY(bool animated READ animated NOTIFY positionChanged)
    Q_PROPERTY(bool tucked READ tucked NOTIFY positionChanged)
public:
    static constexpr qint64 kMoveMs = 260;
    static constexpr qint64 kTuckAfterMs = 2000;

    using ViewModel::ViewModel;
    ~FloatBallModel() override;

    bool shown() const { return m_shown; }
    QString icon() const { return m_icon; }
    bool animation() const { return isAnimationUrl(m_icon); }
    bool closable() const { return m_closable; }
    double ballWidth() const { return m_size.width(); }
    double ballHeight() const { return m_size.height(); }
    double x() const { return m_target.x(); }
    double y() const { return m_target.y(); }
    bool animated() const { return m_animated; }
    bool tucked() const { return m_tucked; }
    DockSide dockSide() const { return m_side; }
    // Where the ball is at this moment (mid-way while it moves).
    QPointF position() const;

    // The page area the ball lives in (the page below its header).
    Q_INVOKABLE void setArea(double width, double height);
    Q_INVOKABLE void tap();
    Q_INVOKABLE void dragStart();
    Q_INVOKABLE void dragMove(double dx, double dy);
    Q_INVOKABLE void dragEnd();
    Q_INVOKABLE void dragCancel();
    Q_INVOKABLE void close();

signals:
    void ballChanged();
    void positionChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void follow();
    void place(QPointF position);
    void animateTo(QPointF target, bool tuckAfter);
    void stopAnimation();
    void scheduleAutoTuck();
    void dockToNearestEdge();
    void expandFromEdge();
    void openLink();
    FloatBallGeometry geometry() const { return FloatBallGeometry(m_area, m_size); }

    bool m_shown = false;
    QString m_icon;
    QString m_url;
    bool m_openInApp = true;
    bool m_closable = true;
    QSizeF m_size{64, 64};
    QSizeF m_area;
    bool m_placed = false;

    QPointF m_target;
    QPointF m_from;
    qint64 m_moveStartedAt = 0;
    bool m_animated = false;
    bool m_moving = false;
    DockSide m_side = DockSide::right;
    bool m_tucked = false;
    bool m_dragging = false;
    Timer m_arrival;
    Timer m_tuck;
};

}  // namespace qel
