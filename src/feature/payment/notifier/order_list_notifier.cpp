/*
 * Loads the user's orders and publishes each step as a state, announcing it through changed().
 * Loads may overlap, so each takes a number and only the latest may publish its result. A listener
 * on the session starts a silent load when a payment succeeds.
 */
#include "feature/payment/notifier/order_list_notifier.h"

#include "core/session/qel_session.h"
#include "core/session/qel_session_provider.h"
#include "feature/payment/data/payment_datasource.h"

#include <QTimer>

namespace qel {

OrderListNotifier::OrderListNotifier(ProviderContainer& container) : m_container(&container)
{
    QPointer<OrderListNotifier> self(this);
    // The zero timer lets the constructor finish before the first state change is emitted.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->loadOrders();
    });
    // Taken before listening, so a payment that had already succeeded does not count as new.
    m_paid = container.read(qelSessionProvider)->payment().phase == PaymentPhase::succeeded;
    m_session = container.listen(qelSessionProvider, [this](QelSession* session) {
        const bool paid = session->payment().phase == PaymentPhase::succeeded;
        // Fires only on the step from unpaid to paid. The exchange sets m_paid before refresh
        // runs, so a repeated notice does not load again.
        if (paid && !std::exchange(m_paid, paid))
            refresh();
        m_paid = paid;
    });
}

void OrderListNotifier::set(OrderListState state)
{
    m_state = std::move(state);
    emit changed();
}

QCoro::Task<void> OrderListNotifier::loadOrders(bool silent)
{
    QPointer<OrderListNotifier> self(this);
    if (!m_container)
        co_return;
    // A silent load from any state but a shown list, such as an error, still shows loading.
    if (!(silent && std::holds_alternative<OrderListLoaded>(m_state)))
        set(OrderListLoading{});
    // Only the newest load's result is shown.
    const quint64 generation = ++m_generation;
    // The shared pointer keeps the data source alive across the await, even if its provider
    // releases it.
    const std::shared_ptr<const PaymentDatasource> payments = m_container->read(paymentDatasourceProvider)->value();
    const auto result = co_await payments->getUserOrders();
    // self is tested first because the page may have closed. If load 2 starts while load 1 waits,
    // load 1 finds 2 instead of 1 and drops its result.
    if (!self || self->m_generation != generation)
        co_return;
    if (result) {
        self->set(OrderListLoaded{*result});
        co_return;
    }
    const ResponseFailure& f = result.error();
    self->set(OrderListError{f.asApi() ? f.asApi()->message : f.asUnexpected()->error});
}

const Provider<OrderListNotifier> orderListNotifierProvider(
    QStringLiteral("orderListNotifierProvider"), [](Ref& ref) { return new OrderListNotifier(ref.container()); },
    {.autoDispose = true});

}  // namespace qel

#include "moc_order_list_notifier.cpp"
