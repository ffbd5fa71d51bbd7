#pragma once
// The application's folders: application support (also the working folder:
// logs, profile files, the core's working directory) and the temporary one.

#include "foundation/logger/type_logger.h"
#include "foundation/model/record.h"
#include "foundation/providers/holder.h"
#include "foundation/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace qel {

struct Directories {
    QString baseDir;
    QString tempDir;
    QString workingDir;
    QEL_RECORD(Directories, baseDir, tempDir, workingDir)
};

class AppDirectories : private InfraLogger {
public:
    // Finds the folders, logs them at debug level and creates the base and
    // working folders (with parents) when missing, owner-only (an existing
    // one of ours with wider rights is narrowed). Throws QelError when a
    // folder cannot be made.
    QCoro::Task<Directories> load();

    // The application-support folder (where the database lives).
    static QCoro::Task<QString> getDatabaseDirectory();

    // The application-support folder: the override when one is set, else the
    // platform's. Outside release builds the environment variable
    // QEL_APP_SUPPORT_DIR overrides it too (tests and side-by-side runs).
    static QString applicationSupportDir();
    // Tests: use this folder as the application-support folder ("" clears).
    static void setApplicationSupportOverride(const QString& path);
    // The keychain service the credentials of this folder are filed under:
    // "QEL" for the platform's folder; a folder set by override or by
    // QEL_APP_SUPPORT_DIR gets its own, so side-by-side clients on one
    // keychain never read or overwrite each other's session.
    static QString secureStoreService();
};

// Keep-alive holder of the folders.
extern const Provider<AsyncHolder<Directories>> appDirectoriesProvider;

}  // namespace qel
