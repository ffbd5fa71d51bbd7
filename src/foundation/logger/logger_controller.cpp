/*
 * Sets up the root printer in steps and passes each record on to the console and then to the file
 * printers. init() builds the controller and publishes it as the instance, which postInit() later
 * looks up to set the final threshold. onLog() takes no lock of its own, since Logger::log() calls
 * it under the root lock.
 */
#include "foundation/logger/logger_controller.h"

#include <mutex>

namespace qel {

namespace {
std::mutex g_instanceMutex;
std::shared_ptr<LoggerController> g_instance;
}  // namespace

LoggerController::LoggerController(std::shared_ptr<ConsolePrinter> console, FilePrinters files)
    : m_console(std::move(console)), m_files(std::move(files))
{
}

void LoggerController::preInit()
{
    setRootPrinter(std::make_shared<ConsolePrinter>(), LoggerLevel::All);
}

void LoggerController::init(const QString& appLogPath)
{
    auto controller = std::make_shared<LoggerController>(
        std::make_shared<ConsolePrinter>(),
        FilePrinters{{QStringLiteral("app"), std::make_shared<FileLogPrinter>(appLogPath)}});
    {
        // The scope releases this lock before setRootPrinter() takes the root lock, so the two are
        // not held together.
        std::lock_guard lock(g_instanceMutex);
        g_instance = controller;
    }
    setRootPrinter(controller, LoggerLevel::All);
}

void LoggerController::postInit(bool debugMode)
{
    auto controller = instance();
    if (!controller) {
        // Without init there is no file to write: the console alone.
        setRootPrinter(std::make_shared<ConsolePrinter>(), debugMode ? LoggerLevel::All : LoggerLevel::Info);
        return;
    }
    // Reinstalls the same controller, so its open file carries on and only the threshold changes.
    setRootPrinter(controller, debugMode ? LoggerLevel::All : LoggerLevel::Info);
}

std::shared_ptr<LoggerController> LoggerController::instance()
{
    std::lock_guard lock(g_instanceMutex);
    return g_instance;
}

void LoggerController::onLog(const LogRecord& record)
{
    m_console->onLog(record);
    for (const auto& [name, printer] : m_files)
        printer->onLog(record);
}

}  // namespace qel
