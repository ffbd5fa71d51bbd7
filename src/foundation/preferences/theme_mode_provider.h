#pragma once
// The theme mode: light until the store has loaded, then dark when
// "theme_mode" holds "dark", else light. setThemeMode changes it and, once
// the store has loaded, stores "dark" or "light" (the system mode is stored
// as "light").

#include "foundation/providers/provider_container.h"

namespace qel {

enum class ThemeMode { light, dark, system };

QString enumName(ThemeMode mode);

extern const Provider<ValueHolder<ThemeMode>> themeModeProvider;

void setThemeMode(ProviderContainer& container, ThemeMode mode);

}  // namespace qel
