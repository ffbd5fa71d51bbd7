#pragma once
// The access secret of the tunnel's local controller: 16 random letters and
// digits, made once per install and kept as a setting.

#include "foundation/preferences/preferences_store.h"

namespace qel {

inline const QString kControllerSecretKey = QStringLiteral("local_controller_secret");

bool isControllerSecret(const QString& text);
// The stored secret; a missing or malformed one is replaced by a new one
// (stored before it is returned; kept in memory when the write fails).
QCoro::Task<QString> controllerSecret(PreferencesStorePtr store);

}  // namespace qel
