#pragma once
// The look every screen binds to: the palette of the current theme (its
// colour roles by their palette names), text styles, radii, gradients and
// the reduce-motion switch. In QML it is the singleton `Theme`; in C++ the
// holder themeProvider of the state container.

#include "core/localization/app_locale.h"
#include "core/ui/app_theme.h"
#include "core/ui/qel_tone.h"
#include "foundation/preferences/theme_mode_provider.h"
#include "foundation/providers/provider_container.h"

#include <QFont>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace qel {

// Decorative motion off: looping animations stay still and one-shot
// animations jump to their end. On when QEL_REDUCE_MOTION=1 at start;
// the gallery and the UI tests switch it on.
extern const Provider<ValueHolder<bool>> reduceMotionProvider;

class Theme : public Holder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString mode READ modeName NOTIFY changed)
    Q_PROPERTY(bool isDark READ isDark NOTIFY changed)
    Q_PROPERTY(qel::QelTone tone READ tone NOTIFY changed)
    Q_PROPERTY(qel::QelTone lightTone READ lightTone CONSTANT)
    Q_PROPERTY(qel::QelTone darkTone READ darkTone CONSTANT)
    // The stock controls' values of the current theme.
    Q_PROPERTY(qel::AppTheme controls READ controls NOTIFY changed)

    // The current palette's colour roles.
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor surfaceAlt READ surfaceAlt NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
    Q_PROPERTY(QColor track READ track NOTIFY changed)
    Q_PROPERTY(QColor inactive READ inactive NOTIFY changed)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY changed)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY changed)
    Q_PROPERTY(QColor textMuted READ textMuted NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor accentAlt READ accentAlt NOTIFY changed)
    Q_PROPERTY(QColor positive READ positive NOTIFY changed)
    Q_PROPERTY(QColor accentText READ accentText NOTIFY changed)
    Q_PROPERTY(QColor danger READ danger NOTIFY changed)
    Q_PROPERTY(QColor success READ success NOTIFY changed)
    Q_PROPERTY(QColor warning READ warning NOTIFY changed)
    Q_PROPERTY(QColor positiveText READ positiveText NOTIFY changed)
    Q_PROPERTY(QColor fill READ fill NOTIFY changed)
    Q_PROPERTY(qel::QelGradient accentGradient READ accentGradient NOTIFY changed)
    Q_PROPERTY(qel::QelGradient pageGradient READ pageGradient NOTIFY changed)
    Q_PROPERTY(qel::QelGradient hero READ hero NOTIFY changed)
    Q_PROPERTY(qel::QelGradient glass READ glass CONSTANT)
    Q_PROPERTY(qel::QelShadow panelShadow READ panelShadow NOTIFY changed)

    // Fixed colours the design uses in both themes (status colours of
    // toasts, the brand indigo of spinners and glows, tier colours, ...).
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor black READ black CONSTANT)
    Q_PROPERTY(QColor indigo READ indigo CONSTANT)    // 0xFF6366F1
    Q_PROPERTY(QColor violet READ violet CONSTANT)    // 0xFF9333EA
    Q_PROPERTY(QColor pink READ pink CONSTANT)        // 0xFFEC4899
    Q_PROPERTY(QColor rose READ rose CONSTANT)        // 0xFFEF6F8F
    Q_PROPERTY(QColor crimson READ crimson CONSTANT)  // 0xFFBE123C
    Q_PROPERTY(QColor orange READ orange CONSTANT)    // 0xFFF97316
    Q_PROPERTY(QColor amber READ amber CONSTANT)      // 0xFFFBBF24
    Q_PROPERTY(QColor green READ green CONSTANT)      // 0xFF18C37E
    Q_PROPERTY(QColor teal READ teal CONSTANT)        // 0xFF23D6C8

    // Text styles: assign to `font`, adjust a copy where a component needs to.
    // The CJK face that comes first follows the display language, so Han
    // characters take the shapes of the language shown.
    Q_PROPERTY(QFont display READ display NOTIFY changed)
    Q_PROPERTY(QFont headline READ headline NOTIFY changed)
    Q_PROPERTY(QFont title READ title NOTIFY changed)
    Q_PROPERTY(QFont sectionTitle READ sectionTitle NOTIFY changed)
    Q_PROPERTY(QFont bodyStrong READ bodyStrong NOTIFY changed)
    Q_PROPERTY(QFont body READ body NOTIFY changed)
    Q_PROPERTY(QFont label READ label NOTIFY changed)
    Q_PROPERTY(QFont caption READ caption NOTIFY changed)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)

    // Corner radii.
    Q_PROPERTY(int radiusSmall READ radiusSmall CONSTANT)    // 10: icon tiles, text buttons
    Q_PROPERTY(int radiusTile READ radiusTile CONSTANT)      // 14: rows, rail items, tiles
    Q_PROPERTY(int radiusButton READ radiusButton CONSTANT)  // 16: buttons, fields, icon buttons
    Q_PROPERTY(int radiusCard READ radiusCard CONSTANT)      // 18: cards, panels, toasts
    Q_PROPERTY(int radiusDialog READ radiusDialog CONSTANT)  // 24: dialogs, loading card
    Q_PROPERTY(int radiusPill READ radiusPill CONSTANT)      // 999: pills

    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY changed)

