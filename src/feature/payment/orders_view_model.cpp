/*
 * Translates the state of the order list notifier into plain values for QML and passes the page's
 * refresh and copy actions on. bind() watches the notifier, and show() rebuilds the rows for each
 * state it delivers. The models are kept beside the rows in the same order, so a row index from
 * the page also finds its model.
 */
#include "feature/payment/orders_view_model.h"

#include "core/localization/locale_settings.h"
#include "core/api/qel_api_exception.h"
#include "core/ui/toast.h"
#include "feature/payment/order_time.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qel {

void OrdersViewModel::bind(ProviderContainer&)
{
    watch(orderListNotifierProvider, [this](OrderListNotifier* n) { show(n->state()); });
}

void OrdersViewModel::show(const OrderListState& state)
{
    // A state that is neither loaded nor an error keeps these defaults: "loading", no message and
    // no rows.
    QString name = QStringLiteral("loading");
    QString message;
    QVariantList rows;
    QList<OrderModel> models;
    if (const auto* loaded = std::get_if<OrderListLoaded>(&state)) {
        models = loaded->orders;
        name = models.isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
        const QLocale locale(languageTag(LocaleSettings::instance().currentLocale()));
        for (const OrderModel& o : models) {
            rows << QVariantMap{{QStringLiteral("orderId"), o.orderId.value_or(QString())},
                                {QStringLiteral("information"), o.information.value_or(QString())},
                                {QStringLiteral("amount"), o.formattedPayAmount()},
                                {QStringLiteral("paid"), o.isPaid()},
                                {QStringLiteral("time"), o.createdAt ? formatOrderTime(*o.createdAt, locale) : QString()}};
        }
    } else if (const auto* error = std::get_if<OrderListError>(&state)) {
        name = QStringLiteral("error");
        message = error->message;
    }
    // Replaced in every case, including by an empty list, so copyOrderId() cannot reach an order
    // that is no longer shown.
    m_models = models;
    // The three properties share one signal. Comparing first spares the page a rebuild of its list
    // when a refresh brings the same orders.
    const bool changed = name != m_state || message != m_message || rows != m_orders;
    m_state = name;
    m_message = message;
    m_orders = rows;
    if (changed)
        emit stateChanged();
}

void OrdersViewModel::refresh()
{
    if (m_refreshing)
        return;
    runRefresh();
}

QCoro::Task<void> OrdersViewModel::runRefresh()
{
    QPointer<OrdersViewModel> self(this);
    QPointer<OrderListNotifier> notifier(read(orderListNotifierProvider));
    if (!notifier)
        co_return;
    // Set after the notifier test, since the early return above would otherwise leave the flag on
    // and block later refreshes. The coroutine runs up to its first suspension within the call, so
    // refresh() sees the flag at once.
    m_refreshing = true;
    emit refreshingChanged();
    co_await notifier->refresh();
    // The page may have been closed while the list was loading.
    if (!self)
        co_return;
    self->m_refreshing = false;
    emit self->refreshingChanged();
}

void OrdersViewModel::copyOrderId(int index)
{
    // The index comes from QML and may belong to a list that has since become shorter.
    if (index < 0 || index >= m_models.size())
        return;
    const QString id = m_models.at(index).orderId.value_or(QString());
    // An order without an id has nothing to copy, so the clipboard keeps its content and no toast
    // appears.
    if (id.isEmpty())
        return;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        app->clipboard()->setText(id);
    if (Toast* toast = read(toastProvider))
        toast->success(apiText(QStringLiteral("common.copied")));
}

}  // namespace qel

#include "moc_orders_view_model.cpp"
