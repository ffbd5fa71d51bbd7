/*
 * Loads home-screen content through async holders that start fetching as soon as they are built.
 * The requests share quietGet, which swallows errors, and each fetcher then maps absent data to
 * its own empty value. The pending notice sends no request: it waits for the notice holder's
 * result and filters it against the seen mark in the preferences.
 */
#include "core/notices/notice_providers.h"

#include "core/network/http_client_provider.h"
#include "foundation/providers/holder_await.h"
#include "core/notices/home_notice_seen.h"
#include "foundation/preferences/preferences_provider.h"
#include "foundation/utils/clock.h"

namespace qel {

namespace {

// The data of a GET, or none on any failure.
QCoro::Task<std::optional<api::Json>> quietGet(std::shared_ptr<QelApi> api, QString path)
{
    // The API object is passed in by shared pointer, so it stays alive while the call is suspended
    // even if the client is replaced.
    try {
        ApiCall call{.path = std::move(path)};
        auto data = co_await api->call(std::move(call));
        co_return data;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<HomeNotice>> fetchNotice(std::shared_ptr<QelApi> api)
{
    const auto data = co_await quietGet(std::move(api), QStringLiteral("/api/home_notice"));
    if (!data)
        co_return std::nullopt;
    auto notice = HomeNotice::tryParse(*data);
    // The window is tested once, when the answer arrives; a notice that expires later stays in the
    // holder until it is rebuilt.
    if (!notice || !notice->isActive(Clock::instance().now()))
        co_return std::nullopt;
    co_return notice;
}

QCoro::Task<std::optional<HomeNotice>> pendingNotice(QPointer<HomeNoticeHolder> source,
                                                     QPointer<ProviderContainer> container)
{
    std::optional<HomeNotice> notice;
    try {
        // A failed wait is treated like having no notice.
        notice = co_await awaitHolderValue<std::optional<HomeNotice>>(source);
    } catch (...) {
        co_return std::nullopt;
    }
    // Without a container the seen mark cannot be read, so the notice is passed on unfiltered.
    if (!notice || !container)
        co_return notice;
    // Just equality with the one stored id hides a notice: with 7 marked, 7 is dropped while 6 and
    // 8 are still shown.
    if (HomeNoticeSeen::contains(loadedSharedPreferences(*container), notice->id))
        co_return std::nullopt;
    co_return notice;
}

QCoro::Task<qint64> fetchUnreadCount(std::shared_ptr<QelApi> api)
{
    const auto data = co_await quietGet(std::move(api), QStringLiteral("/api/bulletin_unread_count"));
    if (!data)
        co_return 0;
    co_return api::integer(api::member(api::object(*data), "unread_count"));
}

QCoro::Task<std::optional<FloatBall>> fetchFloatBall(std::shared_ptr<QelApi> api)
{
    const auto data = co_await quietGet(std::move(api), QStringLiteral("/api/float_ball"));
    if (!data)
        co_return std::nullopt;
    co_return FloatBall::tryParse(*data);
}

// Must be called while the provider is being built: the watch is what ties the holder to the
// current client, so a new client leads to a new fetch.
std::shared_ptr<QelApi> currentApi(Ref& ref)
{
    return ref.watch(httpClientProvider)->client()->api();
}

}  // namespace

const Provider<HomeNoticeHolder> homeNoticeProvider(
    QStringLiteral("homeNoticeProvider"),
    [](Ref& ref) {
        auto* holder = new HomeNoticeHolder();
        holder->load(fetchNotice(currentApi(ref)));
        return holder;
    },
    {.autoDispose = true});

const Provider<HomeNoticeHolder> pendingHomeNoticeProvider(
    QStringLiteral("pendingHomeNoticeProvider"),
    [](Ref& ref) {
        // Held weakly because the source can be released while the filter is still waiting for it.
        QPointer<HomeNoticeHolder> source(ref.watch(homeNoticeProvider));
        auto* holder = new HomeNoticeHolder();
        holder->load(pendingNotice(source, QPointer<ProviderContainer>(&ref.container())));
        return holder;
    },
    {.autoDispose = true});

const Provider<UnreadCountHolder> bulletinUnreadCountProvider(
    QStringLiteral("bulletinUnreadCountProvider"),
    [](Ref& ref) {
        auto* holder = new UnreadCountHolder();
        holder->load(fetchUnreadCount(currentApi(ref)));
        return holder;
    },
    {.autoDispose = true});

const Provider<FloatBallHolder> floatBallProvider(
    QStringLiteral("floatBallProvider"),
    [](Ref& ref) {
        auto* holder = new FloatBallHolder();
        holder->load(fetchFloatBall(currentApi(ref)));
        return holder;
    },
    {.autoDispose = true});

// No autoDispose here, so the flag survives when the screen stops watching it.
const Provider<ValueHolder<bool>> floatBallDismissedProvider(QStringLiteral("floatBallDismissedProvider"),
                                                              [](Ref&) { return new ValueHolder<bool>(false); });

}  // namespace qel
