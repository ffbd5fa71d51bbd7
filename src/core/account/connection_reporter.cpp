/*
 * Turns changes of the connection state into start and stop reports to the service, run one at a
 * time from a queue. The listener set up in the constructor queues the steps, drain runs them in
 * order, and start and stop pause in waitForService between tries. m_connectId and m_owner carry
 * the open record from start to stop, and their copy in the preferences store lets a later run
 * close it. The reporter can be deleted during a wait, so the coroutines test a QPointer to it
 * before they touch its members again.
 */
#include "core/account/connection_reporter.h"

#include "core/account/device_facts.h"
#include "core/api/qel_api_exception.h"
#include "core/network/http_client_provider.h"
#include "foundation/logger/logger.h"
#include "foundation/preferences/api_config.h"
#include "foundation/preferences/preferences_provider.h"
#include "foundation/utils/clock.h"
#include "vpn_core/features/connection/connection_notifier.h"

#include <QCoro/QCoroSignal>
#include <QDeadlineTimer>

namespace qel {

namespace {

// Only the fingerprint of a token is ever kept; none for no token.
QString fingerprint(const std::optional<QString>& token)
{
    return token && !token->isEmpty() ? QelApi::tokenFingerprint(*token) : QString();
}

// The service did not take the report: no answer at all, or a failure of
// its own (5xx). Any other answer is final; sending the report again would
// change nothing.
bool serviceUnreachable(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const QelApiException& e) {
        // Statuses arrive negated: a 503 reads as -503 and is sent again, while a -401 is final.
        // -1 is the case of no answer.
        return e.code() == -1 || (e.code() <= -500 && e.code() >= -599);
    } catch (...) {
        return false;
    }
}

// A report the service did not take is sent again soon, then less often
// while the service stays away.
constexpr qint64 kFirstRetryMs = 2'000;
constexpr qint64 kLongestRetryMs = 60'000;

qint64 retryDelayMs(int attempt)
{
    // Doubles from 2 s: attempts 0 to 4 wait 2, 4, 8, 16 and 32 s. Attempt 5 would give 64 s and
    // is cut to 60, as are all later ones. The limit on the shift keeps a long outage from
    // overflowing it.
    return std::min(kFirstRetryMs << std::min(attempt, 5), kLongestRetryMs);
}

}  // namespace

const Provider<ValueHolder<std::optional<qint64>>> pendingNodeReportProvider(
    QStringLiteral("pendingNodeReportProvider"), [](Ref&) { return new ValueHolder<std::optional<qint64>>(); });

QString ConnectionReporter::connectIdKey() { return ApiConfig::key(QStringLiteral("native.connect_id")); }
QString ConnectionReporter::ownerKey() { return ApiConfig::key(QStringLiteral("native.connect_owner")); }

