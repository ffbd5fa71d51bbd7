/*
 * Wires the node data side together: the repository is built from the current data source and
 * service, and the data source from the current HTTP client and payload cache. Because these
 * builders watch their inputs, a replaced client leads to a new data source and then to a new
 * repository.
 */
#include "core/node/node_providers.h"

#include "core/network/http_client_provider.h"

namespace qel {

const Provider<ValueHolder<NodesDatasource>> nodesDatasourceProvider(
    QStringLiteral("nodesDatasourceProvider"),
    [](Ref& ref) {
        auto client = ref.watch(httpClientProvider)->client();
        QPointer<NodePayloadCache> cache(ref.watch(nodePayloadCacheProvider));
        return new ValueHolder<NodesDatasource>(NodesDatasource(std::move(client), cache));
    },
    {.autoDispose = true});

// Has no autoDispose, unlike its neighbours; the service holds just a guarded pointer, so it does
// not keep the container alive.
const Provider<ValueHolder<NodesService>> nodesServiceProvider(QStringLiteral("nodesServiceProvider"), [](Ref& ref) {
    return new ValueHolder<NodesService>(NodesService(QPointer<ProviderContainer>(&ref.container())));
});

const Provider<ValueHolder<std::shared_ptr<NodesDataRepository>>> nodesDataRepositoryProvider(
    QStringLiteral("nodesDataRepositoryProvider"),
    [](Ref& ref) {
        std::shared_ptr<NodesDataRepository> repository = std::make_shared<NodesDataRepositoryImp>(
            ref.watch(nodesDatasourceProvider)->value(), ref.watch(nodesServiceProvider)->value());
        return new ValueHolder<std::shared_ptr<NodesDataRepository>>(std::move(repository));
    },
    {.autoDispose = true});

}  // namespace qel
