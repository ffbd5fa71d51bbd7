#pragma once
// Turns the service's account object (memberships as a list of group
// entries) into the flat user-information JSON the account record reads, and
// runs the two-request sign-in (credentials, then account).

#include "core/api/qel_api.h"

namespace qel {

class AccountMapper {
public:
    // "uid" when present and not null, else "user_id"; "" when neither.
    static QString userId(const api::Json& account);
    // The flat record; anything that is not an object maps as an empty account.
    static api::Json userInfoJson(const api::Json& account);
    // {"tk": token, "info": userInfoJson(account)}. A body makes it a POST.
    // Throws QelApiException; after a failure the client's in-memory token
    // is what it was before (unless someone replaced it meanwhile).
    static QCoro::Task<api::Json> login(std::shared_ptr<QelApi> api, QString path,
                                        std::optional<api::Json> body = std::nullopt);
};

}  // namespace qel
