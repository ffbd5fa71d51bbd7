#pragma once
// Where the log files live: "app.log" and the core's "box.log" in the
// working folder.

#include "foundation/providers/holder.h"
#include "foundation/providers/provider_container.h"

#include <QString>

namespace qel {

class LogPathResolver {
public:
    LogPathResolver() = default;
    explicit LogPathResolver(QString directory) : m_directory(std::move(directory)) {}

    const QString& directory() const { return m_directory; }
    QString appFile() const;
    QString coreFile() const;

    bool operator==(const LogPathResolver&) const = default;

private:
    QString m_directory;
};

// Built from the loaded folders; reading it before they are loaded fails.
extern const Provider<ValueHolder<LogPathResolver>> logPathResolverProvider;

}  // namespace qel
