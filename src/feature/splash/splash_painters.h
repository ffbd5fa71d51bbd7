/*
 * Gives QML two painted elements on a common base that holds a SplashMoment and exposes its four
 * times as writable properties. Each setter goes through set(), which signals and schedules a
 * repaint only when the value differs, and the subclasses' paint() reads the result through
 * moment().
 */
#pragma once
// The splash's bespoke drawing: the sky behind the rocket (rings, launch
// trail, speed streaks) and the branding block with its light effects. Both
// paint one moment of the splash's clock, given by four numbers.

#include "feature/splash/splash_moment.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Only declared here, so the constructor and destructor of SplashBranding must stay in the source
// file, where unique_ptr can see the complete type.
class QSvgRenderer;

namespace qel {

class SplashMomentItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(double time READ time WRITE setTime NOTIFY momentChanged)
    Q_PROPERTY(double startAt READ startAt WRITE setStartAt NOTIFY momentChanged)
    Q_PROPERTY(double loopAt READ loopAt WRITE setLoopAt NOTIFY momentChanged)
    Q_PROPERTY(double launchAt READ launchAt WRITE setLaunchAt NOTIFY momentChanged)
public:
    explicit SplashMomentItem(QQuickItem* parent = nullptr);

    const SplashMoment& moment() const { return m_moment; }
    double time() const { return m_moment.time; }
    double startAt() const { return m_moment.startAt; }
    double loopAt() const { return m_moment.loopAt; }
    double launchAt() const { return m_moment.launchAt; }
    void setTime(double v) { set(m_moment.time, v); }
    void setStartAt(double v) { set(m_moment.startAt, v); }
    void setLoopAt(double v) { set(m_moment.loopAt, v); }
    void setLaunchAt(double v) { set(m_moment.launchAt, v); }

signals:
    // Shared by all four properties, so a change to one also re-evaluates bindings on the other
    // three.
    void momentChanged();

private:
    void set(double& field, double v);
    SplashMoment m_moment;
};

class SplashSky : public SplashMomentItem {
    Q_OBJECT
    QML_ELEMENT
public:
    using SplashMomentItem::SplashMomentItem;
    void paint(QPainter* painter) override;
};

class SplashBranding : public SplashMomentItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit SplashBranding(QQuickItem* parent = nullptr);
    ~SplashBranding() override;
    void paint(QPainter* painter) override;

private:
    // The layer number is the one SplashMoment::leave() takes: 0 mark, 1 word, 2 tag.
    void drawLayer(QPainter* painter, int layer, const std::function<void(QPainter*)>& draw) const;
    std::unique_ptr<QSvgRenderer> m_mark, m_word, m_tag, m_glow;
    // Indexed like SplashMoment::highlight().
    std::unique_ptr<QSvgRenderer> m_highlights[3];
};

}  // namespace qel
