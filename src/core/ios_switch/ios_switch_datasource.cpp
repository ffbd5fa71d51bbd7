/*
 * Posts a version to the service and turns the status in its answer into a switch model, all
 * inside the callback given to the client's run.
 */
#include "core/ios_switch/ios_switch_datasource.h"

#include "core/api/qel_api_exception.h"

namespace qel {

Deferred<IosSwitchModel, ResponseFailure> IosSwitchDatasource::fetchIosSwitch(IosSwitchRequest request) const
{
    ApiCall call;
    call.path = QStringLiteral("/api/ios_verify");
    call.method = QStringLiteral("POST");
    call.body = api::Json{{"version", request.version.toStdString()}};
    call.auth = false;
    return m_client->run<IosSwitchModel>([call](QelApi& api) -> QCoro::Task<IosSwitchModel> {
        const auto data = co_await api.call(call);
        const api::Json answer = api::object(data.value_or(api::Json(nullptr)));
        const api::Json* status = api::member(answer, "status");
        // A missing, textual or fractional status becomes -1 and is refused below together with
        // numbers such as 2.
        const qint64 value = status && status->is_number_integer() ? status->get<qint64>() : -1;
        if (value != 0 && value != 1)
            throw QelApiException::keyed(-2, QStringLiteral("errors.iosSwitchInvalid"));
        // Wrapped under the key fromJson reads, so 1 gives true and 0 gives false.
        co_return IosSwitchModel::fromJson(api::Json{{"r", value}});
    });
}

}  // namespace qel
