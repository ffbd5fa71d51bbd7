#pragma once
// What a password sign-in asks for. Only the account and the password reach
// the service ({"account", "pwd"}); the device fields stay on this side.
// The printed form hides the password, so a record that ends up in a log
// line carries no secret.

#include "core/api/api_readers.h"

#include <QString>
#include <optional>

namespace qel {

// The device type the sign-in records carry.
inline const QString kSignInDeviceType = QStringLiteral("desktop");

struct LoginRequest {
    QString account;
    QString password;
    QString deviceType = kSignInDeviceType;
    std::optional<QString> deviceId;

    bool operator==(const LoginRequest&) const = default;

    // The record's JSON: "account", "code" (the password), "deviceType", "deviceId".
    api::Json toJson() const;
    // The body the service receives.
    api::Json wireBody() const;
    QString toString() const;
};

}  // namespace qel
