#pragma once
// The root printer of the process: each record goes to the console and to
// app.log. Installed in three phases by the engine start-up.

#include "foundation/logger/console_printer.h"
#include "foundation/logger/file_log_printer.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace qel {

class LoggerController : public LogPrinter {
public:
    using FilePrinters = std::vector<std::pair<QString, std::shared_ptr<FileLogPrinter>>>;

    LoggerController(std::shared_ptr<ConsolePrinter> console, FilePrinters files);

    // Console alone, threshold all.
    static void preInit();
    // Console and {"app": app.log at appLogPath} (opened at the next record),
    // kept as the single instance, threshold all.
    static void init(const QString& appLogPath);
    // The single instance again, threshold all in debug mode, info otherwise.
    static void postInit(bool debugMode);
    // The single instance from init on (nullptr before).
    static std::shared_ptr<LoggerController> instance();

    void onLog(const LogRecord& record) override;

    const std::shared_ptr<ConsolePrinter>& console() const { return m_console; }
    const FilePrinters& filePrinters() const { return m_files; }

private:
    std::shared_ptr<ConsolePrinter> m_console;
    FilePrinters m_files;
};

}  // namespace qel
