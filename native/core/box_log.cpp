/*
 * Appends time-stamped lines to one log file shared by the whole process. The level methods all go
 * through write, which uses the handle set by open under the same mutex, so lines from several
 * threads don't mix.
 */
#include "box_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace qelcore {

namespace {
std::mutex g_mutex;
FILE *g_file = nullptr;
} // namespace

void BoxLog::open(const std::string &workingDir) {
    const std::string path = (std::filesystem::path(workingDir) / "box.log").string();
    std::lock_guard lock(g_mutex);
    if (g_file)
        std::fclose(g_file);
    // When this fails the handle is null, and write drops its lines silently until a later open
    // succeeds.
    g_file = std::fopen(path.c_str(), "a");
}

void BoxLog::info(const std::string &text) { write("INFO", text); }
void BoxLog::warn(const std::string &text) { write("WARN", text); }
void BoxLog::error(const std::string &text) { write("ERROR", text); }

void BoxLog::write(const char *level, const std::string &text) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Keeps the part below a second: 1700000000123 ms since the epoch gives 123, printed as
    // ".123".
    const int millis = int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::lock_guard lock(g_mutex);
    if (!g_file)
        return;
    std::fprintf(g_file, "%s.%03d %s %s\n", stamp, millis, level, text.c_str());
    std::fflush(g_file);
}

} // namespace qelcore
