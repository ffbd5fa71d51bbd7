/*
 * Reads a sign-in answer strictly for the token and the account and leniently for the rest.
 */
#include "feature/auth/data/login_response.h"

#include "foundation/utils/result.h"

namespace qel {

LoginResponse LoginResponse::fromJson(const api::Json& map)
{
    const api::Json* tk = api::member(map, "tk");
    const api::Json* info = api::member(map, "info");
    // Only the type is checked, so an empty token text passes.
    if (!tk || !tk->is_string())
        throw QelError(QStringLiteral("sign-in answer without a token text"));
    if (!info || !info->is_object())
        throw QelError(QStringLiteral("sign-in answer without an account object"));
    LoginResponse r;
    r.accessToken = QString::fromStdString(tk->get<std::string>());
    r.userInfo = UserInfo::fromJson(*info);
    // A refresh token of another type is ignored instead of failing the sign-in.
    if (const api::Json* refresh = api::member(map, "refreshToken"); refresh && refresh->is_string())
        r.refreshToken = QString::fromStdString(refresh->get<std::string>());
    // Read as a double so whole and fractional numbers both work; 3600.9 becomes 3600.
    if (const api::Json* expires = api::member(map, "expiresIn"); expires && expires->is_number())
        r.expiresIn = qint64(expires->get<double>());
    return r;
}

}  // namespace qel
