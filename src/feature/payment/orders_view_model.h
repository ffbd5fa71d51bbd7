#pragma once
// The orders page: a spinner, the failure with its retry, the empty note,
// or the user's orders as the service lists them. Pull-to-refresh keeps the
// shown list until the new one arrives.

#include "core/ui/view_model.h"
#include "feature/payment/notifier/order_list_notifier.h"

#include <QVariantList>

namespace qel {

class OrdersViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "error", "empty" or "list".
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    // Each order as {orderId ("" when none), information, amount, paid, time}.
    Q_PROPERTY(QVariantList orders READ orders NOTIFY stateChanged)
    // A pull-to-refresh is running.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    using ViewModel::ViewModel;

    QString state() const { return m_state; }
    QString message() const { return m_message; }
    QVariantList orders() const { return m_orders; }
    bool refreshing() const { return m_refreshing; }

    // Retry and pull-to-refresh.
    Q_INVOKABLE void refresh();
    // Copies the order id of the row to the clipboard and says so.
    Q_INVOKABLE void copyOrderId(int index);

signals:
    void stateChanged();
    void refreshingChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void show(const OrderListState& state);
    QCoro::Task<void> runRefresh();

    QString m_state = QStringLiteral("loading");
    QString m_message;
    QVariantList m_orders;
    QList<OrderModel> m_models;
    bool m_refreshing = false;
};

}  // namespace qel
