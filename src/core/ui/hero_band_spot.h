#pragma once
// Whether a text reads where it lies on the hero band of the page
// background it is drawn on (the coloured top of QelBackground), kept true
// to where the item is as lists scroll and columns lay out anew. An ink
// made for the page (the light palette's near-black) does not read on the
// band's violet; such a text takes a base there. Readable off the band and
// outside any page background. Costs nothing per frame: it answers only
// when an item above it moves.
//   HeroBandSpot { id: spot; anchors.fill: label; ink: label.color; under: Theme.background }
//   Rectangle { visible: !spot.readable; ... }

#include <QColor>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace qel {

class GradientFill;

class HeroBandSpot : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The text's colour.
    Q_PROPERTY(QColor ink READ ink WRITE setInk NOTIFY inkChanged)
    // The page's colour below the band, which shows through where it fades.
    Q_PROPERTY(QColor under READ under WRITE setUnder NOTIFY underChanged)
    // The ink reads at 4.5:1 or better on every part of the band the item covers.
    Q_PROPERTY(bool readable READ readable NOTIFY readableChanged)
public:
    explicit HeroBandSpot(QQuickItem* parent = nullptr);
    ~HeroBandSpot() override;

    QColor ink() const { return m_ink; }
    void setInk(const QColor& ink);
    QColor under() const { return m_under; }
    void setUnder(const QColor& under);
    bool readable() const { return m_readable; }

    // The lowest contrast of ink on a band of this gradient, laid over
    // `under`, across the box (in fractions of the band, may reach past it).
    static double lowestContrast(const class QelGradient& band, const QColor& under, const QColor& ink, const QRectF& box);

signals:
    void inkChanged();
    void underChanged();
    void readableChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    // Finds the band and listens to every item between it and this one.
    void follow();
    void check();

    QPointer<GradientFill> m_band;
    QList<QMetaObject::Connection> m_watches;
    QColor m_ink;
    QColor m_under;
    bool m_readable = true;
};

}  // namespace qel
