#pragma once
// The values the stock controls (QtQuick.Controls) take in each theme; the
// window's palette is set from them. Screens draw with the kit's own
// components and the palette roles of Theme; this is for what they don't cover.

#include <QColor>
#include <QObject>

namespace qel {

class AppTheme {
    Q_GADGET
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary CONSTANT)
    Q_PROPERTY(QColor error MEMBER error CONSTANT)
    Q_PROPERTY(QColor onError MEMBER onError CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor onSurface MEMBER onSurface CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor onBackground MEMBER onBackground CONSTANT)
    Q_PROPERTY(QColor scaffold MEMBER scaffold CONSTANT)
    Q_PROPERTY(QColor card MEMBER card CONSTANT)
    Q_PROPERTY(QColor appBar MEMBER appBar CONSTANT)
    Q_PROPERTY(QColor inputFill MEMBER inputFill CONSTANT)
    Q_PROPERTY(QColor inputBorder MEMBER inputBorder CONSTANT)
    Q_PROPERTY(QColor inputFocus MEMBER inputFocus CONSTANT)
    Q_PROPERTY(QColor divider MEMBER divider CONSTANT)
    Q_PROPERTY(QColor text MEMBER text CONSTANT)
    Q_PROPERTY(int radiusCard MEMBER radiusCard CONSTANT)
    Q_PROPERTY(int radiusControl MEMBER radiusControl CONSTANT)
public:
    QColor primary, onPrimary, secondary, onSecondary, error, onError;
    QColor surface, onSurface, background, onBackground, scaffold;
    QColor card, appBar, inputFill, inputBorder, inputFocus, divider, text;
    int radiusCard = 18;     // cards
    int radiusControl = 16;  // buttons and input fields

    static const AppTheme& light();
    static const AppTheme& dark();
    static const AppTheme& of(bool dark) { return dark ? AppTheme::dark() : AppTheme::light(); }
};

}  // namespace qel
