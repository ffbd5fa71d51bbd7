#pragma once
// The application start-up over the real holders: the first tree with the
// progress splash, the start-up steps, the hand-over to the application tree.

#include "foundation/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <functional>

namespace qel {

// The two environment overrides every run needs (both sides run as prod),
// and the preferences file in the application-support folder.
void applyProductionOverrides(ProviderContainer& container);
// What the shell gives the layers below it (part of the above): the error
// toasts of the service layer, the desktop's handler for outside links and
// the tray's routing mode through the application state.
void applyShellServices(ProviderContainer& container);

// The start-up steps wired to this container's holders.
struct StartupActions;
StartupActions realStartupActions(QPointer<ProviderContainer> container);

// Runs the whole start-up; showApplication starts the second tree.
QCoro::Task<void> lazyBootstrap(ProviderContainer& container, std::function<void()> showApplication);

}  // namespace qel
