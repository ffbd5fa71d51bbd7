#pragma once
// Membership tiers as every screen draws them: the tier of a membership
// level, the tier's gradient, accent and text colours, and the emblem
// (a shield for the free tier, a three-point crown for membership, a
// five-point crown for premium).

#include "core/ui/qel_tone.h"

#include <QColor>
#include <QPainterPath>
#include "core/ui/shared_picture.h"
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace qel {

// Level 50 or less is tier 1, 51 to 199 tier 2, 200 or more tier 3.
int tierOfLevel(int level);

// Tiers 1 and 2 are themselves; every other number reads as tier 3.
QelGradient tierGradient(int tier);
QColor tierAccent(int tier, bool dark);
QColor tierAccentText(int tier, bool dark);

// How the emblem of a tier is drawn at a size, on a 100 by 100 grid
// scaled to that size. The shape follows the tier limited to 1..3; the
// gradient is the tier's as given (tier 0 draws the shield in the tier-3
// gradient).
struct TierBadgeStyle {
    int shape = 1;             // 1 shield, 2 three-point crown, 3 five-point crown
    QelGradient gradient;      // the body's fill unless on colour
    bool whiteBody = false;    // on colour: a white body instead of the gradient
    bool highlight = true;     // the white gloss, never on colour
    QColor lineColor;          // band lines (and the gem of tier 3)
    qreal lineWidth = 0;       // in grid units, never thinner than a floor in pixels
    bool gem = false;          // tier 3's gem and rays
    QColor rayColor;
    qreal rayWidth = 0;        // grid units
};
TierBadgeStyle tierBadgeStyle(int tier, qreal size, bool onHero);

// The body outline of a shape on the grid (tips already united).
QPainterPath tierBadgeBody(int shape);

// Paints the emblem into a square of side `size` at the painter's origin.
void paintTierBadge(QPainter* painter, int tier, qreal size, bool onHero);

class TierBadge : public SharedPicture {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int tier READ tier WRITE setTier NOTIFY appearanceChanged)
    Q_PROPERTY(bool onHero READ onHero WRITE setOnHero NOTIFY appearanceChanged)
public:
    explicit TierBadge(QQuickItem* parent = nullptr);

    int tier() const { return m_tier; }
    void setTier(int tier);
    bool onHero() const { return m_onHero; }
    void setOnHero(bool onHero);

signals:
    void appearanceChanged();

protected:
    QString pictureKey() const override;
    void paintPicture(QPainter* painter, QSize pixels, qreal pixelRatio) const override;

private:
    int m_tier = 1;
    bool m_onHero = false;
};

}  // namespace qel
