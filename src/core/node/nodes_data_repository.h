#pragma once
// Lines and nodes for the state holders: the data source's results, with the
// line list marked against the stored selected line.

#include "core/node/nodes_datasource.h"
#include "core/node/nodes_service.h"

namespace qel {

class NodesDataRepository {
public:
    virtual ~NodesDataRepository() = default;
    virtual Deferred<QList<CountryListV2Item>, ResponseFailure> getCountryList() = 0;
    virtual Deferred<QList<NodeModel>, ResponseFailure> getNodes(NodeRequest request) = 0;
    virtual Deferred<NodeConfigModel, ResponseFailure> getNodeConfig(NodeConfigRequest request) = 0;
    virtual QCoro::Task<void> selectCountry(std::optional<CountryModel> country) = 0;
    virtual std::optional<CountryModel> selectedCountry() const = 0;
};

class NodesDataRepositoryImp : public NodesDataRepository {
public:
    NodesDataRepositoryImp(NodesDatasource datasource, NodesService service)
        : m_datasource(std::move(datasource)), m_service(std::move(service))
    {
    }

    // Every line is marked selected when its ISO code and level equal the
    // stored line's (the line id is not compared here).
    Deferred<QList<CountryListV2Item>, ResponseFailure> getCountryList() override;
    Deferred<QList<NodeModel>, ResponseFailure> getNodes(NodeRequest request) override;
    Deferred<NodeConfigModel, ResponseFailure> getNodeConfig(NodeConfigRequest request) override;
    QCoro::Task<void> selectCountry(std::optional<CountryModel> country) override;
    std::optional<CountryModel> selectedCountry() const override;

    const NodesDatasource& datasource() const { return m_datasource; }

private:
    NodesDatasource m_datasource;
    NodesService m_service;
};

}  // namespace qel
