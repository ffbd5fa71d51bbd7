#pragma once
// The node in use, as the connection card, the tray and the history show it,
// and the routing mode mirror.

#include "foundation/preferences/connection_mode.h"
#include "foundation/preferences/country_model.h"
#include "foundation/providers/provider_container.h"

#include <optional>

namespace qel {

// A plain record: every set notifies.
struct ConnectedNodeInfo {
    QString countryName;
    QString englishName;
    QString isoCode;
    qint64 nodeId = 0;
    GroupLevel level = GroupLevel::unknown;
    bool isAuto = false;
    QString lineName;
};

// Nothing at start; filled while connecting and connected.
extern const Provider<ValueHolder<std::optional<ConnectedNodeInfo>>> connectedNodeProvider;

// The stored routing mode ("connection_mode"), read-only.
extern const Provider<ValueHolder<ConnectionMode>> connectionModeProvider;

}  // namespace qel
