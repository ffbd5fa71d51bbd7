#pragma once
// The holders of the line and node data side.

#include "foundation/providers/provider_container.h"
#include "core/node/nodes_data_repository.h"

namespace qel {

// Released when unwatched; rebuilt with a new HTTP client.
extern const Provider<ValueHolder<NodesDatasource>> nodesDatasourceProvider;
extern const Provider<ValueHolder<NodesService>> nodesServiceProvider;
extern const Provider<ValueHolder<std::shared_ptr<NodesDataRepository>>> nodesDataRepositoryProvider;

}  // namespace qel
