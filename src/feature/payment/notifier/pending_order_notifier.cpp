/*
 * Turns changes of the session's payment into one observable variant and runs the check of a
 * waiting order. States reach the page through set(), which stores the value and emits changed().
 * They come from three sources: the session listener through followSession(), the page through
 * setPendingOrder() and resetState(), and queryPendingOrder() while it runs. The check rechecks
 * through the session when the session still holds the order, and otherwise asks the payment data
 * source. It is a coroutine, so the notifier and the session can disappear while it is suspended,
 * and both are held by QPointer.
 */
#include "feature/payment/notifier/pending_order_notifier.h"

#include "core/api/qel_api_exception.h"
#include "core/localization/locale_settings.h"
#include "gen/translations.h"
#include "core/session/qel_session_provider.h"
#include "feature/payment/data/payment_datasource.h"

namespace qel {

QString pendingOrderStateText(const PendingOrderState& state)
{
    if (const auto* w = std::get_if<PendingOrderWaiting>(&state))
        return QStringLiteral("PendingOrderWaiting(orderId: %1)").arg(w->orderId);
    if (const auto* f = std::get_if<PendingOrderFailed>(&state))
        return QStringLiteral("PendingOrderFailed(message: %1)").arg(f->message);
    if (std::holds_alternative<PendingOrderQuerying>(state))
        return QStringLiteral("PendingOrderQuerying()");
    if (std::holds_alternative<PendingOrderSuccess>(state))
        return QStringLiteral("PendingOrderSuccess()");
    // The four other alternatives have returned above, so what is left is PendingOrderNone.
    return QStringLiteral("PendingOrderNone()");
}

namespace {

QString checkFailedWith(const QString& message)
{
    // Puts the message into the translated sentence; if the lookup or the call gives no text, the
    // bare message is shown instead.
    return LocaleSettings::instance()
        .currentTranslations()[u"payment.queryFailedWith"]
        .call({{QStringLiteral("message"), message}})
        .value_or(message);
}

}  // namespace

// Until the first set() the state is PendingOrderNone, because a default-constructed variant holds
// its first alternative.
PendingOrderNotifier::PendingOrderNotifier(ProviderContainer& container) : m_container(&container) {}

void PendingOrderNotifier::set(PendingOrderState state)
{
    m_state = std::move(state);
    emit changed();
}

PendingOrderState PendingOrderNotifier::implied(const QelSession& session) const
{
    // Both conditions are needed: the session must report a pending order, and there must be an id
    // to put into the waiting state.
    if (session.pendingOrder() && session.payment().orderId)
        return PendingOrderWaiting{*session.payment().orderId};
    return PendingOrderNone{};
}

void PendingOrderNotifier::followSession(const QelSession& session)
{
    // Phase and id are compared together, so the same order moving to another phase counts as a
    // change, and so does another order in the same phase.
    const std::pair<PaymentPhase, std::optional<QString>> pair{session.payment().phase, session.payment().orderId};
    // m_seen is empty before the first call, so that call gets through. Later, if a check of order
    // o1 has failed and the session notifies again with the same phase and o1, the pair is equal
    // and the failure stays on the page.
    if (m_seen && *m_seen == pair)
        return;
    // Recorded before set() emits, so a handler that leads back here with the same session finds
    // the pair already seen and stops.
    m_seen = pair;
    set(implied(session));
}

void PendingOrderNotifier::setPendingOrder(const QString& orderId) { set(PendingOrderWaiting{orderId}); }

void PendingOrderNotifier::resetState()
{
    if (!m_container)
        return;
    set(implied(*m_container->read(qelSessionProvider)));
}

QCoro::Task<bool> PendingOrderNotifier::queryPendingOrder()
{
    // The waiting state doubles as the lock: once PendingOrderQuerying is set below, a second call
    // finds no waiting order and returns false.
    const auto* waiting = std::get_if<PendingOrderWaiting>(&m_state);
    if (!waiting || !m_container)
        co_return false;
    // Copied because waiting points into m_state, and the set() below replaces the alternative it
    // points to.
    const QString orderId = waiting->orderId;
    QPointer<PendingOrderNotifier> self(this);
    QPointer<QelSession> session(m_container->read(qelSessionProvider));
    set(PendingOrderQuerying{});

    // An empty optional compares unequal to an id, so a session without an order takes the data
    // source path below, as does one that has moved on to another order.
    if (session && session->payment().orderId == orderId) {
        std::optional<QString> failedWith;
        try {
            co_await session->recheckOrder();
        } catch (const QelApiException& e) {
            failedWith = e.message();
        } catch (...) {
            failedWith = apiText(QStringLiteral("payment.queryIncomplete"));
        }
        // The notifier may have been destroyed during the await. From here on members are reached
        // through self, after this test.
        if (!self)
            co_return false;
        if (failedWith) {
            self->set(PendingOrderFailed{checkFailedWith(*failedWith)});
            co_return false;
        }
        // The recheck returns no verdict, so the phase it left in the session decides. If the
        // session is gone by now, the check ends as incomplete.
        if (session && session->payment().phase == PaymentPhase::succeeded) {
            self->set(PendingOrderSuccess{});
            co_return true;
        }
        self->set(PendingOrderFailed{apiText(QStringLiteral("payment.incomplete"))});
        co_return false;
    }

    // An order the session no longer holds: asked once, and nothing in the
    // session changes.
    const std::shared_ptr<const PaymentDatasource> payments = m_container->read(paymentDatasourceProvider)->value();
    // The local shared_ptr keeps the data source alive until the answer is in, even if the
    // provider replaces its own in the meantime.
    const auto answer = co_await payments->queryOrder(orderId);
    if (!self)
        co_return false;
    // There are three levels to the answer: the request failed, it succeeded without an order, or
    // it brought an order that is paid or not.
    if (!answer) {
        const ResponseFailure& f = answer.error();
        self->set(PendingOrderFailed{f.asApi() ? f.asApi()->message : f.asUnexpected()->error});
        co_return false;
    }
    if (!answer->has_value()) {
        self->set(PendingOrderFailed{apiText(QStringLiteral("payment.queryFailed"))});
        co_return false;
    }
    if ((*answer)->isPaid()) {
        self->set(PendingOrderSuccess{});
        co_return true;
    }
    self->set(PendingOrderFailed{apiText(QStringLiteral("payment.incomplete"))});
    co_return false;
}

const Provider<PendingOrderNotifier> pendingOrderNotifierProvider(QStringLiteral("pendingOrderNotifierProvider"),
                                                                  [](Ref& ref) {
                                                                      auto* notifier =
                                                                          new PendingOrderNotifier(ref.container());
                                                                      // The listener can be called after the notifier is
                                                                      // destroyed, so it holds a QPointer instead of the
                                                                      // raw pointer.
                                                                      QPointer<PendingOrderNotifier> guard(notifier);
                                                                      ref.listen(
                                                                          qelSessionProvider,
                                                                          [guard](QelSession* session) {
                                                                              if (guard)
                                                                                  guard->followSession(*session);
                                                                          },
                                                                          true);
                                                                      return notifier;
                                                                  });

}  // namespace qel

#include "moc_pending_order_notifier.cpp"