ConnectionReporter::ConnectionReporter(ProviderContainer& container) : m_container(&container)
{
    const PreferencesStorePtr store = loadedSharedPreferences(container);
    if (!store)
        throw QelError(QStringLiteral("connection reporting needs the loaded preferences"));
    // Read before the listener is attached, because a disconnected state queues a stop, and stop
    // works from these two values.
    try {
        m_connectId = store->getString(connectIdKey());
        m_owner = store->getString(ownerKey());
    } catch (...) {
        // A value of another kind reads as no record.
    }
    m_status = container.listen(
        connectionNotifierProvider,
        [this](ConnectionNotifier* notifier) {
            const auto& state = notifier->state();
            // Loading, or a failed switch: nothing runs that a report waits for.
            m_down = state.kind() != ConnectionNotifier::State::Kind::Data || state.value().isDisconnected();
            if (state.kind() != ConnectionNotifier::State::Kind::Data)
                return;
            const ConnectionStatus status = state.value();
            const bool connected = status.isConnected();
            // Only the change to connected counts, so a repeated connected state opens no second
            // record. Loading and failure return above without touching m_wasConnected, so
            // connected, loading, connected is no new start either.
            const bool became = connected && !m_wasConnected;
            m_wasConnected = connected;
            if (!m_container)
                return;
            auto* pending = m_container->read(pendingNodeReportProvider);
            if (became) {
                const std::optional<qint64> node = pending->value();
                if (!node)
                    return;
                // Taken out of the holder at once, so one id opens one record. A connection that
                // comes up with no id waiting is not reported.
                pending->set(std::nullopt);
                const std::shared_ptr<QelApi> api = currentApi();
                // Copied now, because the step may run much later, behind one that waits for the
                // service, and the record belongs to the login that connected.
                const std::optional<QString> token = api->token;
                const qint64 id = *node;
                append([this, api, id, token] { return start(api, id, token); });
            } else if (status.isDisconnected()) {
                // An id left by a start that never came up must not be reported for a later
                // connection. The stop is queued even when no record is open; it then sends
                // nothing.
                pending->set(std::nullopt);
                const std::shared_ptr<QelApi> api = currentApi();
                append([this, api] { return stop(api); });
            }
        },
        true);
}

// Uses m_container unchecked: the listener tests it first, and a retry gets here only after
// waitForService has tested it.
std::shared_ptr<QelApi> ConnectionReporter::currentApi() const
{
    return m_container->read(httpClientProvider)->client()->api();
}

void ConnectionReporter::append(Step step)
{
    // While a drain is running its loop picks the new step up, so a second one is not started and
    // the steps cannot overlap.
    m_steps.push_back(std::move(step));
    if (!m_running)
        drain();
}

QCoro::Task<void> ConnectionReporter::drain()
{
    QPointer<ConnectionReporter> self(this);
    m_running = true;
    while (self && !self->m_steps.empty()) {
        // Moved into this coroutine's frame, so the step outlives both its place in the queue and
        // the reporter. m_running stays true meanwhile, which keeps idle() false although the
        // queue may already be empty.
        Step step = std::move(self->m_steps.front());
        self->m_steps.pop_front();
        try {
            co_await step();
        } catch (...) {
            // A step's trouble never blocks the next one.
        }
    }
    if (!self)
        co_return;
    // Cleared before the signal, so that a finished() woken by it sees the reporter idle.
    self->m_running = false;
    emit self->settled();
}

QCoro::Task<bool> ConnectionReporter::finished(int ms)
{
    QPointer<ConnectionReporter> self(this);
    const QDeadlineTimer deadline(ms);
    // With the tunnel still up, an idle queue is not enough: the stop report is yet to come, and
    // its end or its pause emits settled. A pause for the service ends the wait early, and the
    // answer is then false because the step is still running.
    while (self && !(self->m_down && (self->idle() || self->m_awaitingService)) && !deadline.hasExpired())
        co_await qCoro(self.data(), &ConnectionReporter::settled, std::chrono::milliseconds(deadline.remainingTime()));
    co_return self && self->m_down && self->idle();
}

QCoro::Task<bool> ConnectionReporter::waitForService(int attempt)
{
    QPointer<ConnectionReporter> self(this);
    const qint64 delay = retryDelayMs(attempt);
    Logger::named(QStringLiteral("ConnectionReporter"))
        .info(QStringLiteral("the service did not take a connection report; sending it again in %1 s").arg(delay / 1000));
    // Set before the signal, so that a finished() woken by it can return instead of sitting
    // through the pause.
    m_awaitingService = true;
    emit settled();
    co_await Clock::instance().sleep(delay);
    if (!self || !self->m_container)
        co_return false;
    self->m_awaitingService = false;
    co_return true;
}

