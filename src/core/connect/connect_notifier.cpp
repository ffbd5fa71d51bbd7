/*
 * Runs connect, stop, reconnect and delay test as coroutines around one connection status. start()
 * wraps startFlow(), which takes the steps of a connect and ends by returning, by an error or by
 * Cancelled; start() turns each ending into a final state and clears what the attempt left in the
 * shared holders. The engine's own changes arrive through mirrorEngine(), and every change of
 * m_state goes through setState(). A coroutine may outlive this object, so those that use members
 * after an await hold a QPointer to it and test that first. stop() reaches a running start through
 * m_cancelled, which checkpoint() turns into Cancelled.
 */
#include "core/connect/connect_notifier.h"

#include "core/account/connection_reporter.h"
#include "core/api/qel_api_exception.h"
#include "core/connect/config/controller_secret.h"
#include "core/connect/config/engine_options.h"
#include "core/connect/config/node_outbound.h"
#include "core/connect/config/tunnel_config.h"
#include "core/connect/connected_node_provider.h"
#include "core/connect/connection_delay.h"
#include "core/connect/line_permission.h"
#include "core/localization/locale_settings.h"
#include "foundation/preferences/general_preferences.h"
#include "foundation/preferences/preferences_provider.h"
#include "foundation/utils/heap_trim.h"
#include "core/node/country_notifier.h"
#include "core/node/model/node_payload_cache.h"
#include "gen/translations.h"
#include "vpn_core/utils/country_name_mapper.h"