public:
    explicit Theme(Ref& ref);

    // The QML singleton: the theme of the engine's state container.
    static Theme* create(QQmlEngine* engine, QJSEngine*);

    ThemeMode mode() const { return m_mode; }
    QString modeName() const { return enumName(m_mode); }
    bool isDark() const;
    const QelTone& tone() const { return QelTone::of(isDark()); }
    QelTone lightTone() const { return QelTone::light(); }
    QelTone darkTone() const { return QelTone::dark(); }
    AppTheme controls() const { return AppTheme::of(isDark()); }

    QColor background() const { return tone().background; }
    QColor surface() const { return tone().surface; }
    QColor surfaceAlt() const { return tone().surfaceAlt; }
    QColor border() const { return tone().border; }
    QColor track() const { return tone().track; }
    QColor inactive() const { return tone().inactive; }
    QColor textPrimary() const { return tone().textPrimary; }
    QColor textSecondary() const { return tone().textSecondary; }
    QColor textMuted() const { return tone().textMuted; }
    QColor accent() const { return tone().accent; }
    QColor accentAlt() const { return tone().accentAlt; }
    QColor positive() const { return tone().positive; }
    QColor accentText() const { return tone().accentText; }
    QColor danger() const { return tone().danger; }
    QColor success() const { return tone().success; }
    QColor warning() const { return tone().warning; }
    QColor positiveText() const { return tone().positiveText; }
    QColor fill() const { return tone().fill(); }
    QelGradient accentGradient() const { return tone().accentGradient; }
    QelGradient pageGradient() const { return tone().pageGradient; }
    QelGradient hero() const { return tone().hero(); }
    QelGradient glass() const { return QelGradients::glass(); }
    QelShadow panelShadow() const { return tone().panelShadow(); }

    QColor white() const { return Qt::white; }
    QColor black() const { return Qt::black; }
    QColor indigo() const { return argb(0xFF6366F1); }
    QColor violet() const { return argb(0xFF9333EA); }
    QColor pink() const { return argb(0xFFEC4899); }
    QColor rose() const { return argb(0xFFEF6F8F); }
    QColor crimson() const { return argb(0xFFBE123C); }
    QColor orange() const { return argb(0xFFF97316); }
    QColor amber() const { return argb(0xFFFBBF24); }
    QColor green() const { return argb(0xFF18C37E); }
    QColor teal() const { return argb(0xFF23D6C8); }

    static QFont textStyleFor(AppLocale locale, int pixelSize, int weight);
    QFont textStyle(int pixelSize, int weight) const { return textStyleFor(m_locale, pixelSize, weight); }
    QFont display() const { return textStyle(28, 800); }
    QFont headline() const { return textStyle(22, 800); }
    QFont title() const { return textStyle(18, 800); }
    QFont sectionTitle() const { return textStyle(16, 800); }
    QFont bodyStrong() const { return textStyle(14, 700); }
    QFont body() const { return textStyle(14, 400); }
    QFont label() const { return textStyle(12, 500); }
    QFont caption() const { return textStyle(11, 600); }
    static QString fontFamily();
    static QString iconFontFamily();

    int radiusSmall() const { return 10; }
    int radiusTile() const { return 14; }
    int radiusButton() const { return 16; }
    int radiusCard() const { return 18; }
    int radiusDialog() const { return 24; }
    int radiusPill() const { return 999; }

    bool reduceMotion() const { return m_reduceMotion; }

    // The glow shadow of a colour (28 %), for QML.
    Q_INVOKABLE qel::QelShadow glow(const QColor& color) const { return QelShadow::glow(color); }
    // A colour at another alpha (0..1), for QML: Theme.alpha(Theme.accent, 0.14).
    Q_INVOKABLE QColor alpha(const QColor& color, qreal fraction) const { return withAlpha(color, fraction); }

signals:
    // The palette turns between light and dark next; it is still the old
    // one while this runs (the window's cross-fade takes its snapshot here).
    void darkAboutToChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setMode(ThemeMode mode);
    void refreshSystemDark();

    ThemeMode m_mode = ThemeMode::light;
    bool m_systemDark = false;
    bool m_reduceMotion = false;
    AppLocale m_locale = AppLocale::en;
};

extern const Provider<Theme> themeProvider;

// Whether the desktop asks for a dark look: the platform's palette has a
// window colour darker than its text. Qt reports no colour scheme of its
// own here, so this is the nearest signal; light when nothing says dark.
bool desktopPrefersDark();

}  // namespace qel
