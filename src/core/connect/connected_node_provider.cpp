/*
 * Defines two holders: the node in use, empty until someone sets it, and a routing mode that
 * starts as smart and follows the stored preference. Setting the mode holder does not write the
 * preference.
 */
#include "core/connect/connected_node_provider.h"

#include "foundation/preferences/general_preferences.h"

namespace qel {

const Provider<ValueHolder<std::optional<ConnectedNodeInfo>>> connectedNodeProvider(
    QStringLiteral("connectedNodeProvider"), [](Ref&) { return new ValueHolder<std::optional<ConnectedNodeInfo>>(); });

const Provider<ValueHolder<ConnectionMode>> connectionModeProvider(
    QStringLiteral("connectionModeProvider"), [](Ref& ref) {
        auto* holder = new ValueHolder<ConnectionMode>(ConnectionMode::smart);
        ref.listen(
            Preferences::connectionMode, [holder](auto* pref) { holder->set(pref->state()); }, true);
        return holder;
    });

}  // namespace qel
