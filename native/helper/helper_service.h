#pragma once
// The helper's background service: listens on 127.0.0.1:18020 and answers
// each client that sends the shared token ("OK") or refuses it ("DENIED").

#include <string>

namespace qelcli {

struct ServiceOptions {
    std::string workingDirectory;
    std::string token;
    // How long a client may take to send its whole request line.
    int requestLineMs = 2000;
    // Test switches: start listening this late, or never.
    int lateMs = 0;
    bool neverListen = false;
};

// Runs in the detached service process until SIGTERM or SIGINT. `notifyFd`
// tells the installing process how the start went: "L" listening, "S" started
// without listening yet, "E" followed by a message on failure. Returns the
// process's exit code.
int runService(const ServiceOptions& options, int notifyFd);

}  // namespace qelcli
