#pragma once
// The orders page's list: initial, then loading, then the orders or the
// message of the failure. A silent reload keeps a shown list until the new
// result replaces it. Released with the page; the next visit loads again.
// A payment that succeeds while the page is open reloads it silently.

#include "feature/payment/model/order_model.h"
#include "foundation/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <variant>

namespace qel {

struct OrderListInitial {};
struct OrderListLoading {};
struct OrderListLoaded {
    QList<OrderModel> orders;
};
struct OrderListError {
    QString message;
};
using OrderListState = std::variant<OrderListInitial, OrderListLoading, OrderListLoaded, OrderListError>;

class OrderListNotifier : public Holder {
    Q_OBJECT
public:
    // Schedules the first load right after the current step of the event loop.
    explicit OrderListNotifier(ProviderContainer& container);

    const OrderListState& state() const { return m_state; }
    QCoro::Task<void> loadOrders(bool silent = false);
    // A silent load; completes when it has finished.
    QCoro::Task<void> refresh() { return loadOrders(true); }

private:
    void set(OrderListState state);

    QPointer<ProviderContainer> m_container;
    OrderListState m_state;
    quint64 m_generation = 0;
    Subscription m_session;
    bool m_paid = false;
};

extern const Provider<OrderListNotifier> orderListNotifierProvider;

}  // namespace qel
