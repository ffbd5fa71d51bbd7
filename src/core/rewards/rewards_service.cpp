#include "core/rewards/rewards_service.h"

#include "core/network/http_client_provider.h"

namespace qel {

namespace {

api::Json dataOf(const std::optional<api::Json>& data)
{
    return data.value_or(api::Json());
}

template <class T>
QCoro::Task<T> getRecord(std::shared_ptr<QelApi> api, QString path)
{
    co_return T::fromJson(dataOf(co_await api->call({.path = std::move(path)})));
}

QCoro::Task<QList<FeedbackItem>> getFeedback(std::shared_ptr<QelApi> api)
{
    co_return feedbackItemsFromJson(dataOf(co_await api->call({.path = QStringLiteral("/api/feedback_list")})));
}

template <class T>
Provider<AsyncHolder<T>> statusProvider(const char* name, std::function<QCoro::Task<T>(std::shared_ptr<QelApi>)> fetch)
{
    return Provider<AsyncHolder<T>>(
        QString::fromLatin1(name),
        [fetch](Ref& ref) {
            auto* holder = new AsyncHolder<T>();
            holder->load(fetch(ref.watch(httpClientProvider)->client()->api()));
            return holder;
        },
        {.autoDispose = true});
}

template <class T>
std::function<QCoro::Task<T>(std::shared_ptr<QelApi>)> recordAt(const char* path)
{
    return [path](std::shared_ptr<QelApi> api) { return getRecord<T>(std::move(api), QString::fromLatin1(path)); };
}

api::Json emptyBody()
{
    return api::Json::object();
}

// Built outside the coroutines: g++ 12 cannot keep braced JSON with text
// literals across a suspension point.
api::Json recordsQuery(int page)
{
    return api::Json{{"page", page}, {"page_size", rewards::kLotteryPageSize}};
}

api::Json feedbackBody(FeedbackType type, const QString& content)
{
    return api::Json{{"type", feedbackCode(type)}, {"content", content.toStdString()}, {"img_url", ""}};
}

}  // namespace

const Provider<AsyncHolder<CheckInStatus>> checkInStatusProvider =
    statusProvider<CheckInStatus>("checkInStatusProvider", recordAt<CheckInStatus>("/api/checkin_status"));
const Provider<AsyncHolder<FreeMemberStatus>> freeMemberStatusProvider = statusProvider<FreeMemberStatus>(
    "freeMemberStatusProvider", recordAt<FreeMemberStatus>("/api/free_member_claim_status"));
const Provider<AsyncHolder<LotteryInfo>> lotteryInfoProvider =
    statusProvider<LotteryInfo>("lotteryInfoProvider", recordAt<LotteryInfo>("/api/lottery_info"));
const Provider<AsyncHolder<QList<FeedbackItem>>> feedbackListProvider =
    statusProvider<QList<FeedbackItem>>("feedbackListProvider", getFeedback);

namespace rewards {

QCoro::Task<CheckInReward> checkIn(std::shared_ptr<QelApi> api)
{
    const auto data = co_await api->call({.path = QStringLiteral("/api/checkin_bonus"), .mutation = true});
    co_return CheckInReward::fromJson(api::object(api::member(dataOf(data), "reward")));
}

QCoro::Task<FreeMemberClaim> claimFreeMember(std::shared_ptr<QelApi> api)
{
    const auto data = co_await api->call(
        {.path = QStringLiteral("/api/free_member_claim"), .method = QStringLiteral("POST"), .body = emptyBody()});
    co_return FreeMemberClaim::fromJson(dataOf(data));
}

QCoro::Task<LotteryResult> claimLottery(std::shared_ptr<QelApi> api)
{
    const auto data = co_await api->call(
        {.path = QStringLiteral("/api/lottery_claim"), .method = QStringLiteral("POST"), .body = emptyBody()});
    co_return LotteryResult::fromJson(dataOf(data));
}

QCoro::Task<LotteryRecordPage> fetchLotteryRecords(std::shared_ptr<QelApi> api, int page)
{
    const auto data = co_await api->call({.path = QStringLiteral("/api/lottery_records"),
                                          .query = recordsQuery(page)});
    co_return LotteryRecordPage::fromJson(dataOf(data));
}

QCoro::Task<std::optional<api::Json>> submitFeedback(std::shared_ptr<QelApi> api, FeedbackType type, QString content)
{
    co_return co_await api->call({.path = QStringLiteral("/api/feedback_commit"),
                                  .method = QStringLiteral("POST"),
                                  .body = feedbackBody(type, content)});
}

}  // namespace rewards

}  // namespace qel
