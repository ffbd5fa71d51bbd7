#pragma once
// The payment channels of the service; loading them also fills the
// session's raw channel list that order creation checks against.

#include "core/network/api_http_client.h"
#include "core/session/qel_session.h"
#include "feature/payment/data/channel_model.h"

namespace qel {

class PaymentDatasource {
public:
    PaymentDatasource(std::shared_ptr<ApiHttpClient> client, QPointer<QelSession> session)
        : m_client(std::move(client)), m_session(std::move(session))
    {
    }

    Deferred<QList<ChannelModel>, ResponseFailure> getPayChannels() const;

private:
    std::shared_ptr<ApiHttpClient> m_client;
    QPointer<QelSession> m_session;
};

}  // namespace qel
