/*
 * Keeps the tray's copy of the routing mode in step with the stored one and passes the user's
 * choice on to the connect controller.
 */
#include "feature/desktop/tray_route_mode.h"

#include "core/api/qel_api_exception.h"
#include "core/connect/connect_notifier.h"
#include "core/connect/connected_node_provider.h"
#include "core/ui/toast.h"

namespace qel {

namespace {
QCoro::Task<void> applyMode(QPointer<ProviderContainer> container, ConnectionMode mode)
{
    if (!container)
        co_return;
    std::optional<QString> refused;
    try {
        co_await container->read(connectNotifierProvider)->setConnectionMode(mode);
    } catch (const QelApiException& e) {
        refused = e.message();
    }
    // The container may have gone while the change was awaited, so it is tested again.
    if (refused && container)
        container->read(toastProvider)->error(*refused);
}
}  // namespace

StoredTrayRouteMode::StoredTrayRouteMode(Ref& ref) : m_container(&ref.container())
{
    ref.listen(
        connectionModeProvider, [this](ValueHolder<ConnectionMode>* stored) { show(stored->value()); }, true);
}

void StoredTrayRouteMode::show(ConnectionMode mode)
{
    // setMode and the stored mode's listener both end here: when the store later reports the mode
    // already shown, changed() is not emitted twice.
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit changed();
}

void StoredTrayRouteMode::setMode(ConnectionMode mode)
{
    show(mode);
    applyMode(m_container, mode);
}

const Provider<TrayRouteMode> trayRouteModeProvider(QStringLiteral("trayRouteModeProvider"),
                                                    [](Ref& ref) { return new StoredTrayRouteMode(ref); });

}  // namespace qel

#include "moc_tray_route_mode.cpp"
