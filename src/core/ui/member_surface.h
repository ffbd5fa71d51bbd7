#pragma once
// The tier-coloured card background of membership cards: the tier's
// gradient with a light border, diagonal hatch lines, two rings at the top
// right, a large faint emblem overhanging the bottom right, and a sheen
// that sweeps across during the first 35 % of each cycle. Everything is
// clipped to the rounded card.

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <utility>

namespace qel {

// The sheen band's centre x at loop value t for a card w wide; none while
// the band rests out of sight (t = 0 and from 35 % of the cycle on).
std::optional<qreal> surfaceSheenCentre(qreal t, qreal w);
// The watermark's side and its overhang beyond the right and bottom edges.
struct Watermark {
    qreal side = 0;
    qreal overhangRight = 0;
    qreal overhangBottom = 0;
};
Watermark surfaceWatermark(qreal height, std::optional<qreal> size);

class MemberSurfacePainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int tier READ tier WRITE setTier NOTIFY appearanceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged)
    // The sheen's loop value, 0 to 1.
    Q_PROPERTY(qreal t READ t WRITE setT NOTIFY tChanged)
    // 0 or less: 0.95 of the height.
    Q_PROPERTY(qreal watermarkSize READ watermarkSize WRITE setWatermarkSize NOTIFY appearanceChanged)
public:
    explicit MemberSurfacePainter(QQuickItem* parent = nullptr);

    int tier() const { return m_tier; }
    void setTier(int tier);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    qreal t() const { return m_t; }
    void setT(qreal t);
    qreal watermarkSize() const { return m_watermarkSize; }
    void setWatermarkSize(qreal size);

    void paint(QPainter* painter) override;

signals:
    void appearanceChanged();
    void tChanged();

private:
    void changedLook();

    int m_tier = 2;
    qreal m_radius = 24;
    qreal m_t = 0;
    qreal m_watermarkSize = 0;
};

}  // namespace qel
