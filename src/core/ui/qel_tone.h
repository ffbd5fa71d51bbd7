#pragma once
// The colour foundation every screen draws from: the two palettes, the
// shared gradients and shadows. Palettes are values; exactly two exist.

#include <QColor>
#include <QGradientStops>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QVariantList>

namespace qel {

// A linear gradient in fractions of the painted box: (x1, y1) to (x2, y2),
// (0, 0) the top-left and (1, 1) the bottom-right corner.
class QelGradient {
    Q_GADGET
    Q_PROPERTY(QVariantList stops READ stopList)
    Q_PROPERTY(qreal x1 MEMBER x1)
    Q_PROPERTY(qreal y1 MEMBER y1)
    Q_PROPERTY(qreal x2 MEMBER x2)
    Q_PROPERTY(qreal y2 MEMBER y2)
    Q_PROPERTY(QColor firstColor READ firstColor)
    Q_PROPERTY(QColor lastColor READ lastColor)
public:
    QGradientStops stops;
    qreal x1 = 0, y1 = 0, x2 = 1, y2 = 1;

    static QelGradient diagonal(QGradientStops stops) { return {std::move(stops), 0, 0, 1, 1}; }
    static QelGradient vertical(QGradientStops stops) { return {std::move(stops), 0.5, 0, 0.5, 1}; }
    static QelGradient horizontal(QGradientStops stops) { return {std::move(stops), 0, 0.5, 1, 0.5}; }

    // Each stop as {position, color}, for QML.
    QVariantList stopList() const;
    QColor firstColor() const { return stops.isEmpty() ? QColor() : stops.first().second; }
    QColor lastColor() const { return stops.isEmpty() ? QColor() : stops.last().second; }
    bool operator==(const QelGradient&) const = default;
};

// One drop shadow.
class QelShadow {
    Q_GADGET
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(qreal offsetX MEMBER offsetX)
    Q_PROPERTY(qreal offsetY MEMBER offsetY)
    Q_PROPERTY(qreal blur MEMBER blur)
public:
    QColor color;
    qreal offsetX = 0, offsetY = 0, blur = 0;
    bool operator==(const QelShadow&) const = default;

    // Glass panels on the dark palette.
    static QelShadow panel();
    // The glow under a coloured control: the colour at 28 %.
    static QelShadow glow(const QColor& color);
};

// The shared gradients. The hero bands are made once and kept.
struct QelGradients {
    static const QelGradient& accent();
    static const QelGradient& heroLight();
    static const QelGradient& heroDark();
    static QelGradient glass();
};

// A palette. Fields keep the order and names other code refers to them by.
class QelTone {
    Q_GADGET
    Q_PROPERTY(bool isDark MEMBER isDark CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor surfaceAlt MEMBER surfaceAlt CONSTANT)
    Q_PROPERTY(QColor border MEMBER border CONSTANT)
    Q_PROPERTY(QColor track MEMBER track CONSTANT)
    Q_PROPERTY(QColor inactive MEMBER inactive CONSTANT)
    Q_PROPERTY(QColor textPrimary MEMBER textPrimary CONSTANT)
    Q_PROPERTY(QColor textSecondary MEMBER textSecondary CONSTANT)
    Q_PROPERTY(QColor textMuted MEMBER textMuted CONSTANT)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(QColor accentAlt MEMBER accentAlt CONSTANT)
    Q_PROPERTY(QColor positive MEMBER positive CONSTANT)
    Q_PROPERTY(QColor accentText MEMBER accentText CONSTANT)
    Q_PROPERTY(QColor danger MEMBER danger CONSTANT)
    Q_PROPERTY(QColor success MEMBER success CONSTANT)
    Q_PROPERTY(QColor warning MEMBER warning CONSTANT)
    Q_PROPERTY(QColor positiveText MEMBER positiveText CONSTANT)
    Q_PROPERTY(qel::QelGradient accentGradient MEMBER accentGradient CONSTANT)
    Q_PROPERTY(qel::QelGradient pageGradient MEMBER pageGradient CONSTANT)
    Q_PROPERTY(bool overlayLightIcons MEMBER overlayLightIcons CONSTANT)
    Q_PROPERTY(QColor fill READ fill CONSTANT)
    Q_PROPERTY(qel::QelGradient hero READ hero CONSTANT)
    Q_PROPERTY(qel::QelShadow panelShadow READ panelShadow CONSTANT)
public:
    bool isDark = false;
    QColor background;
    QColor surface;
    QColor surfaceAlt;
    QColor border;
    QColor track;
    QColor inactive;
    QColor textPrimary;
    QColor textSecondary;
    QColor textMuted;
    QColor accent;
    QColor accentAlt;
    QColor positive;
    QColor accentText;
    QColor danger;
    QColor success;
    QColor warning;
    QColor positiveText;
    QelGradient accentGradient;
    QelGradient pageGradient;
    // The system bars' style: light icons on the dark palette. Only
    // platforms with system status bars use it.
    bool overlayLightIcons = false;

    // Soft fill of icon buttons, segmented tracks and chips.
    QColor fill() const;
    // The gradient of the hero band.
    const QelGradient& hero() const;
    QelShadow panelShadow() const;

    static const QelTone& dark();
    static const QelTone& light();
    static const QelTone& of(bool dark) { return dark ? QelTone::dark() : QelTone::light(); }

    bool operator==(const QelTone&) const = default;
};

// A colour from its 32-bit ARGB value, as the design writes them.
inline QColor argb(quint32 value) { return QColor::fromRgba(value); }
// The colour with its alpha replaced by `fraction` (0..1).
QColor withAlpha(const QColor& color, qreal fraction);

}  // namespace qel
