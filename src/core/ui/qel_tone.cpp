/*
 * Builds the two palettes and the gradients and shadows they share. The palettes and the accent
 * and hero gradients are function-local statics, made on first use and kept, so the references
 * handed out stay valid. That also settles the construction order: a palette copies the accent
 * gradient while it is being built, and the call creates it if needed. The remaining values are
 * computed from isDark or from an argument at each call.
 */
#include "core/ui/qel_tone.h"

#include <QVariantMap>

namespace qel {

// Replaces the alpha instead of multiplying it: a colour that is already half transparent comes
// back at exactly `fraction`.
QColor withAlpha(const QColor& color, qreal fraction)
{
    QColor c = color;
    c.setAlphaF(float(fraction));
    return c;
}

// Makes a new list at each call, in the order of `stops`; a gradient without stops gives an empty
// list.
QVariantList QelGradient::stopList() const
{
    QVariantList out;
    for (const auto& [position, color] : stops)
        out << QVariantMap{{QStringLiteral("position"), position}, {QStringLiteral("color"), color}};
    return out;
}

QelShadow QelShadow::panel() { return {withAlpha(Qt::black, 0.26), 0, 18, 34}; }

QelShadow QelShadow::glow(const QColor& color) { return {withAlpha(color, 0.28), 0, 14, 30}; }

const QelGradient& QelGradients::accent()
{
    static const QelGradient g = QelGradient::diagonal({{0, argb(0xFF6366F1)}, {1, argb(0xFF9333EA)}});
    return g;
}

const QelGradient& QelGradients::heroLight()
{
    // The last stop is the same pink at alpha 0, so the lower end fades out without changing hue:
    // at 0.86, halfway between the last two stops, the alpha is about 0.275.
    static const QelGradient g = QelGradient::vertical({{0, argb(0xFF6366F1)},
                                                        {0.4, argb(0xFF9333EA)},
                                                        {0.72, withAlpha(argb(0xFFEC4899), 0.55)},
                                                        {1, withAlpha(argb(0xFFEC4899), 0)}});
    return g;
}

const QelGradient& QelGradients::heroDark()
{
    // Same colours and positions as heroLight(), but translucent from the first stop on, so the
    // page behind shows through the whole band.
    static const QelGradient g = QelGradient::vertical({{0, withAlpha(argb(0xFF6366F1), 0.55)},
                                                        {0.4, withAlpha(argb(0xFF9333EA), 0.50)},
                                                        {0.72, withAlpha(argb(0xFFEC4899), 0.22)},
                                                        {1, withAlpha(argb(0xFFEC4899), 0)}});
    return g;
}

QelGradient QelGradients::glass()
{
    return QelGradient::diagonal({{0, withAlpha(Qt::white, 0.08)}, {1, withAlpha(Qt::white, 0.0256)}});
}

// Translucent in both palettes, so the result depends on what it is painted over.
QColor QelTone::fill() const { return isDark ? withAlpha(Qt::white, 0.07) : withAlpha(argb(0xFF6366F1), 0.06); }

const QelGradient& QelTone::hero() const { return isDark ? QelGradients::heroDark() : QelGradients::heroLight(); }

QelShadow QelTone::panelShadow() const
{
    // The braces fill colour, offsetX, offsetY and blur in the order of declaration: here no
    // sideways shift, 8 down and a blur of 24.
    return isDark ? QelShadow::panel() : QelShadow{withAlpha(argb(0xFF6366F1), 0.08), 0, 8, 24};
}

const QelTone& QelTone::dark()
{
    // Designated initialisers must follow the order in which the fields are declared, so moving a
    // field in the class means moving it here and in light(). A colour left out would compile and
    // stay an invalid QColor. Border, track and inactive are white with the alpha in the top byte:
    // 0x14 is 20 of 255, about 8 %.
    static const QelTone t{
        .isDark = true,
        .background = argb(0xFF111019),
        .surface = argb(0xFF191821),
        .surfaceAlt = argb(0xFF242231),
        .border = argb(0x14FFFFFF),
        .track = argb(0x26FFFFFF),
        .inactive = argb(0x8CFFFFFF),
        .textPrimary = argb(0xFFF6F4FF),
        .textSecondary = argb(0xFFC8C2D8),
        .textMuted = argb(0xFF908AA0),
        .accent = argb(0xFF818CF8),
        .accentAlt = argb(0xFFC084FC),
        .positive = argb(0xFF23D6C8),
        .accentText = argb(0xFF818CF8),
        .danger = argb(0xFFEF6F8F),
        .success = argb(0xFF18C37E),
        .warning = argb(0xFFF4BD58),
        .positiveText = argb(0xFF23D6C8),
        .accentGradient = QelGradients::accent(),
        .pageGradient =
            QelGradient::vertical({{0, argb(0xFF171620)}, {0.56, argb(0xFF111019)}, {1, argb(0xFF0C0C12)}}),
        .overlayLightIcons = true,
    };
    return t;
}

const QelTone& QelTone::light()
{
    // Unlike in dark(), border, track and inactive are opaque here, and the page gradient runs
    // diagonally instead of downwards.
    static const QelTone t{
        .isDark = false,
        .background = argb(0xFFEEF2FF),
        .surface = argb(0xFFFFFFFF),
        .surfaceAlt = argb(0xFFEEF2FF),
        .border = argb(0xFFE5E7EB),
        .track = argb(0xFFE5E7EB),
        .inactive = argb(0xFF6B7280),
        .textPrimary = argb(0xFF111827),
        .textSecondary = argb(0xFF374151),
        .textMuted = argb(0xFF4B5563),
        .accent = argb(0xFF6366F1),
        .accentAlt = argb(0xFF6366F1),
        .positive = argb(0xFF059669),
        .accentText = argb(0xFF4338CA),
        .danger = argb(0xFFBE123C),
        .success = argb(0xFF047857),
        .warning = argb(0xFFB45309),
        .positiveText = argb(0xFF047857),
        .accentGradient = QelGradients::accent(),
        .pageGradient =
            QelGradient::diagonal({{0, argb(0xFFEEF2FF)}, {0.5, argb(0xFFFAF5FF)}, {1, argb(0xFFFDF2F8)}}),
        .overlayLightIcons = false,
    };
    return t;
}

}  // namespace qel

#include "moc_qel_tone.cpp"
