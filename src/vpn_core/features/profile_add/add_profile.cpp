/*
 * Adds one profile at a time and publishes the progress as holder state. add() guards against a
 * second run, sets loading, and turns whatever run() returns or throws into a result and a final
 * state. run() waits for the profile store and the active profile, decides whether the new one
 * becomes active, then sends a link to SubscriptionRepository and other text to the profile
 * repository. The holder may be released during a wait, so both keep a QPointer to it and check
 * that before touching members again.
 */
#include "vpn_core/features/profile_add/add_profile.h"

#include "foundation/preferences/general_preferences.h"
#include "vpn_core/features/connection/engine_profile_store.h"
#include "vpn_core/features/profile_add/subscription_repository.h"
#include "vpn_core/utils/links/link_parsers.h"

namespace qel {

namespace {
constexpr qint64 kReleaseDelayMs = 60'000;
}  // namespace

AddProfile::AddProfile(ProviderContainer& container, CoreHttpClient& http)
    : m_container(&container), m_http(&http), m_log(Logger::named(QStringLiteral("AddProfile")))
{
}

AddProfile::~AddProfile()
{
    m_log.debug(QStringLiteral("disposing"));
    // Set once a link has been added through this holder; text input alone leaves it null.
    if (m_cancelToken)
        m_cancelToken->cancel();
}

void AddProfile::setState(State state)
{
    m_state = std::move(state);
    emit changed();
}

Deferred<bool, ProfileFailure> AddProfile::add(QString input, QString name)
{
    // Refused before m_failure and the state are touched, so the running add keeps them.
    if (m_state.isLoading())
        co_return std::unexpected(ProfileFailure::unexpected(QStringLiteral("another profile is being added")));
    QPointer<AddProfile> self(this);
    m_failure.reset();
    setState(State::loading());
    std::optional<Result<bool, ProfileFailure>> outcome;
    try {
        outcome = co_await run(input, name);
    } catch (...) {
        const ErrorInfo e = currentErrorInfo();
        outcome = std::unexpected(ProfileFailure::unexpected(e.error, e.stackTrace));
    }
    // The holder was deleted during the wait: hand back the result and leave its members alone.
    if (!self)
        co_return *outcome;
    if (*outcome) {
        setState(State::data(Unit{}));
    } else {
        // Stored before setState(), whose changed() signal may lead a listener straight to
        // failure().
        m_failure = outcome->error();
        setState(State::error(ErrorInfo{outcome->error().toString(), outcome->error().stackTrace().value_or(QString())}));
    }
    co_return *outcome;
}

Deferred<bool, ProfileFailure> AddProfile::run(QString input, QString name)
{
    QPointer<AddProfile> self(this);
    QPointer<ProviderContainer> container = m_container;
    if (!container)
        throw QelError(QStringLiteral("container gone"));
    const auto store = co_await awaitProfileStore(*container);
    const auto active = co_await awaitActiveProfile(*container);
    if (!self || !container)
        throw QelError(QStringLiteral("add profile released"));
    // With no active profile the preference is not read and the new one becomes active; with one,
    // the preference decides.
    const bool markAsActive = !active || container->read(Preferences::markNewProfileActive)->state();

    Result<Unit, ProfileFailure> result = Unit{};
    if (const auto link = LinkParser::parse(input)) {
        m_log.debug(QStringLiteral("adding profile, url: [%1]").arg(link->url));
        // A fresh token for each link, kept in a member so the destructor can reach it during the
        // download.
        m_cancelToken = std::make_shared<CancelToken>();
        if (!m_http)
            throw QelError(QStringLiteral("no HTTP client for downloads"));
        // Lives in this coroutine's frame, so it stays valid through the co_await below.
        SubscriptionRepository subscriptions(*store->dataSource, *store->repository, store->repository->paths(),
                                             *m_http);
        result = co_await subscriptions.addByUrl(link->url, m_cancelToken, markAsActive);
    } else {
        const ContentResult content = LinkParser::protocol(input);
        m_log.debug(QStringLiteral("adding profile, content"));
        const auto existing = co_await store->repository->getByName(content.name);
        if (content.name == u"Corvane WARP" && existing)
            store->repository->deleteById(existing->id());  // not awaited; its outcome is not ours
        result = co_await store->repository->addByContent(content.content, name, markAsActive);
    }
    if (!result) {
        // m_log is a member, so it is out of reach once the holder is gone.
        if (self)
            m_log.warning(QStringLiteral("failed to add profile"), result.error().toString());
        co_return std::unexpected(result.error());
    }
    if (self)
        m_log.info(QStringLiteral("successfully added profile, mark as active? [%1]")
                       .arg(markAsActive ? QStringLiteral("true") : QStringLiteral("false")));
    co_return markAsActive;
}

const Provider<ValueHolder<QPointer<CoreHttpClient>>> subscriptionHttpClientProvider(
    QStringLiteral("subscriptionHttpClientProvider"), [](Ref&) {
        // The engine layer's client: downloads through the core's local
        // proxy when it listens, directly otherwise.
        static CoreHttpClient* client = new CoreHttpClient(QStringLiteral("QEL"));
        return new ValueHolder<QPointer<CoreHttpClient>>(client);
    });

const Provider<AddProfile> addProfileProvider(
    QStringLiteral("addProfileProvider"),
    [](Ref& ref) {
        ref.disposeDelay(kReleaseDelayMs);
        auto http = ref.watch(subscriptionHttpClientProvider)->value();
        if (!http)
            throw QelError(QStringLiteral("no HTTP client for downloads"));
        return new AddProfile(ref.container(), *http);
    },
    ProviderOptions{.autoDispose = true});

}  // namespace qel

#include "moc_add_profile.cpp"
