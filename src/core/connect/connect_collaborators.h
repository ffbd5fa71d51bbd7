#pragma once
// What the connect controller needs of its neighbours, as replaceable
// functions: the line and node sources, the profile store, the tunnel
// helper, the latency test and the error toast. The application's set binds
// the real holders; tests replace single entries.

#include "core/api/api_readers.h"
#include "core/api/response_failure.h"
#include "core/connect/config/tunnel_config.h"
#include "foundation/providers/provider_container.h"
#include "core/vpn/desktop/desktop_tun.h"
#include "core/node/model/country_state.h"
#include "core/node/model/server_selection.h"

#include <QCoro/QCoroTask>
#include <expected>
#include <functional>

namespace qel {

struct ConnectCollaborators {
    // The service's nodes of the moment ("/api/auto_node_list").
    std::function<Deferred<QList<NodeModel>, ResponseFailure>()> autoNodes;
    // The stored line of manual connects, and its nodes ("/api/node_list").
    std::function<std::optional<CountryModel>()> selectedCountry;
    std::function<QCoro::Task<NodesState>()> loadNodes;
    // The local configuration of one node (by its id as text).
    std::function<QCoro::Task<NodeConfigState>(QString)> loadConfig;
    // Stores the configuration text as a new local profile; true when the new
    // profile is now the active one, an error text when nothing was stored.
    std::function<QCoro::Task<std::expected<bool, QString>>(QString content)> addProfile;
    // Makes the tunnel helper ready.
    std::function<QCoro::Task<DesktopTunOperationResult>()> ensureTunnelHelper;
    // The latency test of the "select" group.
    std::function<QCoro::Task<std::expected<void, QString>>()> urlTest;
    std::function<void(const QString&)> toastError;
    TunnelEndpoints endpoints;
};

// The application's set, bound to the holders of the given container.
ConnectCollaborators applicationConnectCollaborators(ProviderContainer& container);

// Overridden by tests (and by nothing else).
extern const Provider<ValueHolder<ConnectCollaborators>> connectCollaboratorsProvider;

}  // namespace qel
