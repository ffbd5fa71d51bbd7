#pragma once
// The plan catalogue of the service, projected onto the plan records the
// membership page shows, split into ordinary and top-tier plans.

#include "core/network/api_http_client.h"
#include "feature/vip/model/vip_package.h"
#include "foundation/providers/provider_container.h"

namespace qel {

class VipDatasource {
public:
    explicit VipDatasource(std::shared_ptr<ApiHttpClient> client) : m_client(std::move(client)) {}

    // GET "/api/vip_types"; a failure of the request or of reading the
    // catalogue logs one warning line (never the data) and becomes the
    // failure side.
    Deferred<VipPackagesResponse, ResponseFailure> getAllVipPackages() const;

    // The catalogue's data to plan records: group 200 plans are the top
    // tier, every other group the ordinary list, each in catalogue order.
    // Throws when a value has a kind the plan record does not take.
    static VipPackagesResponse parsePackages(const api::Json& data);

private:
    std::shared_ptr<ApiHttpClient> m_client;
};

class VipRepository {
public:
    explicit VipRepository(std::shared_ptr<const VipDatasource> datasource) : m_datasource(std::move(datasource)) {}
    Deferred<VipPackagesResponse, ResponseFailure> getAllVipPackages() const { return m_datasource->getAllVipPackages(); }

private:
    std::shared_ptr<const VipDatasource> m_datasource;
};

// Both follow the application HTTP client: a new client, a new data source,
// a new repository.
extern const Provider<ValueHolder<std::shared_ptr<const VipDatasource>>> vipDatasourceProvider;
extern const Provider<ValueHolder<std::shared_ptr<const VipRepository>>> vipRepositoryProvider;

}  // namespace qel
