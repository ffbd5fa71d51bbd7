#pragma once
// The engine options written before every connect, one after the other.

#include "foundation/preferences/connection_mode.h"
#include "foundation/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <functional>

namespace qel {

struct EngineOptionWrite {
    QString key;
    // The value as the engine layer prints it (for logs and checks).
    QString printed;
    std::function<QCoro::Task<void>(ProviderContainer&)> apply;
};

// The writes in their fixed order: smart routes domestic destinations
// directly (region cn), global sends everything through the tunnel (other);
// serviceHosts are kept off the tunnel.
QList<EngineOptionWrite> engineOptionWrites(ConnectionMode mode, const QStringList& serviceHosts);

// Awaits each write in turn. A value the option's own check refuses is not
// stored and the previous one stays.
QCoro::Task<void> writeEngineOptions(ProviderContainer& container, ConnectionMode mode, QStringList serviceHosts);

}  // namespace qel
