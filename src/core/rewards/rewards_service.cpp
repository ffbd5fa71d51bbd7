/*
 * Sends the rewards and feedback requests and hands their answers to the record readers. Status
 * requests run inside providers, which start loading as soon as their holder is made; actions are
 * coroutines that a caller awaits with its own api. Both build an ApiCall, await it and pass the
 * data through dataOf to a fromJson reader.
 */
#include "core/rewards/rewards_service.h"

#include "core/network/http_client_provider.h"

namespace qel {

namespace {

api::Json dataOf(const std::optional<api::Json>& data)
{
    // An answer without data becomes a null JSON value, which the lenient readers turn into a
    // record of defaults.
    return data.value_or(api::Json());
}

// The api pointer and the path are taken by value: the coroutine's frame then owns them while it
// is suspended, whatever the caller does with its own.
template <class T>
QCoro::Task<T> getRecord(std::shared_ptr<QelApi> api, QString path)
{
    ApiCall call{.path = std::move(path)};
    const auto data = co_await api->call(std::move(call));
    co_return T::fromJson(dataOf(data));
}

QCoro::Task<QList<FeedbackItem>> getFeedback(std::shared_ptr<QelApi> api)
{
    ApiCall call{.path = QStringLiteral("/api/feedback_list")};
    const auto data = co_await api->call(std::move(call));
    co_return feedbackItemsFromJson(dataOf(data));
}

template <class T>
Provider<AsyncHolder<T>> statusProvider(const char* name, std::function<QCoro::Task<T>(std::shared_ptr<QelApi>)> fetch)
{
    return Provider<AsyncHolder<T>>(
        QString::fromLatin1(name),
        [fetch](Ref& ref) {
            auto* holder = new AsyncHolder<T>();
            // Watching the client ties the holder to it, so a new client leads to a new load. The
            // holder is returned without waiting for the answer.
            holder->load(fetch(ref.watch(httpClientProvider)->client()->api()));
            return holder;
        },
        {.autoDispose = true});
}

template <class T>
std::function<QCoro::Task<T>(std::shared_ptr<QelApi>)> recordAt(const char* path)
{
    // Only the pointer is captured, so the path must outlive the provider; the string literals
    // passed below do.
    return [path](std::shared_ptr<QelApi> api) { return getRecord<T>(std::move(api), QString::fromLatin1(path)); };
}

api::Json emptyBody()
{
    return api::Json::object();
}

ApiCall post(QString path, api::Json body)
{
    return ApiCall{.path = std::move(path), .method = QStringLiteral("POST"), .body = std::move(body)};
}

// Requests and bodies are built outside the coroutines and held in named
// locals there: g++ 12 mishandles braced temporaries that live across a
// suspension point.
api::Json recordsQuery(int page)
{
    return api::Json{{"page", page}, {"page_size", rewards::kLotteryPageSize}};
}

api::Json feedbackBody(FeedbackType type, const QString& content)
{
    // Each inner pair starts with a string, so the braces build an object, not an array. A payment
    // report carries type 2.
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
    ApiCall call{.path = QStringLiteral("/api/checkin_bonus"), .mutation = true};
    const auto data = co_await api->call(std::move(call));
    // The reward sits one level down in the answer. Keep this in one expression: api::member gives
    // a pointer, and the JSON returned by dataOf lives only until the statement ends. A missing
    // reward reads as an empty level and 0 minutes.
    co_return CheckInReward::fromJson(api::object(api::member(dataOf(data), "reward")));
}

QCoro::Task<FreeMemberClaim> claimFreeMember(std::shared_ptr<QelApi> api)
{
    ApiCall call = post(QStringLiteral("/api/free_member_claim"), emptyBody());
    const auto data = co_await api->call(std::move(call));
    co_return FreeMemberClaim::fromJson(dataOf(data));
}

QCoro::Task<LotteryResult> claimLottery(std::shared_ptr<QelApi> api)
{
    ApiCall call = post(QStringLiteral("/api/lottery_claim"), emptyBody());
    const auto data = co_await api->call(std::move(call));
    co_return LotteryResult::fromJson(dataOf(data));
}

QCoro::Task<LotteryRecordPage> fetchLotteryRecords(std::shared_ptr<QelApi> api, int page)
{
    ApiCall call{.path = QStringLiteral("/api/lottery_records"), .query = recordsQuery(page)};
    const auto data = co_await api->call(std::move(call));
    co_return LotteryRecordPage::fromJson(dataOf(data));
}

QCoro::Task<std::optional<api::Json>> submitFeedback(std::shared_ptr<QelApi> api, FeedbackType type, QString content)
{
    ApiCall call = post(QStringLiteral("/api/feedback_commit"), feedbackBody(type, content));
    auto data = co_await api->call(std::move(call));
    // The answer goes back unread, so the caller can still tell no data from empty data.
    co_return data;
}

}  // namespace rewards

}  // namespace qel
