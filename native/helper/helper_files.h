#pragma once
// Files of the helper: its log in the temporary folder, the token file it is
// given, and its pid file in the working folder. The helper runs as root in
// folders users can write to, so nothing here follows a symbolic link.

#include <optional>
#include <string>
#include <sys/types.h>

namespace qelcli {

constexpr int kServicePort = 18020;
constexpr const char* kPidFileName = "qel-cli.pid";

std::string temporaryDirectory();

// Appends timestamped lines to "qel-cli.log" in the temporary folder. A log
// that cannot be opened safely is skipped, never fatal.
class HelperLog {
public:
    HelperLog();
    ~HelperLog();
    HelperLog(const HelperLog&) = delete;
    HelperLog& operator=(const HelperLog&) = delete;
    void write(const std::string& line) const;

private:
    int m_fd = -1;
};

// The token of an owner-only regular file that belongs to us or to the owner
// of the working folder, by the rule the client follows too
// (qel_helper_token.h). Answers nothing and sets `error` otherwise (never
// quoting the file).
std::optional<std::string> readTokenFile(const std::string& path, const std::string& workingDirectory, std::string& error);

bool constantTimeEquals(const std::string& a, const std::string& b);

std::string pidFilePath(const std::string& workingDirectory);
bool writePidFile(const std::string& workingDirectory, pid_t pid);
std::optional<pid_t> readPidFile(const std::string& workingDirectory);
// The pid of this program's service for the folder, when it is alive.
std::optional<pid_t> runningService(const std::string& workingDirectory);

}  // namespace qelcli
