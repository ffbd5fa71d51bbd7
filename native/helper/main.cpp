// QelCli: the tunnel helper.
//   QelCli -D <folder> tunnel install --auth-token-file <file>
//   QelCli -D <folder> tunnel status
//   QelCli -D <folder> tunnel uninstall
// "install" checks the token file, then starts the background service (or
// finds it already running) and exits 0 once it listens on 127.0.0.1:18020.

#include "helper_files.h"
#include "helper_service.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace qelcli;

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: QelCli -D <folder> tunnel install --auth-token-file <file>\n"
                 "       QelCli -D <folder> tunnel status\n"
                 "       QelCli -D <folder> tunnel uninstall\n");
    return 64;
}

// Callers return the result directly, so it doubles as the exit code. The log is opened for this
// one line and closed again.
int fail(const std::string& message, int code = 1)
{
    std::fprintf(stderr, "QelCli: %s\n", message.c_str());
    HelperLog().write("install failed: " + message);
    return code;
}

#ifdef QELCLI_TEST_SWITCHES
bool switchSet(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v && std::strcmp(v, "0") != 0;
}
#endif

// Detaches into a new session with closed standard streams and runs the
// service there; the caller reads the start report from the pipe.
int startService(ServiceOptions options)
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return fail("cannot create a pipe");
    // The first child starts the new session and exits at once, so waitpid below leaves no zombie.
    // The second is no session leader, so it cannot gain a controlling terminal, and it outlives
    // this process.
    const pid_t first = ::fork();
    if (first < 0)
        return fail("cannot fork");
    if (first == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t second = ::fork();
        // _exit skips the stdio buffers and exit handlers copied from the parent.
        if (second != 0)
            ::_exit(second < 0 ? 1 : 0);
        // Leaves the caller's folder free to be unmounted. The working folder still resolves
        // because main accepts only absolute paths.
        [[maybe_unused]] const int cd = ::chdir("/");
        ::umask(022);
        ::prctl(PR_SET_NAME, "QelCli", 0, 0, 0);
        const int devNull = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd)
            ::dup2(devNull, fd);
        // If a standard stream was closed, open may have returned 0 to 2; closing that would undo
        // the redirection.
        if (devNull > 2)
            ::close(devNull);
        ::_exit(runService(options, report[1]));
    }
    ::close(report[1]);
    int status = 0;
    ::waitpid(first, &status, 0);

    std::string message;
    pollfd p{report[0], POLLIN, 0};
    // The service reports as soon as it listens; ten seconds is plenty.
    for (int waited = 0; waited < 10'000; waited += 100) {
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buf[256];
        const ssize_t n = ::read(report[0], buf, sizeof buf);
        // Our write end is closed, so end of file comes when the service closes its own, after
        // reporting or by dying; pieces read before that add up to one message.
        if (n <= 0)
            break;
        message.append(buf, size_t(n));
    }
    ::close(report[0]);
    if (message == "L") {
        std::printf("QelCli service listening on 127.0.0.1:%d\n", kServicePort);
        return 0;
    }
    if (message == "S") {
        std::printf("QelCli service started\n");
        return 0;
    }
    // The text after the 'E' is for the user. An empty message falls through: the service died or
    // stayed silent.
    if (!message.empty() && message[0] == 'E')
        return fail(message.substr(1));
    return fail("the service did not report its start");
}

int install(const std::string& folder, const std::string& tokenFile)
{
#ifdef QELCLI_TEST_SWITCHES
    if (switchSet("QELCLI_TEST_FAIL"))
        return fail("install refused (test switch)", 3);
    if (switchSet("QELCLI_TEST_CANCEL")) {
        std::fprintf(stderr, "Request dismissed (test switch)\n");
        return 126;
    }
#endif
    std::string error;
    // Checked before looking for a running service, so a bad token file is an error with code 2
    // even when one is up.
    auto token = readTokenFile(tokenFile, folder, error);
    if (!token)
        return fail(error, 2);
    if (const auto pid = runningService(folder)) {
        std::printf("QelCli service already running (pid %d)\n", int(*pid));
        return 0;
    }
    ServiceOptions options;
    options.workingDirectory = folder;
    options.token = std::move(*token);
#ifdef QELCLI_TEST_SWITCHES
    if (const char* late = std::getenv("QELCLI_TEST_LATE_MS"))
        options.lateMs = std::atoi(late);
    options.neverListen = switchSet("QELCLI_TEST_NEVER_LISTEN");
    // Zero, negative or non-numeric text keeps the default of 2000 ms.
    if (const char* line = std::getenv("QELCLI_TEST_LINE_MS"); line && std::atoi(line) > 0)
        options.requestLineMs = std::atoi(line);
#endif
    HelperLog().write("installing the service for " + folder);
    return startService(std::move(options));
}

int status(const std::string& folder)
{
    // Exit code 0 means running and 3 not running, so a script need not read the text.
    if (const auto pid = runningService(folder)) {
        std::printf("running pid=%d\n", int(*pid));
        return 0;
    }
    std::printf("not running\n");
    return 3;
}

int uninstall(const std::string& folder)
{
    const auto pid = runningService(folder);
    // Nothing to remove counts as success, so uninstall can be repeated.
    if (!pid) {
        std::printf("QelCli service not running\n");
        return 0;
    }
    ::kill(*pid, SIGTERM);
    // Looks every 50 ms for up to 5 seconds. The service waits at most 500 ms in one poll, which
    // leaves it ample time to notice the signal.
    for (int waited = 0; waited < 5000 && ::kill(*pid, 0) == 0; waited += 50)
        ::poll(nullptr, 0, 50);
    // SIGKILL gives the service no chance to remove its pid file, so the unlink below does it;
    // after a normal stop the file is already gone and the failed unlink is ignored.
    if (::kill(*pid, 0) == 0)
        ::kill(*pid, SIGKILL);
    ::unlink(pidFilePath(folder).c_str());
    HelperLog().write("service removed pid=" + std::to_string(*pid));
    std::printf("QelCli service removed\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The program name is dropped, so "-D" is args[0] and the command args[3]; the size check
    // below makes those indexes valid.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 4 || args[0] != "-D" || args[2] != "tunnel")
        return usage();
    const std::string& folder = args[1];
    struct stat st {};
    if (folder.empty() || folder[0] != '/' || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return fail("the working folder must be an existing absolute path", 64);
    const std::string& command = args[3];
    // Argument counts must match exactly; a stray extra word ends in usage().
    if (command == "install" && args.size() == 6 && args[4] == "--auth-token-file")
        return install(folder, args[5]);
    if (command == "status" && args.size() == 4)
        return status(folder);
    if (command == "uninstall" && args.size() == 4)
        return uninstall(folder);
    return usage();
}
