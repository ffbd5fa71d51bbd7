#pragma once
// What a password reset by verification code asks for; the service receives
// {"account", "code", "pwd"}. The printed form hides the code and the password.

#include "core/api/api_readers.h"

#include <QString>

namespace qel {

struct ResetPasswordRequest {
    QString account;
    QString code;
    QString newPassword;

    bool operator==(const ResetPasswordRequest&) const = default;

    // "account", "code", "newPassword".
    api::Json toJson() const;
    api::Json wireBody() const;
    QString toString() const;
};

}  // namespace qel
