#pragma once
// The identifier the service knows this installation by: stored under
// "device_id"; made once from the machine's stable identifier.

#include "foundation/preferences/preferences_store.h"
#include "foundation/providers/holder.h"
#include "foundation/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace qel {

inline constexpr auto kDeviceIdKey = "device_id";

// SHA-256 of the UTF-8 bytes of hardwareId, as 64 lower-case hex digits.
QString deviceIdFromHardwareId(const QString& hardwareId);

// The stored identifier when present and not empty; otherwise a new one made
// from the machine's identifier, stored (awaiting the write) and answered.
// Throws QelError when the machine has no identifier or the write fails.
QCoro::Task<QString> readOrCreateDeviceId(PreferencesStorePtr store);

// Auto-release holder of the identifier.
extern const Provider<AsyncHolder<QString>> deviceIdProvider;

}  // namespace qel
