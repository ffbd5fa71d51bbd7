/*
 * Reads one boolean through a temporary PreferencesEntry set to the engine layer, so the caller
 * gets a plain value that does not follow later changes.
 */
#include "vpn_core/core/engine_flag.h"

#include "foundation/preferences/preferences_entry.h"
#include "foundation/preferences/preferences_provider.h"

namespace qel {

bool readEngineFlag(Ref& ref, const QString& key, bool defaultValue)
{
    PreferencesEntryOptions<bool> options;
    options.layer = PreferencesLayer::Engine;
    return PreferencesEntry<bool>(requireSharedPreferences(ref), key, defaultValue, options).read();
}

}  // namespace qel
