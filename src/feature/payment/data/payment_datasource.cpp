#include "feature/payment/data/payment_datasource.h"

namespace qel {

Deferred<QList<ChannelModel>, ResponseFailure> PaymentDatasource::getPayChannels() const
{
    QPointer<QelSession> session = m_session;
    return m_client->run<QList<ChannelModel>>([session](QelApi& api) -> QCoro::Task<QList<ChannelModel>> {
        ApiCall call{.path = QStringLiteral("/api/pay_channels")};
        const auto data = co_await api.call(std::move(call));
        const api::Json raw = api::objects(data ? &*data : nullptr);
        if (session)
            session->setChannels(raw);
        QList<ChannelModel> channels;
        qint64 position = 0;
        for (const auto& item : raw) {
            channels.append(ChannelModel{++position, api::string(api::member(item, "name")),
                                         api::string(api::member(item, "id")), api::string(api::member(item, "type")),
                                         false});
        }
        co_return channels;
    });
}

}  // namespace qel
