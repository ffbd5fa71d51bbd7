#pragma once

#include "foundation/providers/provider_container.h"

namespace qel {

// A boolean preference of the engine layer, read once from the loaded store
// (a missing or unreadable value gives defaultValue). Throws QelError when
// the store is not loaded yet.
bool readEngineFlag(Ref& ref, const QString& key, bool defaultValue);

}  // namespace qel
