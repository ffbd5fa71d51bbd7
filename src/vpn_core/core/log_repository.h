#pragma once
// Prepares the log files at start-up.

#include "foundation/logger/type_logger.h"
#include "foundation/providers/holder.h"
#include "foundation/providers/provider_container.h"
#include "foundation/utils/result.h"
#include "vpn_core/core/log_failure.h"
#include "vpn_core/core/log_path_resolver.h"

#include <memory>

namespace qel {

class LogRepository {
public:
    virtual ~LogRepository() = default;
    // Makes the log folder, empties (or creates) box.log and creates app.log
    // when missing; an existing app.log is left to the file printer, which
    // emptied it when it opened it.
    virtual Deferred<Unit, LogFailure> init() = 0;
};

class LogRepositoryImpl : public LogRepository, private InfraLogger {
public:
    explicit LogRepositoryImpl(LogPathResolver paths) : m_paths(std::move(paths)) {}
    Deferred<Unit, LogFailure> init() override;

private:
    LogPathResolver m_paths;
};

// Keep-alive holder of the repository after a successful init; a failing
// init ends the holder in its error.
extern const Provider<AsyncHolder<std::shared_ptr<LogRepository>>> logRepositoryProvider;

}  // namespace qel
