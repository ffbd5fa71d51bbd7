#pragma once
// The connect controller: owns the user's wish to be connected and the one
// connection state that screens, tray and live holders watch. A connect
// picks nodes, builds the configuration of the first node that builds,
// writes the engine options, stores the configuration as the active
// profile, makes the tunnel helper ready and switches the engine on.
//
// Only one connect runs at a time: a second start is refused while one is
// in flight, and stop cancels an in-flight start (checked after every await
// and always before the engine is switched on).

#include "core/connect/connect_collaborators.h"
#include "core/connect/connect_engine.h"
#include "foundation/logger/logger.h"
#include "foundation/preferences/connection_mode.h"

#include <QPointer>
#include <QTimer>

namespace qel {

class ConnectNotifier : public Holder {
    Q_OBJECT
public:
    ConnectNotifier(ProviderContainer& container, ConnectEngine& engine, ConnectCollaborators collaborators);
    ~ConnectNotifier() override;

    const ConnectionStatus& state() const { return m_state; }
    // True from the start of a connect until it ended.
    bool isStarting() const { return m_inFlight; }

    // Connected or connecting (or a connect in flight): stop with the pause;
    // disconnected: start; disconnecting: nothing.
    QCoro::Task<void> toggle();
    // Raises QelApiException only.
    QCoro::Task<void> start();
    QCoro::Task<void> stop(int seconds = 1);
    // Only while connected: stop, wait for disconnected, start again.
    QCoro::Task<void> reconnect();
    QCoro::Task<void> setConnectionMode(ConnectionMode mode);
    // The latency test of the "select" group: two attempts a second apart;
    // two failures while connected give the delay 6000.
    QCoro::Task<void> testDelay();

    static GroupLevel parseVipLevel(const std::optional<QString>& text);

private:
    struct Cancelled {};
    QCoro::Task<void> startFlow();
    void checkpoint(const QPointer<ConnectNotifier>& self) const;
    void mirrorEngine();
    void setState(ConnectionStatus state);
    // No line stands as connected, nor its measured delay.
    void forgetConnectedLine();
    void toastError(const QString& message) const;
    void scheduleDelayCheck();

    QPointer<ProviderContainer> m_container;
    QPointer<ConnectEngine> m_engine;
    ConnectCollaborators m_collaborators;
    const Logger& m_log;
    ConnectionStatus m_state = ConnectionStatus::disconnected();
    bool m_inFlight = false;
    bool m_cancelled = false;
    quint64 m_delayTimer = 0;
    // Gives freed memory back once a session has ended and the pages have
    // settled (their teardown and the state's animations free more after the
    // status changes).
    QTimer m_heapTrim;
};

// Released when nobody watches it; the application entry watches it for the
// whole run.
extern const Provider<ConnectNotifier> connectNotifierProvider;

}  // namespace qel
