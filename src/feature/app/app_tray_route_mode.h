#pragma once
// The tray's routing mode, taken from and handed to the application state:
// the tray, the screens and the connection show one mode, and a change from
// the tray goes the same way as one from a screen (a refusal shows as an
// error toast there).

#include "feature/desktop/tray_route_mode.h"

#include <QPointer>

namespace qel {

class AppNotifier;

class AppTrayRouteMode final : public TrayRouteMode {
    Q_OBJECT
public:
    explicit AppTrayRouteMode(Ref& ref);
    ConnectionMode mode() const override { return m_mode; }
    void setMode(ConnectionMode mode) override;

private:
    void show(ConnectionMode mode);
    QPointer<AppNotifier> m_app;
    ConnectionMode m_mode = ConnectionMode::smart;
};

// Makes the tray follow the application state instead of the stored mode.
void useApplicationTrayRouteMode(ProviderContainer& container);

}  // namespace qel
