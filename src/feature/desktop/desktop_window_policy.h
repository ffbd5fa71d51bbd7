#pragma once
// What the window's close button does: quit, or keep running in the tray.

#include "foundation/preferences/preferences_notifier.h"

#include <QString>

namespace qel {

enum class DesktopCloseBehavior { quitApp, minimizeToTray };

QString enumName(DesktopCloseBehavior behavior);
// The first member whose name equals text exactly, else fallback.
DesktopCloseBehavior desktopCloseBehaviorFromStorage(const QString& text,
                                                     DesktopCloseBehavior fallback = DesktopCloseBehavior::quitApp);

extern const PreferenceDefinition<DesktopCloseBehavior, QString> desktopCloseBehaviorProvider;

}  // namespace qel
