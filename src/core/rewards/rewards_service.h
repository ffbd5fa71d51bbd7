#pragma once
// The rewards and feedback requests. Status holders follow the current HTTP
// client, are released when unused and keep a failed request as their error;
// the actions take the service client to use and pass every error on.

#include "core/api/qel_api.h"
#include "foundation/providers/provider_container.h"
#include "core/rewards/reward_records.h"

namespace qel {

extern const Provider<AsyncHolder<CheckInStatus>> checkInStatusProvider;
extern const Provider<AsyncHolder<FreeMemberStatus>> freeMemberStatusProvider;
extern const Provider<AsyncHolder<LotteryInfo>> lotteryInfoProvider;
extern const Provider<AsyncHolder<QList<FeedbackItem>>> feedbackListProvider;

namespace rewards {

// The service's code for a free membership that was claimed before.
inline constexpr int kFreeMemberAlreadyClaimed = 40064;
inline constexpr int kLotteryPageSize = 20;

QCoro::Task<CheckInReward> checkIn(std::shared_ptr<QelApi> api);
QCoro::Task<FreeMemberClaim> claimFreeMember(std::shared_ptr<QelApi> api);
QCoro::Task<LotteryResult> claimLottery(std::shared_ptr<QelApi> api);
// Pages count from 1.
QCoro::Task<LotteryRecordPage> fetchLotteryRecords(std::shared_ptr<QelApi> api, int page);
// Sent without an image ("img_url" "").
QCoro::Task<std::optional<api::Json>> submitFeedback(std::shared_ptr<QelApi> api, FeedbackType type, QString content);

}  // namespace rewards

}  // namespace qel
