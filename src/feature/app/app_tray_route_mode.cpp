/*
 * Bridges the tray and AppNotifier. A tray choice goes only to the notifier, and m_mode changes
 * when the notifier's state comes back through the listener.
 */
#include "feature/app/app_tray_route_mode.h"

#include "feature/app/app_notifier.h"

namespace qel {

AppTrayRouteMode::AppTrayRouteMode(Ref& ref)
{
    ref.listen(
        appNotifierProvider,
        [this](AppNotifier* app) {
            m_app = app;
            show(toConnectionMode(app->state().routeMode));
        },
        true);
}

void AppTrayRouteMode::show(ConnectionMode mode)
{
    // Notifier updates about other fields also arrive here, so an unchanged mode stays silent.
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit changed();
}

void AppTrayRouteMode::setMode(ConnectionMode mode)
{
    if (m_app)
        m_app->setRouteMode(toRouteMode(mode));
}

void useApplicationTrayRouteMode(ProviderContainer& container)
{
    container.overrideWith(trayRouteModeProvider, [](Ref& ref) { return new AppTrayRouteMode(ref); });
}

}  // namespace qel

#include "moc_app_tray_route_mode.cpp"
