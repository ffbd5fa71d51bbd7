/*
 * Derives both log file paths from one folder and provides them once the application folders are
 * loaded.
 */
#include "vpn_core/core/log_path_resolver.h"

#include "foundation/utils/result.h"
#include "vpn_core/core/app_directories.h"

#include <QDir>

namespace qel {

QString LogPathResolver::appFile() const { return QDir(m_directory).filePath(QStringLiteral("app.log")); }

QString LogPathResolver::coreFile() const { return QDir(m_directory).filePath(QStringLiteral("box.log")); }

const Provider<ValueHolder<LogPathResolver>> logPathResolverProvider("logPathResolverProvider", [](Ref& ref) {
    // Watching, not just reading, ties this provider to the folders, so it is built again when
    // they change. Until they have a value it throws, and no resolver with an empty folder gets
    // out.
    const auto& state = ref.watch(appDirectoriesProvider)->state();
    if (state.isLoading() || !state.hasValue())
        throw QelError(QStringLiteral("the application folders are not loaded yet"));
    return new ValueHolder<LogPathResolver>(LogPathResolver(state.value().workingDir));
});

}  // namespace qel
