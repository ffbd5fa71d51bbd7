#pragma once
// The connect controller among fakes: an engine holder that follows its
// calls, node sources over the real payload cache, a recorded profile store,
// helper and toast; real preferences in a temporary folder; a fake clock.

#include "connect/connect_support.h"
#include "core/account/connection_reporter.h"
#include "core/api/qel_api_exception.h"
#include "core/connect/connect_notifier.h"
#include "core/connect/connected_node_provider.h"
#include "core/connect/connection_delay.h"
#include "core/connect/line_permission.h"
#include "foundation/preferences/general_preferences.h"
#include "core/node/country_notifier.h"
#include "core/node/model/node_payload_cache.h"

namespace qel::test {

// Stand-in for the engine layer's connection holder (the real one needs the
// native core): toggling connects at once unless told to fail, aborting
// disconnects.
class FakeEngine final : public ConnectEngine {
public:
    State state = State::data(ConnectionStatus::disconnected());
    bool failConnect = false;
    // The core took the start and reports its outcome later.
    bool staysConnecting = false;
    // When set, abort leaves the engine in this state.
    std::optional<ConnectionStatus> stuckOnAbort;
    int toggles = 0;
    int aborts = 0;

    const State& engineState() const override { return state; }
    void set(State s)
    {
        state = std::move(s);
        emit changed();
    }
    QCoro::Task<void> toggleConnection() override
    {
        ++toggles;
        set(State::data(ConnectionStatus::connecting()));
        if (failConnect) {
            set(State::error(ErrorInfo{QStringLiteral("core start failed"), {}}));
            throw QelError(QStringLiteral("core start failed"));
        }
        if (staysConnecting)
            co_return;
        set(State::data(ConnectionStatus::connected()));
        co_return;
    }
    QCoro::Task<void> abortConnection() override
    {
        ++aborts;
        if (!state.hasValue() || !(state.value().isConnected() || state.value().kind() == ConnectionStatus::Kind::connecting))
            co_return;
        set(State::data(ConnectionStatus::disconnecting()));
        set(State::data(stuckOnAbort.value_or(ConnectionStatus::disconnected())));
        co_return;
    }
};

struct ConnectFixture : PrefsFixture {
    ScopedFakeClock clock;
    FakeEngine* engine = new FakeEngine;
    ConnectCollaborators k;
    QStringList toasts;
    QStringList profiles;
    QList<QString> configsAsked;
    bool profileActive = true;
    DesktopTunOperationResult helper;
    qint64 nodesDelayMs = 0;
    std::expected<QList<NodeModel>, ResponseFailure> autoResult = QList<NodeModel>{};
    NodesState manualResult = NodesState::empty();
    QSet<QString> failingConfigs;
    QList<bool> urlTestAnswers;
    int urlTests = 0;

    ~ConnectFixture() { container.disposeAll(); }

    ConnectFixture()
    {
        k.endpoints.serviceHosts = {QStringLiteral("ping.test")};
        k.endpoints.dohAddress = QStringLiteral("https://doh.test/");
        k.endpoints.dohHost = QStringLiteral("doh.test");
        k.autoNodes = [this]() -> Deferred<QList<NodeModel>, ResponseFailure> {
            if (nodesDelayMs)
                co_await Clock::instance().sleep(nodesDelayMs);
            co_return std::as_const(autoResult);  // a plain lvalue would be moved from
        };
        k.selectedCountry = [this] { return container.read(Preferences::selectedCountry)->state(); };
        k.loadNodes = [this]() -> QCoro::Task<NodesState> { co_return std::as_const(manualResult); };
        k.loadConfig = [this](QString id) -> QCoro::Task<NodeConfigState> {
            configsAsked << id;
            if (failingConfigs.contains(id))
                co_return NodeConfigState::error(ResponseFailure::api(-4, QStringLiteral("no config")));
            co_return NodeConfigState::success(NodeConfigModel{});
        };
        k.addProfile = [this](QString content) -> QCoro::Task<std::expected<bool, QString>> {
            profiles << content;
            co_return profileActive;
        };
        k.ensureTunnelHelper = [this]() -> QCoro::Task<DesktopTunOperationResult> { co_return std::as_const(helper); };
        k.urlTest = [this]() -> QCoro::Task<std::expected<void, QString>> {
            const bool ok = urlTests < urlTestAnswers.size() ? urlTestAnswers[urlTests] : true;
            ++urlTests;
            if (ok)
                co_return {};
            co_return std::unexpected(QStringLiteral("timeout"));
        };
        k.toastError = [this](const QString& m) { toasts << m; };
        container.overrideWithValue<ConnectEngine>(connectEngineProvider, [this] { return engine; });
        container.overrideWithValue<ValueHolder<ConnectCollaborators>>(
            connectCollaboratorsProvider, [this] { return new ValueHolder<ConnectCollaborators>(k); });
    }

    // Lists nodes the way the service sends them; the cache keeps their payloads.
    QList<NodeModel> listNodes(const api::Json& data, const std::optional<VpnLine>& line = std::nullopt)
    {
        QList<NodeModel> nodes;
        for (const auto& n : container.read(nodePayloadCacheProvider)->store(data, line))
            nodes << NodeModel::fromJson(n);
        return nodes;
    }
    static api::Json node(qint64 id, const char* iso, const char* type = "trojan")
    {
        api::Json n = {{"id", id},          {"name", "Line " + std::to_string(id)},
                       {"host", "n" + std::to_string(id) + ".test"},
                       {"conn_port", 443},  {"wg_key", "secret"},
                       {"node_type_client", type}, {"group_id", 100}};
        if (iso)
            n["iso_code"] = iso;
        return n;
    }

    ConnectNotifier* controller()
    {
        // Watched like the application entry does, so it stays alive.
        if (!m_keep.isActive())
            m_keep = container.listen(connectNotifierProvider, [](ConnectNotifier*) {});
        return container.read(connectNotifierProvider);
    }
    // Runs task to its end while moving the fake clock; returns the QelApiException code (0 for none).
    int run(QCoro::Task<void> task, qint64 withinMs = 10'000)
    {
        Running r(std::move(task));
        if (!r.finishWithin(*clock, withinMs))
            qFatal("task did not finish");
        if (!r.error())
            return 0;
        try {
            std::rethrow_exception(r.error());
        } catch (const QelApiException& e) {
            lastMessage = e.message();
            return e.code();
        } catch (...) {
            lastMessage = currentErrorInfo().error;
            return 1;
        }
    }
    std::optional<ConnectedNodeInfo> node() { return container.read(connectedNodeProvider)->value(); }
    std::optional<qint64> pending() { return container.read(pendingNodeReportProvider)->value(); }
    std::optional<int> prompt() { return container.read(linePermissionPromptProvider)->value(); }

    QString lastMessage;

private:
    Subscription m_keep;
};

inline QString text(const char* key) { return apiText(QLatin1String(key)); }

}  // namespace qel::test
