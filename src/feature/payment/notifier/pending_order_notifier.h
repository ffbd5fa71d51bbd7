#pragma once
// The pending order the membership page follows, for the whole run. It is
// derived from the session's payment choice (phase and order id): an order
// awaiting payment or being checked is waiting, anything else is none. A
// check of the waiting order ends in success or in a failure that says why;
// either stays until the page resets it or the session's choice changes.

#include "feature/payment/notifier/pending_order_state.h"
#include "foundation/providers/provider_container.h"
#include "core/session/session_records.h"

#include <QCoro/QCoroTask>

namespace qel {

class QelSession;

class PendingOrderNotifier : public Holder {
    Q_OBJECT
public:
    explicit PendingOrderNotifier(ProviderContainer& container);

    const PendingOrderState& state() const { return m_state; }

    void setPendingOrder(const QString& orderId);
    // The state the session implies now.
    void resetState();
    // Checks the waiting order; true only when it is paid. Does nothing and
    // answers false unless an order is waiting.
    QCoro::Task<bool> queryPendingOrder();

    // Follows the session's payment choice; only a change of (phase, order
    // id) replaces the state.
    void followSession(const QelSession& session);

private:
    void set(PendingOrderState state);
    PendingOrderState implied(const QelSession& session) const;

    QPointer<ProviderContainer> m_container;
    PendingOrderState m_state;
    std::optional<std::pair<PaymentPhase, std::optional<QString>>> m_seen;
};

extern const Provider<PendingOrderNotifier> pendingOrderNotifierProvider;

}  // namespace qel
