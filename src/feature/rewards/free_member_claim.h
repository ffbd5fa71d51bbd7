#pragma once
// Claiming the free membership and refreshing the account after a reward.
// Neither ever fails: the claim gives the text to show, the refresh
// swallows its errors.

#include "foundation/providers/provider_container.h"

#include <QCoro/QCoroTask>

namespace qel {

// Reloads the account through the session; membership states on screen follow.
QCoro::Task<void> refreshAccountQuietly(QPointer<ProviderContainer> container);

// POST "/api/free_member_claim": "Claimed 3 days of membership" (after the
// account refresh), "Already claimed" (not claimed, or claimed before), the
// service's message, or "Request failed. Please try again.".
QCoro::Task<QString> claimFreeMemberMessage(QPointer<ProviderContainer> container);

}  // namespace qel
