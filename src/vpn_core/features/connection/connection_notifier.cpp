/*
 * Keeps the current connection status as an observable state and turns user toggles and profile
 * changes into connect, reconnect and disconnect calls. Status events of the repository and
 * failures of its calls both end in setState(), which emits changed(). The connection steps are
 * coroutines that may resume after the object is gone, so they hold a guarded pointer to it and
 * test it before touching members again. The startedByUser preference is written along the way,
 * and a failed start clears it.
 */
#include "vpn_core/features/connection/connection_notifier.h"

#include "foundation/preferences/general_preferences.h"
#include "vpn_core/features/connection/engine_profile_store.h"

namespace qel {

ConnectionNotifier::ConnectionNotifier(ProviderContainer& container, ConnectionRepository& repository,
                                       HapticService& haptics)
    : m_container(&container), m_repository(&repository), m_haptics(&haptics),
      m_log(Logger::named(QStringLiteral("ConnectionNotifier")))
{
    m_profiles = container.listen(
        engineActiveProfileProvider,
        [this](AsyncHolder<std::optional<ProfileEntity>>* holder) {
            const auto& s = holder->state();
            // Loading and error both count as having no active profile.
            onActiveProfile(s.kind() == AsyncValue<std::optional<ProfileEntity>>::Kind::Data ? s.value()
                                                                                              : std::nullopt);
        },
        true);
    m_statuses = repository.watchConnectionStatus().listen(
        [this](const ConnectionStatus& status) {
            // A disconnect that carries a failure clears the flag; a plain one leaves it as it is.
            if (status.isDisconnected() && status.connectionFailure())
                writeStartedByUser(false);
            m_log.info(QStringLiteral("connection status: ") + status.format());
            // A status from the repository replaces the outcome of an earlier call, so the failure
            // kept from that call goes too.
            m_failure.reset();
            setState(State::data(status));
        },
        [this](const ErrorInfo& error) {
            m_failure.reset();
            setState(State::error(error));
        });
}

void ConnectionNotifier::setState(State next)
{
    // Taken before m_state is overwritten, since the haptic below depends on the old state.
    const bool wasConnectedData = m_state.kind() == State::Kind::Data && m_state.value().isConnected();
    const bool wasData = m_state.kind() == State::Kind::Data;
    m_state = std::move(next);
    emit changed();
    // Only a step from another known status to connected is felt: connecting to connected fires,
    // while connected to connected, or loading or error to connected, does not.
    if (wasData && !wasConnectedData && m_state.kind() == State::Kind::Data && m_state.value().isConnected() &&
        m_haptics)
        m_haptics->heavyImpact();
}

void ConnectionNotifier::setFailure(const ConnectionFailure& failure)
{
    // The state carries only the failure's text form; the typed failure is kept beside it in
    // m_failure.
    setState(State::error(ErrorInfo{failure.toString(), captureStackTrace()}));
    m_failure = failure;
}

void ConnectionNotifier::onActiveProfile(const std::optional<ProfileEntity>& next)
{
    // Two levels of optional: the outer one is empty until the first report, the inner one when
    // there was no active profile. In both cases there is nothing to switch away from, so the new
    // value is only recorded.
    const auto previous = std::exchange(m_activeProfile, next);
    if (!previous || !*previous)
        return;
    // Compared by id, so an edit of the same profile does not reconnect.
    if (!next || next->id() != (*previous)->id())
        reconnect(next);
}

bool ConnectionNotifier::disableMemoryLimit()
{
    return m_container ? m_container->read(Preferences::disableMemoryLimit)->state() : true;
}

QCoro::Task<void> ConnectionNotifier::writeStartedByUser(bool value)
{
    if (m_container)
        co_await m_container->read(Preferences::startedByUser)->update(value);
}

Deferred<Unit, ConnectionFailure> ConnectionNotifier::toggleConnection()
{
    // Each co_await may return after the notifier was destroyed; once self is null, no member may
    // be touched.
    QPointer<ConnectionNotifier> self(this);
    switch (m_state.kind()) {
    case State::Kind::Loading:
        co_return Unit{};
    case State::Kind::Error:
        co_await m_haptics->lightImpact();
        if (!self)
            co_return Unit{};
        co_return co_await connectStep();
    case State::Kind::Data:
        break;
    }
    switch (m_state.value().kind()) {
    case ConnectionStatus::Kind::disconnected:
        co_await m_haptics->lightImpact();
        if (!self)
            co_return Unit{};
        co_await writeStartedByUser(true);
        if (!self)
            co_return Unit{};
        co_return co_await connectStep();
    case ConnectionStatus::Kind::connected:
        co_await m_haptics->mediumImpact();
        if (!self)
            co_return Unit{};
        // Cleared before the disconnect starts, so the flag is written even if disconnecting then
        // fails.
        co_await writeStartedByUser(false);
        if (!self)
            co_return Unit{};
        // A failed disconnect is not returned here: disconnectStep() puts it into the state, and
        // the toggle itself still reports success.
        co_await disconnectStep();
        co_return Unit{};
    case ConnectionStatus::Kind::connecting:
    case ConnectionStatus::Kind::disconnecting:
        m_log.warning(QStringLiteral("switching status, debounce"));
        co_return Unit{};
    }
    co_return Unit{};
}

Deferred<Unit, ConnectionFailure> ConnectionNotifier::connectStep()
{
    QPointer<ConnectionNotifier> self(this);
    std::optional<ProfileEntity> profile;
    // co_await is not allowed inside a catch block, so the error is carried out of it and handled
    // below.
    std::optional<ErrorInfo> storeError;
    try {
        profile = co_await awaitActiveProfile(*m_container);
    } catch (...) {
        storeError = currentErrorInfo();
    }
    if (storeError) {
        // Without a readable store nothing can start: reported like a
        // failed start, so the caller learns the tunnel is not coming up.
        const auto failure = ConnectionFailure::unexpected(storeError->error, storeError->stackTrace);
        if (!self)
            co_return std::unexpected(failure);
        m_log.warning(QStringLiteral("native connection did not become ready"), storeError->error,
                      storeError->stackTrace);
        co_await writeStartedByUser(false);
        if (self)
            self->setFailure(failure);
        co_return std::unexpected(failure);
    }
    if (!self || !m_repository)
        co_return Unit{};
    // Having no profile is not a failure: the state stays as it is and the caller gets success.
    if (!profile) {
        m_log.info(QStringLiteral("no active profile, not connecting"));
        co_return Unit{};
    }
    const auto result = co_await m_repository->connect(profile->id(), disableMemoryLimit());
    // With the notifier gone the result is still handed to the caller, but no state is written.
    if (result || !self)
        co_return result;
    m_log.warning(QStringLiteral("native connection did not become ready"), result.error().toString());
    co_await writeStartedByUser(false);
    if (self)
        self->setFailure(result.error());
    co_return result;
}

QCoro::Task<void> ConnectionNotifier::disconnectStep()
{
    QPointer<ConnectionNotifier> self(this);
    if (!m_repository)
        co_return;
    const auto result = co_await m_repository->disconnect();
    if (result || !self)
        co_return;
    m_log.warning(QStringLiteral("error disconnecting"), result.error().toString());
    setFailure(result.error());
}

QCoro::Task<void> ConnectionNotifier::abortConnection()
{
    if (m_state.kind() != State::Kind::Data)
        co_return;
    // A connection that is still coming up is aborted too; the other two statuses need nothing.
    const auto kind = m_state.value().kind();
    if (kind != ConnectionStatus::Kind::connected && kind != ConnectionStatus::Kind::connecting)
        co_return;
    m_log.debug(QStringLiteral("aborting connection"));
    co_await disconnectStep();
}

// The profile comes by value because the coroutine keeps it across its waits, when a caller's
// reference may be gone.
QCoro::Task<void> ConnectionNotifier::reconnect(std::optional<ProfileEntity> profile)
{
    QPointer<ConnectionNotifier> self(this);
    // Only an established connection is moved to another profile; a later connect reads the active
    // profile afresh.
    if (m_state.kind() != State::Kind::Data || !m_state.value().isConnected())
        co_return;
    if (!profile) {
        m_log.info(QStringLiteral("no active profile, disconnecting"));
        co_await disconnectStep();
        co_return;
    }
    m_log.info(QStringLiteral("active profile changed, reconnecting"));
    co_await writeStartedByUser(true);
    if (!self || !m_repository)
        co_return;
    const auto result = co_await m_repository->reconnect(profile->id(), disableMemoryLimit());
    if (result || !self)
        co_return;
    m_log.warning(QStringLiteral("error reconnecting"), result.error().toString());
    setFailure(result.error());
}

const Provider<ConnectionNotifier> connectionNotifierProvider(
    QStringLiteral("connectionNotifierProvider"), [](Ref& ref) {
        return new ConnectionNotifier(ref.container(), *ref.watch(connectionRepositoryProvider),
                                      *ref.watch(hapticServiceProvider));
    });

const Provider<ValueHolder<bool>> serviceRunningProvider(QStringLiteral("serviceRunningProvider"), [](Ref& ref) {
    auto* holder = new ValueHolder<bool>(false);
    ref.listen(
        connectionNotifierProvider,
        [holder](ConnectionNotifier* n) {
            const auto& s = n->state();
            // Connecting, disconnecting, loading and error all count as not running.
            holder->set(s.kind() == ConnectionNotifier::State::Kind::Data && s.value().isConnected());
        },
        true);
    return holder;
});

}  // namespace qel

#include "moc_connection_notifier.cpp"
