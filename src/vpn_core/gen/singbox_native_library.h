#pragma once
// The binding to the tunnel core library: where the file is looked for, and the
// ten C entry points resolved by name on their first call. Each thread that
// calls the core (every worker, and the UI thread for the command clients) owns
// its own binding object; the library itself is one per process.

#include "qel_core_api.h"

#include <QLibrary>
#include <QString>
#include <memory>

namespace qel {

class SingboxNativeLibrary {
public:
    // Loads the library at path; a load failure throws QelError.
    explicit SingboxNativeLibrary(const QString& path);
    SingboxNativeLibrary(const SingboxNativeLibrary&) = delete;
    SingboxNativeLibrary& operator=(const SingboxNativeLibrary&) = delete;

    // The path to load: the override when one is set, else the library beside
    // the executable ("../Frameworks/libcore.dylib" on macOS, "../lib/libcore.so"
    // elsewhere), else the bare file name for the system loader.
    static QString locate();
    // Pins the library file (tests, custom installs). Set before the first core call.
    static void setPathOverride(const QString& path);
    // Locates, logs the chosen path and loads.
    static std::unique_ptr<SingboxNativeLibrary> load();

    // Every call answers the core's text: empty for success, else the error.
    // A missing symbol, a null result or a result that is not UTF-8 throws QelError.
    void setupOnce(void* messenger);
    QString setup(const QString& baseDir, const QString& workingDir, const QString& tempDir, qint64 statusPort,
                  bool debug);
    QString parse(const QString& finalPath, const QString& tempPath, bool debug);
    QString changeConfigOptions(const QByteArray& optionsJson);
    QString start(const QString& configPath, bool disableMemoryLimit);
    QString stop();
    QString restart(const QString& configPath, bool disableMemoryLimit);
    QString startCommandClient(int command, qint64 port);
    QString stopCommandClient(int command);
    QString urlTest(const QString& groupTag);

private:
    // One entry point: its address and the typed callable, filled on first use.
    template <class Fn>
    struct Entry {
        QFunctionPointer address = nullptr;
        Fn callable = nullptr;
    };

    template <class Fn>
    Fn resolve(Entry<Fn>& entry, const char* symbol);

    QLibrary m_library;
    Entry<QelCoreSetupOnceFn> m_setupOnce;
    Entry<QelCoreSetupFn> m_setup;
    Entry<QelCoreParseFn> m_parse;
    Entry<QelCoreChangeConfigOptionsFn> m_changeConfigOptions;
    Entry<QelCoreStartFn> m_start;
    Entry<QelCoreStopFn> m_stop;
    Entry<QelCoreRestartFn> m_restart;
    Entry<QelCoreStartCommandClientFn> m_startCommandClient;
    Entry<QelCoreStopCommandClientFn> m_stopCommandClient;
    Entry<QelCoreUrlTestFn> m_urlTest;
};

}  // namespace qel
