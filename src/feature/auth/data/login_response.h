#pragma once
// The answer of a sign-in: the access token and the account.

#include "core/account/user_info.h"

namespace qel {

struct LoginResponse {
    QString accessToken;
    std::optional<QString> refreshToken;
    UserInfo userInfo;
    std::optional<qint64> expiresIn;

    bool operator==(const LoginResponse&) const = default;
    // "tk" must be a text and "info" an object; throws QelError otherwise.
    static LoginResponse fromJson(const api::Json& map);
};

}  // namespace qel