QCoro::Task<void> ConnectionReporter::start(std::shared_ptr<QelApi> api, qint64 nodeId, std::optional<QString> token)
{
    QPointer<ConnectionReporter> self(this);
    const QString owner = fingerprint(token);
    QString type = QStringLiteral("unknown");
    if (m_container) {
        const auto facts = m_container->read(deviceFactsProvider)->value();
        // Failing to learn the network kind does not hold the report back; it goes out as
        // "unknown".
        try {
            type = networkTypeOf(co_await facts->connectivity());
        } catch (...) {
        }
    }
    api::Json body = api::Json::object();
    body["id"] = nodeId;
    body["network_type"] = type.toStdString();
    std::optional<api::Json> data;
    for (int attempt = 0;; ++attempt) {
        // The failure is carried out of the handler because co_await is not allowed inside a catch
        // block, and the retry has to wait.
        std::exception_ptr failure;
        try {
            ApiCall call{.path = QStringLiteral("/api/start_connect"), .method = QStringLiteral("POST"), .body = body};
            data = co_await api->call(std::move(call));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure)
            break;
        if (!serviceUnreachable(failure) || !self || !co_await self->waitForService(attempt))
            co_return;
        // Sent again on the client of now (the service may be back under
        // another address), and only for the login that connected.
        api = self->currentApi();
        if (fingerprint(api->token) != owner)
            co_return;
    }
    if (!self || !self->m_container)
        co_return;
    try {
        const QString id = api::string(api::member(api::object(data ? &*data : nullptr), "connect_id"));
        // An empty id is kept as well: stop sends nothing for it and then clears it.
        self->m_connectId = id;
        if (id.isEmpty())
            co_return;
        const PreferencesStorePtr store = loadedSharedPreferences(*self->m_container);
        const QString idKey = connectIdKey();
        const QString ownerName = ownerKey();
        co_await store->setString(idKey, id);
        // The login's fingerprint is stored beside the id, so a later run can tell whether the
        // record is its own to close.
        co_await store->setString(ownerName, owner);
        if (self)
            self->m_owner = owner;
    } catch (...) {
        // Swallowed: what was set before the failure stays.
    }
}

// The record stays, in memory and stored, until the service has answered
// its stop report: one the service did not take is sent again, and one
// still unsent when the application ends is sent at the next start.
QCoro::Task<void> ConnectionReporter::stop(std::shared_ptr<QelApi> api)
{
    QPointer<ConnectionReporter> self(this);
    const std::optional<QString> id = m_connectId;
    const std::optional<QString> owner = m_owner;
    // Tested again before each try, since the login may change during the pause. If login A opened
    // the record and the client now holds B's token, no request goes out and the record is simply
    // dropped below.
    for (int attempt = 0; id && !id->isEmpty() && owner && *owner == fingerprint(api->token); ++attempt) {
        std::exception_ptr failure;
        try {
            api::Json body = api::Json::object();
            body["connect_id"] = id->toStdString();
            ApiCall call{.path = QStringLiteral("/api/stop_connect"), .method = QStringLiteral("POST"), .body = body};
            co_await api->call(std::move(call));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure || !serviceUnreachable(failure) || !self)
            break;
        // Returns past the clearing below, which leaves the stored record in place for the next
        // run.
        if (!co_await self->waitForService(attempt))
            co_return;
        api = self->currentApi();
    }
    if (!self)
        co_return;
    // Memory is cleared before the awaited removals, as the reporter may be gone after them.
    m_connectId.reset();
    m_owner.reset();
    try {
        if (const PreferencesStorePtr store = m_container ? loadedSharedPreferences(*m_container) : nullptr) {
            const QString idKey = connectIdKey();
            const QString ownerName = ownerKey();
            co_await store->remove(idKey);
            co_await store->remove(ownerName);
        }
    } catch (...) {
    }
}

const Provider<ConnectionReporter> connectionReportingProvider(
    QStringLiteral("connectionReportingProvider"), [](Ref& ref) { return new ConnectionReporter(ref.container()); });

}  // namespace qel

#include "moc_connection_reporter.cpp"
