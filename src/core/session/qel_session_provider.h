#pragma once
// The one service session of the run, wired to the HTTP client, the
// connection state, the stored access token and the account holder.

#include "foundation/providers/provider_container.h"
#include "core/session/qel_session.h"

namespace qel {

// Keep-alive; needs the loaded preferences store.
extern const Provider<QelSession> qelSessionProvider;

}  // namespace qel
