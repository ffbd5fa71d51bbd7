#pragma once
// The routing mode as the tray shows and changes it. The application state
// owns this mode, and the application (which keeps the tray running) sits
// above the tray, so the application puts its own source in here; until it
// does, the tray follows the stored mode and asks the connect controller.

#include "foundation/preferences/connection_mode.h"
#include "foundation/providers/provider_container.h"

namespace qel {

class TrayRouteMode : public Holder {
    Q_OBJECT
public:
    using Holder::Holder;
    // changed() fires only when the mode changed.
    virtual ConnectionMode mode() const = 0;
    // Shows the mode at once and applies it without waiting; a refused
    // change is the source's to report.
    virtual void setMode(ConnectionMode mode) = 0;
};

// Follows the stored mode; a change is shown at once and handed to the
// connect controller, whose refusal is shown as an error toast.
class StoredTrayRouteMode final : public TrayRouteMode {
    Q_OBJECT
public:
    explicit StoredTrayRouteMode(Ref& ref);
    ConnectionMode mode() const override { return m_mode; }
    void setMode(ConnectionMode mode) override;

private:
    void show(ConnectionMode mode);
    QPointer<ProviderContainer> m_container;
    ConnectionMode m_mode = ConnectionMode::smart;
};

extern const Provider<TrayRouteMode> trayRouteModeProvider;

}  // namespace qel
