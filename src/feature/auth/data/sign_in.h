#pragma once
// Signing in from start to end: the service calls, then storing the user id,
// then the access token, then handing the account to CurrentUserInfo. A
// sign-in whose credentials cannot be stored is undone and answered as a
// failure, so the client is never half signed in.

#include "feature/auth/data/login_response.h"
#include "foundation/providers/provider_container.h"
#include "core/api/response_failure.h"
#include "foundation/utils/result.h"

namespace qel {

Deferred<UserInfo, ResponseFailure> signInWithPassword(ProviderContainer& container, QString account, QString password);
Deferred<UserInfo, ResponseFailure> signInAsGuest(ProviderContainer& container);

// The guest entry of the sign-in screens: awaits the device id, signs in as
// a guest, and shows any failure in an error toast; true when signed in.
QCoro::Task<bool> guestLogin(ProviderContainer& container);

}  // namespace qel
