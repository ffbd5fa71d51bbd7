#pragma once
// What a registration asks for. The service receives {"account", "pwd",
// "code"}; the invite and device fields stay on this side. The printed form
// hides the password and the code.

#include "feature/auth/data/login_request.h"

namespace qel {

struct RegisterRequest {
    QString account;
    QString code;
    QString password;
    std::optional<QString> inviteCode;
    QString deviceType = kSignInDeviceType;
    std::optional<QString> deviceId;

    bool operator==(const RegisterRequest&) const = default;

    // "account", "code", "passwd", "invite_code", "device_type", "device_id".
    api::Json toJson() const;
    api::Json wireBody() const;
    QString toString() const;
};

}  // namespace qel
