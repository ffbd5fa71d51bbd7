/*
 * Turns the close-button choice into text for the preferences and back again. The member names are
 * the stored format, so changing one would make choices already saved unreadable.
 */
#include "feature/desktop/desktop_window_policy.h"

namespace qel {

QString enumName(DesktopCloseBehavior behavior)
{
    return behavior == DesktopCloseBehavior::quitApp ? QStringLiteral("quitApp") : QStringLiteral("minimizeToTray");
}

DesktopCloseBehavior desktopCloseBehaviorFromStorage(const QString& text, DesktopCloseBehavior fallback)
{
    // The comparison is exact: "QuitApp" matches neither member and gives the fallback, which for
    // the preference below is quitApp.
    for (auto member : {DesktopCloseBehavior::quitApp, DesktopCloseBehavior::minimizeToTray})
        if (enumName(member) == text)
            return member;
    return fallback;
}

const PreferenceDefinition<DesktopCloseBehavior, QString> desktopCloseBehaviorProvider(
    QStringLiteral("desktop_close_behavior"), DesktopCloseBehavior::quitApp,
    {.mapFrom = [](const QString& text) { return desktopCloseBehaviorFromStorage(text); },
     .mapTo = [](const DesktopCloseBehavior& b) { return enumName(b); },
     .typeName = QStringLiteral("DesktopCloseBehavior")});

}  // namespace qel
