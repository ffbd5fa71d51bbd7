/*
 * Holds what the look depends on (theme mode, desktop darkness, language and reduced motion) and
 * announces changes through one signal. Colours and fonts are worked out from these values when
 * read, so there is no derived state to refresh. Before light and dark swap, a second signal goes
 * out while the old values still stand.
 */
#include "core/ui/theme.h"

#include "core/localization/locale_settings.h"
#include "core/ui/qml_binding.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>

namespace qel {

const Provider<ValueHolder<bool>> reduceMotionProvider(QStringLiteral("reduceMotionProvider"), [](Ref&) {
    return new ValueHolder<bool>(qEnvironmentVariable("QEL_REDUCE_MOTION") == QLatin1String("1"));
});

const Provider<Theme> themeProvider(QStringLiteral("themeProvider"), [](Ref& ref) { return new Theme(ref); });

bool desktopPrefersDark()
{
    // Without a GUI application there is no palette to ask, so the answer is light.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QPalette p = QGuiApplication::palette();
    return p.color(QPalette::Window).lightness() < p.color(QPalette::WindowText).lightness();
}

Theme::Theme(Ref& ref)
{
    // Read before the mode listener is set up, because setMode works out darkness from this value.
    m_systemDark = desktopPrefersDark();
    m_locale = LocaleSettings::instance().currentLocale();
    connect(&LocaleSettings::instance(), &LocaleSettings::currentLocaleChanged, this, [this](AppLocale locale) {
        if (locale == m_locale)
            return;
        m_locale = locale;
        emit changed();
    });
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    ref.listen(
        themeModeProvider, [this](ValueHolder<ThemeMode>* h) { setMode(h->value()); }, true);
    ref.listen(
        reduceMotionProvider,
        [this](ValueHolder<bool>* h) {
            if (h->value() == m_reduceMotion)
                return;
            m_reduceMotion = h->value();
            emit changed();
        },
        true);
}

Theme* Theme::create(QQmlEngine* engine, QJSEngine*)
{
    return qmlSingletonFromContainer(engine, themeProvider);
}

bool Theme::isDark() const
{
    switch (m_mode) {
    case ThemeMode::dark:
        return true;
    case ThemeMode::system:
        return m_systemDark;
    case ThemeMode::light:
        break;
    }
    return false;
}

void Theme::setMode(ThemeMode mode)
{
    if (mode == m_mode)
        return;
    // Worked out before m_mode changes, so darkAboutToChange goes out while isDark() still gives
    // the old answer. Light to system on a light desktop sends only changed().
    const bool willBeDark = mode == ThemeMode::dark || (mode == ThemeMode::system && m_systemDark);
    if (willBeDark != isDark())
        emit darkAboutToChange();
    m_mode = mode;
    emit changed();
}

void Theme::refreshSystemDark()
{
    const bool dark = desktopPrefersDark();
    if (dark == m_systemDark)
        return;
    // Under a fixed light or dark mode the new desktop value is only stored, ready for a later
    // switch to system, and no signal goes out.
    const bool wasDark = isDark();
    if (m_mode == ThemeMode::system)
        emit darkAboutToChange();
    m_systemDark = dark;
    if (isDark() != wasDark)
        emit changed();
}

bool Theme::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
        refreshSystemDark();
    // False lets the event go on to its receiver.
    return false;
}

QString Theme::fontFamily() { return QStringLiteral("Noto Sans"); }

QString Theme::iconFontFamily() { return QStringLiteral("Material Icons"); }

QFont Theme::textStyleFor(AppLocale locale, int pixelSize, int weight)
{
    QStringList cjk = {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK TC"),
                       QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans CJK KR")};
    const QString first = locale == AppLocale::ja     ? QStringLiteral("Noto Sans CJK JP")
                          : locale == AppLocale::ko   ? QStringLiteral("Noto Sans CJK KR")
                          : locale == AppLocale::zhTw ? QStringLiteral("Noto Sans CJK TC")
                                                      : QStringLiteral("Noto Sans CJK SC");
    // Moves the language's face to the front without listing it twice: Japanese gives JP, SC, TC,
    // KR after the Latin face.
    cjk.removeOne(first);
    QFont f;
    // Latin first; the CJK faces cover the Chinese, Japanese and Korean texts.
    f.setFamilies(QStringList{fontFamily(), first} + cjk);
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    return f;
}

}  // namespace qel

#include "moc_theme.cpp"
