#pragma once
// The payment calls of the membership screens: the channels (which also
// fills the session's channel list that order creation checks against),
// order creation through the session, the check of one order and the
// user's orders. Every failure is the failure side, never a throw.

#include "core/network/api_http_client.h"
#include "core/session/qel_session.h"
#include "feature/payment/model/channel_model.h"
#include "feature/payment/model/order_model.h"
#include "feature/payment/model/order_query_model.h"
#include "feature/payment/model/pay_request_model.h"
#include "feature/payment/model/pay_response_model.h"
#include "foundation/providers/provider_container.h"

namespace qel {

class PaymentDatasource {
public:
    PaymentDatasource(std::shared_ptr<ApiHttpClient> client, QPointer<QelSession> session)
        : m_client(std::move(client)), m_session(std::move(session))
    {
    }
    virtual ~PaymentDatasource() = default;

    Deferred<QList<ChannelModel>, ResponseFailure> getPayChannels() const;
    // Restores a signed-out session once, loads the catalogue when the
    // session has none, then chooses the plan and the channel and creates
    // the order under the session's "prepare-payment" action.
    // Virtual so tests can end an order creation the way only a fault
    // inside the client does.
    virtual Deferred<PayResponseModel, ResponseFailure> createPayment(PayRequestModel request) const;
    // None when the answer has no data.
    Deferred<std::optional<OrderQueryResponse>, ResponseFailure> queryOrder(QString orderId) const;
    Deferred<QList<OrderModel>, ResponseFailure> getUserOrders() const;

    const QPointer<QelSession>& session() const { return m_session; }

private:
    std::shared_ptr<ApiHttpClient> m_client;
    QPointer<QelSession> m_session;
};

// Released when unwatched; a new HTTP client gives a new data source.
extern const Provider<ValueHolder<std::shared_ptr<const PaymentDatasource>>> paymentDatasourceProvider;

}  // namespace qel