namespace qel {

namespace {

const Translations& translations() { return LocaleSettings::instance().currentTranslations(); }

QString presented(const PresentablePair& pair)
{
    // A missing or empty message falls back to the type, so a toast does not end in a bare colon.
    return pair.message && !pair.message->isEmpty() ? *pair.message : pair.type;
}

bool isKind(const ConnectionStatus& s, ConnectionStatus::Kind kind) { return s.kind() == kind; }

}  // namespace

ConnectNotifier::ConnectNotifier(ProviderContainer& container, ConnectEngine& engine,
                                 ConnectCollaborators collaborators)
    : m_container(&container), m_engine(&engine), m_collaborators(std::move(collaborators)),
      m_log(Logger::named(QStringLiteral("ConnectNotifier")))
{
    m_heapTrim.setSingleShot(true);
    m_heapTrim.setInterval(2000);
    connect(&m_heapTrim, &QTimer::timeout, this, [] { returnFreedHeapToSystem(); });
    // Taken over once before listening, because an engine that is already connected may not signal
    // again soon.
    mirrorEngine();
    connect(&engine, &Holder::changed, this, [this] { mirrorEngine(); });
}

ConnectNotifier::~ConnectNotifier()
{
    // A delay check may still be waiting when the controller goes.
    if (m_delayTimer)
        Clock::instance().cancelTimer(m_delayTimer);
}

void ConnectNotifier::mirrorEngine()
{
    // Read before setState below overwrites it: only a fall from connecting to disconnected counts
    // as a start the core gave up.
    const bool wasConnecting = m_state.kind() == ConnectionStatus::Kind::connecting;
    const ConnectEngine::State& s = m_engine ? m_engine->engineState() : ConnectEngine::State::loading();
    // An engine state without a value, such as loading, shows as disconnected.
    setState(s.hasValue() ? s.value() : ConnectionStatus::disconnected());
    // The core can give up on a start after the start call returned: its
    // failure comes with the status then, when no press waits to report it.
    if (!m_inFlight && wasConnecting && m_state.isDisconnected() && m_state.connectionFailure()) {
        m_log.warning(QStringLiteral("the core stopped the start: ") + m_state.connectionFailure()->toString());
        // No tunnel came up: the line chosen for it is not connected, and no
        // connection may be reported for it.
        if (m_container)
            m_container->read(pendingNodeReportProvider)->set(std::nullopt);
        forgetConnectedLine();
        toastError(translations()[u"errors.connectNotEstablishedDetail"].text());
    }
}

void ConnectNotifier::setState(ConnectionStatus state)
{
    // True for any step into disconnected from another state, so a failed connect counts as well
    // as a finished session. A repeated disconnected does not.
    const bool sessionEnded = state.isDisconnected() && !m_state.isDisconnected();
    m_state = std::move(state);
    emit changed();
    // Without this the heap's resident size creeps up over many connects:
    // the C library keeps what a session freed.
    if (sessionEnded)
        m_heapTrim.start();
}

void ConnectNotifier::forgetConnectedLine()
{
    if (!m_container)
        return;
    m_container->read(connectionDelayProvider)->set(0);
    m_container->read(connectedNodeProvider)->set(std::nullopt);
}

void ConnectNotifier::toastError(const QString& message) const
{
    if (m_collaborators.toastError)
        m_collaborators.toastError(message);
}

void ConnectNotifier::checkpoint(const QPointer<ConnectNotifier>& self) const
{
    // The order matters: self is tested first because the members may be read only while the
    // object lives. A vanished container ends the flow the same way as a user's stop.
    if (!self || !m_container || m_cancelled)
        throw Cancelled{};
}

// Takes the level as a word or as a number in text, so "vip" and "100" both give vip. The match is
// exact: "VIP", "150" or an empty text give unknown, as does a missing value.
GroupLevel ConnectNotifier::parseVipLevel(const std::optional<QString>& text)
{
    if (!text)
        return GroupLevel::unknown;
    if (*text == u"free" || *text == u"50")
        return GroupLevel::free;
    if (*text == u"vip" || *text == u"100")
        return GroupLevel::vip;
    if (*text == u"svip" || *text == u"200")
        return GroupLevel::superVip;
    return GroupLevel::unknown;
}

QCoro::Task<void> ConnectNotifier::toggle()
{
    // m_inFlight is tested besides the state because an engine change during a start can mirror
    // disconnected. A press then still cancels the running start instead of being refused as a
    // second one.
    if (m_inFlight || isKind(m_state, ConnectionStatus::Kind::connected) ||
        isKind(m_state, ConnectionStatus::Kind::connecting)) {
        co_await stop();
        co_return;
    }
    if (isKind(m_state, ConnectionStatus::Kind::disconnected))
        co_await start();
}

// Holds the in-flight flag around startFlow() and settles its outcome. Errors are carried out of
// the try block, so the flags are reset on every path before anything is thrown to the caller.
QCoro::Task<void> ConnectNotifier::start()
{
    if (m_inFlight)
        throw QelApiException::keyed(-3, QStringLiteral("errors.connectSwitching"));
    QPointer<ConnectNotifier> self(this);
    m_inFlight = true;
    m_cancelled = false;
    std::exception_ptr error;
    bool cancelled = false;
    try {
        co_await startFlow();
    } catch (const Cancelled&) {
        cancelled = true;
    } catch (...) {
        error = std::current_exception();
    }
    // The controller was destroyed while the flow waited: no member may be touched, not even to
    // reset the flags.
    if (!self)
        co_return;
    m_inFlight = false;
    m_cancelled = false;
    if (!m_container)
        co_return;
    auto* pending = m_container->read(pendingNodeReportProvider);
    auto* node = m_container->read(connectedNodeProvider);
    if (cancelled) {
        // The user stopped the connect: not a failure.
        m_log.info(QStringLiteral("connect cancelled"));
        // The final state is left to stop(), which set m_cancelled and brings the engine down;
        // only the attempt's node and pending report are cleared here.
        pending->set(std::nullopt);
        node->set(std::nullopt);
        co_return;
    }
    if (!error && !m_state.isDisconnected())
        co_return;
    // The flow returned normally but the state is disconnected: either it showed a toast and gave
    // up, as with an empty node list, or the engine did not come up. The caller gets an error in
    // both cases.
    if (!error)
        error = std::make_exception_ptr(QelApiException::keyed(-4, QStringLiteral("errors.connectNotEstablished")));
    // Besides the error itself, a line permission code raises the prompt; other errors leave the
    // prompt as it was.
    if (const auto code = linePermissionCode(error))
        m_container->read(linePermissionPromptProvider)->set(code);
    pending->set(std::nullopt);
    node->set(std::nullopt);
    setState(ConnectionStatus::disconnected());
    // A QelApiException already carries a message for the user and passes unchanged. Anything
    // else, such as the engine's QelError, is logged with its details and replaced by the general
    // error below, which keeps the promise that start() raises one type only.
    try {
        std::rethrow_exception(error);
    } catch (const QelApiException&) {
        throw;
    } catch (...) {
        const ErrorInfo info = currentErrorInfo();
        m_log.error(QStringLiteral("connect failed"), info.error, info.stackTrace);
    }
    throw QelApiException::keyed(-4, QStringLiteral("errors.connectNotEstablishedDetail"));
}

// The steps of one connect, each relying on the one before. It ends in three ways: after showing a
// toast or prompt it sets disconnected and returns; it throws where start() should report the
// error; or checkpoint() throws Cancelled. After each await the checkpoint comes before any
// further step, so a stopped connect goes no further.
QCoro::Task<void> ConnectNotifier::startFlow()
{
    QPointer<ConnectNotifier> self(this);
    if (isKind(m_state, ConnectionStatus::Kind::connecting) || isKind(m_state, ConnectionStatus::Kind::disconnecting))
        throw QelApiException::keyed(-3, QStringLiteral("errors.connectSwitching"));
    setState(ConnectionStatus::connecting());
    ProviderContainer& container = *m_container;
    // A copy in the coroutine's frame, so the callbacks stay valid across awaits even if the
    // controller is destroyed.
    const ConnectCollaborators k = m_collaborators;
    auto* cache = container.read(nodePayloadCacheProvider);
    const ServerSelection::Ptr selection = container.read(serverSelectionNotifierProvider)->state();
    const bool automatic = selection->isAuto();
    const auto& tr = translations();
    const QString connectionFailed = tr[u"errors.connectionFailed"].text();

    QList<NodeModel> nodes;
    std::optional<CountryModel> line;
    if (automatic) {
        m_log.info(QStringLiteral("automatic selection: asking the service for nodes"));
        const auto result = co_await k.autoNodes();
        checkpoint(self);
        if (!result) {
            m_log.error(QStringLiteral("automatic node list failed: ") + result.error().toString());
            // A permission code opens the prompt in place of the toast, so the user does not get
            // both for one failure.
            if (const auto code = linePermissionCode(result.error()))
                container.read(linePermissionPromptProvider)->set(code);
            else
                toastError(connectionFailed + QStringLiteral(": ") + presented(result.error().present(tr)));
        } else if (result->isEmpty()) {
            m_log.error(QStringLiteral("automatic node list is empty"));
            toastError(tr[u"errors.noServersAvailable"].text());
        } else {
            m_log.info(QStringLiteral("automatic node list: %1 nodes").arg(result->size()));
            nodes = *result;
        }
        // Common exit for the failed and the empty list, both already reported above.
        if (nodes.isEmpty()) {
            setState(ConnectionStatus::disconnected());
            co_return;
        }
    } else {
        line = k.selectedCountry ? k.selectedCountry() : std::nullopt;
        if (!line) {
            m_log.error(QStringLiteral("manual selection without a stored line"));
            toastError(tr[u"errors.noServerSelected"].text());
            setState(ConnectionStatus::disconnected());
            co_return;
        }
        m_log.info(QStringLiteral("manual selection: %1 (%2)").arg(line->country, line->isoCode));
        const NodesState state = co_await k.loadNodes();
        checkpoint(self);
        if (state.kind() == NodesState::Kind::success) {
            nodes = state.value();
            m_log.info(QStringLiteral("line nodes: %1").arg(nodes.size()));
        } else if (state.kind() == NodesState::Kind::error) {
            m_log.error(QStringLiteral("line nodes failed: ") + toString(state.failure()));
            const auto* failure = std::get_if<ResponseFailure>(&state.failure());
            // Only a ResponseFailure can hold a permission code; other kinds of failure go to the
            // toast.
            if (const auto code = failure ? linePermissionCode(*failure) : std::nullopt)
                container.read(linePermissionPromptProvider)->set(code);
            else
                toastError(connectionFailed + QStringLiteral(": ") + presented(present(state.failure(), tr)));
            setState(ConnectionStatus::disconnected());
            co_return;
        } else {
            m_log.error(QStringLiteral("line nodes: nothing loaded"));
            toastError(connectionFailed);
            setState(ConnectionStatus::disconnected());
            co_return;
        }
    }

    // The node in use: what this node's configuration will be.
    auto nodeInfo = [&](const NodeModel& n) {
        ConnectedNodeInfo info;
        if (line) {
            info.countryName = line->country;
            info.isoCode = line->isoCode;
            info.level = line->vipLevel;
        } else {
            info.isoCode = n.isoCode && !n.isoCode->isEmpty() ? *n.isoCode : QStringLiteral("AUTO");
            info.countryName = cache->countryName(info.isoCode).value_or(n.country);
            info.level = parseVipLevel(n.vipLevel);
        }
        info.englishName = CountryNameMapper::getEnglishName(info.isoCode);
        info.nodeId = n.id;
        info.isAuto = !line;
        info.lineName = n.name;
        return info;
    };

    if (nodes.isEmpty()) {
        m_log.error(QStringLiteral("no nodes to connect to"));
        toastError(tr[u"errors.noServersAvailable"].text());
        setState(ConnectionStatus::disconnected());
        co_return;
    }
    // A provisional entry, so the line can be shown while configurations are built. It is replaced
    // below by the node that is really used, which may be a later one.
    container.read(connectedNodeProvider)->set(nodeInfo(nodes.first()));

    m_log.info(QStringLiteral("building configurations of %1 nodes").arg(nodes.size()));
    // QCoro tasks begin running when they are called, so all builds are under way before the first
    // is awaited, and the wait is nearer to the slowest build than to their sum.
    std::vector<QCoro::Task<NodeConfigState>> builds;
    for (const NodeModel& n : nodes)
        builds.push_back(k.loadConfig(QString::number(n.id)));
    std::optional<NodeModel> kept;
    int built = 0;
    // Awaited in list order, so the earliest node that builds wins, however fast the others are.
    // With three nodes where the first fails, kept becomes nodes[1]; the third is still awaited
    // and the log says 2 of 3. A cancel takes effect at the checkpoint after the loop.
    for (qsizetype i = 0; i < qsizetype(builds.size()); ++i) {
        const NodeConfigState state = co_await std::move(builds[i]);
        if (!self)
            throw Cancelled{};
        if (state.isSuccess()) {
            ++built;
            if (!kept)
                kept = nodes[i];
        }
    }
    checkpoint(self);
    m_log.info(QStringLiteral("configurations built: %1 of %2").arg(built).arg(nodes.size()));
    if (!kept) {
        m_log.error(QStringLiteral("no node configuration could be built"));
        toastError(connectionFailed);
        setState(ConnectionStatus::disconnected());
        co_return;
    }
    const ConnectedNodeInfo info = nodeInfo(*kept);
    container.read(connectedNodeProvider)->set(info);

    // Node 17 in DE gets the tag "DE-17"; an automatic node without a code gets "AUTO-17".
    const QString tag = info.isoCode + u'-' + QString::number(kept->id);
    // The outbound is made from the cached payload, which may be absent even though the build
    // succeeded.
    const std::optional<api::Json> payload = (*cache)[kept->id];
    if (!payload)
        throw QelApiException::keyed(-4, QStringLiteral("errors.nodeConfigExpired"));
    const api::Json outbound = nodeOutbound(*payload, tag);
    const QString nodeHost = api::string(api::member(*payload, "host"));

    const PreferencesStorePtr store = co_await awaitSharedPreferences(container);
    checkpoint(self);
    const QString secret = co_await controllerSecret(store);
    checkpoint(self);
    const api::Json config = tunnelConfig(outbound, nodeHost, secret, k.endpoints);

    const ConnectionMode mode = container.read(Preferences::connectionMode)->state();
    m_log.info(QStringLiteral("routing mode: ") + enumName(mode));
    // Done before the engine is switched on, and the mode is read afresh on each connect. This is
    // why setConnectionMode() only has to store the mode and reconnect.
    co_await writeEngineOptions(container, mode, k.endpoints.serviceHosts);
    checkpoint(self);

    const auto added = co_await k.addProfile(compactJson(config));
    checkpoint(self);
    if (!added || !*added) {
        // Starting now would run the previous configuration.
        m_log.error(QStringLiteral("the new profile is not the active one: ") +
                    (added ? QStringLiteral("another profile stays active") : added.error()));
        throw QelApiException::keyed(-4, QStringLiteral("errors.connectNotEstablishedDetail"));
    }

    const DesktopTunOperationResult helper = co_await k.ensureTunnelHelper();
    checkpoint(self);
    if (!helper.isReady()) {
        m_log.warning(QStringLiteral("tunnel helper not ready: ") + codeName(*helper.code));
        throw QelApiException(-4, desktopTunMessage(translations(), helper));
    }

    // Asks the engine itself, as m_state says connecting since the flow began and much may have
    // changed during the awaits. A missing engine reads as loading and is refused here, so
    // m_engine can be used below.
    const ConnectEngine::State& engine = m_engine ? m_engine->engineState() : ConnectEngine::State::loading();
    if (engine.kind() != ConnectEngine::State::Kind::Data)
        throw QelApiException::keyed(-3, QStringLiteral("errors.connectQuerying"));
    if (!engine.value().isDisconnected())
        throw QelApiException::keyed(-3, QStringLiteral("errors.connectStateChanged"));
    // Set before the switch-on, so the id is in place when the engine's status changes. start()
    // and mirrorEngine() clear it again if no tunnel comes up.
    container.read(pendingNodeReportProvider)->set(kept->id);
    m_log.info(QStringLiteral("switching the engine on with node %1").arg(kept->id));
    co_await m_engine->toggleConnection();
    checkpoint(self);
    scheduleDelayCheck();
}

// Plans one delay test two seconds after a connect. A newer call replaces a waiting timer, so
// quick reconnects do not pile up tests.
void ConnectNotifier::scheduleDelayCheck()
{
    QPointer<ConnectNotifier> self(this);
    if (m_delayTimer)
        Clock::instance().cancelTimer(m_delayTimer);
    m_delayTimer = Clock::instance().startTimer(2000, [self] {
        if (!self)
            return;
        // The timer is spent; 0 means none is waiting, so neither the destructor nor the next
        // schedule cancels an old id.
        self->m_delayTimer = 0;
        if (!self->m_state.isConnected())
            return;
        // The pointer is a parameter, not a capture: parameters are kept in the coroutine's frame,
        // while captures would die with this temporary lambda at the first suspension. Errors are
        // caught inside because nobody awaits the task.
        [](QPointer<ConnectNotifier> n) -> QCoro::Task<void> {
            try {
                co_await n->testDelay();
            } catch (...) {
                if (n)
                    n->m_log.warning(QStringLiteral("delay test failed"), currentErrorInfo().error);
            }
        }(self);
    });
}

QCoro::Task<void> ConnectNotifier::stop(int seconds)
{
    QPointer<ConnectNotifier> self(this);
    // The running start sees this at its next checkpoint; start() resets the flag when it ends.
    if (m_inFlight)
        m_cancelled = true;
    const ConnectEngine::State& engine = m_engine ? m_engine->engineState() : ConnectEngine::State::loading();
    // An engine in error counts as down. So does one not yet switched on, so cancelling during the
    // node or configuration steps returns here without the pause or an abort.
    const bool engineDisconnected =
        engine.hasError() || (engine.hasValue() && engine.value().isDisconnected());
    if (engineDisconnected) {
        // The tunnel is already down (a core that gave up after starting):
        // nothing may still stand as the connected line.
        forgetConnectedLine();
        setState(ConnectionStatus::disconnected());
        co_return;
    }
    // Shown before the pause, so the press has a visible effect at once.
    setState(ConnectionStatus::disconnecting());
    forgetConnectedLine();
    if (seconds > 0) {
        co_await Clock::instance().sleep(qint64(seconds) * 1000);
        if (!self)
            co_return;
    }
    // Tested again because the engine may have gone during the pause.
    if (m_engine)
        co_await m_engine->abortConnection();
    if (!self || !m_engine)
        co_return;
    // Without a status the engine will not report a change: follow it now.
    if (m_engine->engineState().kind() != ConnectEngine::State::Kind::Data)
        mirrorEngine();
}

QCoro::Task<void> ConnectNotifier::reconnect()
{
    QPointer<ConnectNotifier> self(this);
    if (!m_state.isConnected())
        co_return;
    co_await stop(0);
    // Waits at most 50 rounds of 100 ms, about five seconds. Each round reads the engine directly
    // rather than relying on its change signal. When the rounds run out, start() is still tried
    // and applies its own checks.
    for (int round = 0; self && round < 50; ++round) {
        mirrorEngine();
        if (m_state.isDisconnected())
            break;
        co_await Clock::instance().sleep(100);
    }
    if (!self)
        co_return;
    co_await Clock::instance().sleep(300);
    if (!self)
        co_return;
    co_await start();
}

QCoro::Task<void> ConnectNotifier::setConnectionMode(ConnectionMode mode)
{
    QPointer<ConnectNotifier> self(this);
    if (!m_container)
        co_return;
    auto* preference = m_container->read(Preferences::connectionMode);
    const ConnectionMode old = preference->state();
    if (old == mode)
        co_return;
    m_log.info(QStringLiteral("routing mode %1 -> %2").arg(enumName(old), enumName(mode)));
    // Stored before reconnecting, since the new start reads the mode from the preference. While
    // not connected, storing is all that happens and the next connect picks it up.
    co_await preference->update(mode);
    if (!self || !m_state.isConnected())
        co_return;
    m_log.info(QStringLiteral("reconnecting to apply the new routing rules"));
    co_await reconnect();
}

QCoro::Task<void> ConnectNotifier::testDelay()
{
    QPointer<ConnectNotifier> self(this);
    QPointer<ProviderContainer> container = m_container;
    if (!m_state.isConnected() || !container) {
        m_log.warning(QStringLiteral("delay test: no tunnel is connected"));
        co_return;
    }
    const auto urlTest = m_collaborators.urlTest;
    container->read(isTestingDelayProvider)->set(true);
    // Kept until the testing flag is cleared below; otherwise an error from the test would leave
    // the flag set.
    std::exception_ptr thrown;
    try {
        bool passed = false;
        for (int attempt = 1; attempt <= 2 && !passed; ++attempt) {
            const auto result = co_await urlTest();
            if (result) {
                passed = true;
                break;
            }
            if (self)
                m_log.warning(QStringLiteral("delay test attempt %1 failed: %2").arg(attempt).arg(result.error()));
            if (attempt == 1)
                co_await Clock::instance().sleep(1000);
        }
        // A pass writes no delay here. The state is checked again because a stop during the test
        // has already set the delay to 0, and writing 6000 then would give a delay to a line no
        // longer in use.
        if (!passed && self && container && m_state.isConnected())
            container->read(connectionDelayProvider)->set(kFailedDelayMs);
    } catch (...) {
        thrown = std::current_exception();
    }
    if (container)
        container->read(isTestingDelayProvider)->set(false);
    if (thrown)
        std::rethrow_exception(thrown);
}

const Provider<ConnectNotifier> connectNotifierProvider(
    QStringLiteral("connectNotifierProvider"),
    [](Ref& ref) {
        // The collaborators are taken once, when the controller is created.
        return new ConnectNotifier(ref.container(), *ref.read(connectEngineProvider),
                                   ref.read(connectCollaboratorsProvider)->value());
    },
    {.autoDispose = true});

}  // namespace qel

#include "moc_connect_notifier.cpp"
