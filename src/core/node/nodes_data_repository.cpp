/*
 * Joins two sources: node requests pass straight to the data source, the stored choice passes to
 * the service, and the line list needs both, being fetched first and then marked against the
 * stored line.
 */
#include "core/node/nodes_data_repository.h"

namespace qel {

namespace {

// Takes both objects by value so that the coroutine owns them and can finish even if the
// repository is released while the request is running.
Deferred<QList<CountryListV2Item>, ResponseFailure> markedCountryList(NodesDatasource datasource, NodesService service)
{
    auto result = co_await datasource.getCountryList();
    if (!result)
        co_return result;
    // Read after the await, so a line chosen while the request was running is the one marked.
    const std::optional<CountryModel> stored = service.selectedCountry();
    for (CountryListV2Item& group : *result) {
        // Assigned for every line, so without a stored line all end up false.
        for (CountryModel& line : group.countries)
            line.isSelected = stored && line.isoCode == stored->isoCode && line.vipLevel == stored->vipLevel;
    }
    co_return result;
}

}  // namespace

Deferred<QList<CountryListV2Item>, ResponseFailure> NodesDataRepositoryImp::getCountryList()
{
    return markedCountryList(m_datasource, m_service);
}

Deferred<QList<NodeModel>, ResponseFailure> NodesDataRepositoryImp::getNodes(NodeRequest request)
{
    return m_datasource.getNodes(std::move(request));
}

Deferred<NodeConfigModel, ResponseFailure> NodesDataRepositoryImp::getNodeConfig(NodeConfigRequest request)
{
    return m_datasource.getNodeConfig(std::move(request));
}

QCoro::Task<void> NodesDataRepositoryImp::selectCountry(std::optional<CountryModel> country)
{
    return m_service.selected(std::move(country));
}

std::optional<CountryModel> NodesDataRepositoryImp::selectedCountry() const
{
    return m_service.selectedCountry();
}

}  // namespace qel
