#include "core/account/connection_reporter.h"

#include "core/account/device_facts.h"
#include "core/network/http_client_provider.h"
#include "foundation/preferences/api_config.h"
#include "foundation/preferences/preferences_provider.h"
#include "vpn_core/features/connection/connection_notifier.h"

#include <QCoro/QCoroSignal>

namespace qel {

namespace {

// Only the fingerprint of a token is ever kept; none for no token.
QString fingerprint(const std::optional<QString>& token)
{
    return token && !token->isEmpty() ? QelApi::tokenFingerprint(*token) : QString();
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
            if (state.kind() != ConnectionNotifier::State::Kind::Data)
                return;
            const ConnectionStatus status = state.value();
            const bool connected = status.isConnected();
            const bool became = connected && !m_wasConnected;
            m_wasConnected = connected;
            if (!m_container)
                return;
            auto* pending = m_container->read(pendingNodeReportProvider);
            if (became) {
                const std::optional<qint64> node = pending->value();
                if (!node)
                    return;
                pending->set(std::nullopt);
                const std::shared_ptr<QelApi> api = currentApi();
                const std::optional<QString> token = api->token;
                const qint64 id = *node;
                append([this, api, id, token] { return start(api, id, token); });
            } else if (status.isDisconnected()) {
                pending->set(std::nullopt);
                const std::shared_ptr<QelApi> api = currentApi();
                append([this, api] { return stop(api); });
            }
        },
        true);
}

std::shared_ptr<QelApi> ConnectionReporter::currentApi() const
{
    return m_container->read(httpClientProvider)->client()->api();
}

void ConnectionReporter::append(Step step)
{
    m_steps.push_back(std::move(step));
    if (!m_running)
        drain();
}

QCoro::Task<void> ConnectionReporter::drain()
{
    QPointer<ConnectionReporter> self(this);
    m_running = true;
    while (self && !self->m_steps.empty()) {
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
    self->m_running = false;
    emit self->drained();
}

QCoro::Task<bool> ConnectionReporter::finished(int ms)
{
    if (idle())
        co_return true;
    QPointer<ConnectionReporter> self(this);
    co_await qCoro(this, &ConnectionReporter::drained, std::chrono::milliseconds(ms));
    co_return self && self->idle();
}

QCoro::Task<void> ConnectionReporter::start(std::shared_ptr<QelApi> api, qint64 nodeId, std::optional<QString> token)
{
    QPointer<ConnectionReporter> self(this);
    try {
        QString type = QStringLiteral("unknown");
        if (m_container) {
            const auto facts = m_container->read(deviceFactsProvider)->value();
            try {
                type = networkTypeOf(co_await facts->connectivity());
            } catch (...) {
            }
        }
        api::Json body = api::Json::object();
        body["id"] = nodeId;
        body["network_type"] = type.toStdString();
        ApiCall call{.path = QStringLiteral("/api/start_connect"), .method = QStringLiteral("POST"), .body = body};
        const auto data = co_await api->call(std::move(call));
        if (!self || !self->m_container)
            co_return;
        const QString id = api::string(api::member(api::object(data ? &*data : nullptr), "connect_id"));
        self->m_connectId = id;
        if (id.isEmpty())
            co_return;
        const PreferencesStorePtr store = loadedSharedPreferences(*self->m_container);
        const QString owner = fingerprint(token);
        const QString idKey = connectIdKey();
        const QString ownerName = ownerKey();
        co_await store->setString(idKey, id);
        co_await store->setString(ownerName, owner);
        if (self)
            self->m_owner = owner;
    } catch (...) {
        // Swallowed: what was set before the failure stays.
    }
}

QCoro::Task<void> ConnectionReporter::stop(std::shared_ptr<QelApi> api)
{
    QPointer<ConnectionReporter> self(this);
    const bool matches = m_owner && *m_owner == fingerprint(api->token);
    const std::optional<QString> id = std::exchange(m_connectId, std::nullopt);
    m_owner.reset();
    try {
        if (const PreferencesStorePtr store = m_container ? loadedSharedPreferences(*m_container) : nullptr) {
            const QString idKey = connectIdKey();
            const QString ownerName = ownerKey();
            co_await store->remove(idKey);
            co_await store->remove(ownerName);
        }
        if (matches && id && !id->isEmpty()) {
            api::Json body = api::Json::object();
            body["connect_id"] = id->toStdString();
            ApiCall call{.path = QStringLiteral("/api/stop_connect"), .method = QStringLiteral("POST"), .body = body};
            co_await api->call(std::move(call));
        }
    } catch (...) {
    }
    Q_UNUSED(self);
}

const Provider<ConnectionReporter> connectionReportingProvider(
    QStringLiteral("connectionReportingProvider"), [](Ref& ref) { return new ConnectionReporter(ref.container()); });

}  // namespace qel

#include "moc_connection_reporter.cpp"
