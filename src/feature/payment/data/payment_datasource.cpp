/*
 * Talks to the payment service for the membership screens and turns each outcome into a value or a
 * ResponseFailure. Listing channels also fills the session's channel list, and creating an order
 * runs through the session's own steps, while the order check and the order list go straight
 * through the HTTP client. The session is held by QPointer because it can be destroyed while a
 * coroutine is suspended, so the code tests it again after awaiting. The helper that prepares a
 * payment throws, and createPayment translates what it throws.
 */
#include "feature/payment/data/payment_datasource.h"

#include "core/api/qel_api_exception.h"
#include "core/network/http_client_provider.h"
#include "core/session/qel_session_provider.h"

namespace qel {

Deferred<QList<ChannelModel>, ResponseFailure> PaymentDatasource::getPayChannels() const
{
    QPointer<QelSession> session = m_session;
    // The lambda captures the guarded session pointer instead of this, so the body reads nothing
    // from the data source after a suspension.
    return m_client->run<QList<ChannelModel>>([session](QelApi& api) -> QCoro::Task<QList<ChannelModel>> {
        ApiCall call{.path = QStringLiteral("/api/pay_channels")};
        const auto data = co_await api.call(std::move(call));
        const api::Json raw = api::objects(data ? &*data : nullptr);
        // The session receives the service's rows unmapped. If it is gone by now, the channels are
        // still returned to the caller.
        if (session)
            session->setChannels(raw);
        QList<ChannelModel> channels;
        // Incremented before use, so three rows get the ids 1, 2 and 3. The service's own id goes
        // to pubKey, which an order later hands to chooseChannel.
        qint64 position = 0;
        for (const auto& item : raw) {
            channels.append(ChannelModel{++position, api::string(api::member(item, "name")),
                                         api::string(api::member(item, "id")), api::string(api::member(item, "type")),
                                         false});
        }
        co_return channels;
    });
}

namespace {

// Checks run from account to catalogue to plan before the session's choices are touched, so an
// unknown plan id fails without changing them. The request is taken by value because the coroutine
// outlives the call expression.
QCoro::Task<PayResponseModel> preparePayment(QPointer<QelSession> session, PayRequestModel request)
{
    const auto gone = [] { return QelApiException::keyed(-4, QStringLiteral("errors.signInFirst")); };
    if (!session)
        throw gone();
    // Restoring is tried once. It suspends, so afterwards both cases are possible: the session is
    // gone, or it is still signed out.
    if (!session->account()) {
        co_await session->restore();
        if (!session || !session->account())
            throw gone();
    }
    if (session->packages().isEmpty()) {
        co_await session->refreshCatalog();
        if (!session)
            throw gone();
    }
    // Holds a copy, so the action below does not point into the session's list, which may be
    // replaced while the coroutine waits.
    std::optional<MemberPackage> package;
    for (const MemberPackage& p : session->packages()) {
        if (p.id() == request.id) {
            package = p;
            break;
        }
    }
    if (!package)
        throw QelApiException::keyed(-4, QStringLiteral("payment.packageInvalid"));

    const QString name = QStringLiteral("prepare-payment");
    // The order of the steps matters: the plan and the channel must be chosen before createOrder,
    // which takes no arguments and works from the session's state. The session is tested between
    // the steps because each of them suspends.
    std::function<QCoro::Task<QString>()> action = [session, package, request]() -> QCoro::Task<QString> {
        if (!session)
            throw QelApiException::keyed(-4, QStringLiteral("errors.signInFirst"));
        co_await session->choosePackage(*package);
        if (!session)
            throw QelApiException::keyed(-4, QStringLiteral("errors.signInFirst"));
        co_await session->chooseChannel(request.pubKey);
        if (!session)
            throw QelApiException::keyed(-4, QStringLiteral("errors.signInFirst"));
        co_return co_await session->createOrder();
    };
    // The action yields the payment address only; the order id is read from the session's payment
    // state. If that is missing, the QelError thrown here is not a service answer, so
    // createPayment reports the order as unconfirmed.
    const QString address = co_await session->guarded<QString>(name, std::move(action));
    if (!session || !session->payment().orderId)
        throw QelError(QStringLiteral("order id missing after the order was created"));
    co_return PayResponseModel{*session->payment().orderId, address, address};
}

}  // namespace

// A QelApiException keeps its code and message, so an unknown plan reaches the caller as an API
// failure with code -4.
Deferred<PayResponseModel, ResponseFailure> PaymentDatasource::createPayment(PayRequestModel request) const
{
    std::optional<PayResponseModel> value;
    std::optional<ResponseFailure> failure;
    try {
        value = co_await preparePayment(m_session, std::move(request));
    } catch (const QelApiException& e) {
        failure = ResponseFailure::api(e.code(), e.message());
    } catch (...) {
        // Whatever else went wrong, the order may exist: the user is told to
        // look at the orders before paying again.
        failure = ResponseFailure::unexpected(apiText(QStringLiteral("payment.orderUnconfirmed")));
    }
    if (failure)
        co_return std::unexpected(*failure);
    co_return *value;
}

// Has three endings: the request's failure, none when there is no data, or the parsed answer.
// Callers must keep none apart from an answer whose status is not 1.
Deferred<std::optional<OrderQueryResponse>, ResponseFailure> PaymentDatasource::queryOrder(QString orderId) const
{
    // Named: g++ 12 destroys a braced temporary inside co_await twice.
    const OrderQueryRequest request{orderId};
    auto raw = co_await m_client->request(QStringLiteral("/api/order_query"), HttpMethod::post, request.toJson());
    if (!raw)
        co_return std::unexpected(raw.error());
    // A null data is no answer either.
    if (!raw->value || raw->value->is_null())
        co_return std::optional<OrderQueryResponse>();
    std::optional<ResponseFailure> failure;
    // A status of another kind makes fromJson throw, and that becomes a failure here: {"status":
    // "1"} fails, while {"status": 1} reads as paid and {} as an answer without a status.
    try {
        co_return std::optional<OrderQueryResponse>(OrderQueryResponse::fromJson(*raw->value));
    } catch (...) {
        failure = ResponseFailure::fromCurrentException();
    }
    co_return std::unexpected(*failure);
}

Deferred<QList<OrderModel>, ResponseFailure> PaymentDatasource::getUserOrders() const
{
    return m_client->run<QList<OrderModel>>([](QelApi& api) -> QCoro::Task<QList<OrderModel>> {
        ApiCall call{.path = QStringLiteral("/api/order_list")};
        const auto data = co_await api.call(std::move(call));
        QList<OrderModel> orders;
        // Rows keep the service's order. A row that fromServiceRow refuses ends the whole load
        // instead of being skipped.
        for (const auto& row : api::objects(data ? &*data : nullptr))
            orders.append(OrderModel::fromServiceRow(row));
        co_return orders;
    });
}

// The session is read, not watched, so a change in it does not rebuild the data source.
const Provider<ValueHolder<std::shared_ptr<const PaymentDatasource>>> paymentDatasourceProvider(
    QStringLiteral("paymentDatasourceProvider"),
    [](Ref& ref) {
        auto client = ref.watch(httpClientProvider)->client();
        QPointer<QelSession> session(ref.read(qelSessionProvider));
        return new ValueHolder<std::shared_ptr<const PaymentDatasource>>(
            std::make_shared<const PaymentDatasource>(std::move(client), session));
    },
    {.autoDispose = true});

}  // namespace qel
