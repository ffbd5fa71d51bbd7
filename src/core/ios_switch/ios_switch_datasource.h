#pragma once
// Asks the service whether this version pays through the service's channels.

#include "core/ios_switch/ios_switch_model.h"
#include "core/network/api_http_client.h"

namespace qel {

class IosSwitchDatasource {
public:
    explicit IosSwitchDatasource(std::shared_ptr<ApiHttpClient> client) : m_client(std::move(client)) {}

    // POST "/api/ios_verify" {"version"} without the bearer token; a "status"
    // other than 0 or 1 fails with -2.
    Deferred<IosSwitchModel, ResponseFailure> fetchIosSwitch(IosSwitchRequest request) const;

private:
    std::shared_ptr<ApiHttpClient> m_client;
};

}  // namespace qel
