#pragma once
// The product's rocket: its outline on a 100 by 124 grid, drawn white with a
// coloured window, a stripe and a soft shadow, and three exhaust chevrons
// below it. The launch orb animates it; the brand mark shows it at rest.

#include "core/ui/shared_picture.h"

#include <QColor>
#include <QRectF>
#include <QtQml/qqmlregistration.h>
#include <array>

class QPainter;

namespace qel::rocket {

// One of the three exhaust chevrons: how far it has drifted down and how
// strongly it shows.
struct Chevron {
    double drift = 0;
    double alpha = 0;
};

// The exhaust of the rocket at rest.
inline constexpr Chevron kRestingChevron{0, 0.35};

// The rocket filling box; in orbit its window is green and its exhaust teal.
void paintRocketShape(QPainter* painter, const QRectF& box, bool orbit, const std::array<Chevron, 3>& exhaust);

}  // namespace qel::rocket

namespace qel {

// The rocket at rest, as the brand mark draws it. It never moves, so every
// mark of one size in a window shows one shared picture.
class BrandRocket : public SharedPicture {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit BrandRocket(QQuickItem* parent = nullptr);

protected:
    QString pictureKey() const override;
    void paintPicture(QPainter* painter, QSize pixels, qreal pixelRatio) const override;
    // Whole pixels from the item's corner, as the rocket was always placed.
    QRectF pictureBox() const override { return boundingRect().toAlignedRect(); }
};

}  // namespace qel
