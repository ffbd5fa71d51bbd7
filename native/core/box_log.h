#pragma once

#include <string>

namespace qelcore {

// The core's own log file, "box.log" in the working folder given to setup.
// Lines are appended; the client empties the file at its start-up.
class BoxLog {
public:
    static void open(const std::string &workingDir);
    static void info(const std::string &text);
    static void warn(const std::string &text);
    static void error(const std::string &text);

private:
    static void write(const char *level, const std::string &text);
};

} // namespace qelcore
