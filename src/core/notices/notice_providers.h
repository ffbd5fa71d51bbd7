#pragma once
// Home-screen content fetched in the background. Every failure becomes the
// empty default (none or 0) so a broken answer never shows an error. The
// fetched holders follow the current HTTP client and are released when no
// screen watches them.

#include "core/notices/float_ball.h"
#include "core/notices/home_notice.h"
#include "foundation/providers/provider_container.h"

namespace qel {

using HomeNoticeHolder = AsyncHolder<std::optional<HomeNotice>>;
using FloatBallHolder = AsyncHolder<std::optional<FloatBall>>;
using UnreadCountHolder = AsyncHolder<qint64>;

// GET "/api/home_notice": the notice when it is active now.
extern const Provider<HomeNoticeHolder> homeNoticeProvider;
// The active notice unless its id is the one marked seen (a store that has
// not loaded yet counts nothing as seen).
extern const Provider<HomeNoticeHolder> pendingHomeNoticeProvider;
// GET "/api/bulletin_unread_count".
extern const Provider<UnreadCountHolder> bulletinUnreadCountProvider;
// GET "/api/float_ball".
extern const Provider<FloatBallHolder> floatBallProvider;
// Set when the user closes the ball; lasts for the run.
extern const Provider<ValueHolder<bool>> floatBallDismissedProvider;

}  // namespace qel
