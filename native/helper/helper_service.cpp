#include "helper_service.h"

#include "helper_files.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace qelcli {

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onStopSignal(int) { g_stop = 1; }

void notify(int fd, const std::string& message)
{
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t n = ::write(fd, message.data(), message.size());
    ::close(fd);
}

// Sleeps up to ms, waking early when asked to stop.
void pause(int ms)
{
    while (ms > 0 && !g_stop) {
        const int step = ms < 100 ? ms : 100;
        ::poll(nullptr, 0, step);
        ms -= step;
    }
}

void answer(int client, const std::string& token, const HelperLog& log)
{
    timeval limit{2, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string line;
    char c;
    while (line.size() < 128) {
        const ssize_t n = ::recv(client, &c, 1, 0);
        if (n <= 0 || c == '\n')
            break;
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const bool accepted = constantTimeEquals(line, token);
    const char* reply = accepted ? "OK QelCli\n" : "DENIED\n";
    [[maybe_unused]] const ssize_t n = ::send(client, reply, std::strlen(reply), MSG_NOSIGNAL);
    log.write(accepted ? "client accepted" : "client refused: wrong token");
}

}  // namespace

int runService(const ServiceOptions& options, int notifyFd)
{
    HelperLog log;
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    const pid_t self = ::getpid();
    if (!writePidFile(options.workingDirectory, self)) {
        log.write("cannot write the pid file");
        notify(notifyFd, "Ecannot write the pid file in the working folder");
        return 1;
    }
    const auto cleanUp = [&] {
        if (readPidFile(options.workingDirectory) == self)
            ::unlink(pidFilePath(options.workingDirectory).c_str());
    };

    if (options.neverListen || options.lateMs > 0) {
        notify(notifyFd, "S");
        notifyFd = -1;
        log.write(options.neverListen ? "service started; it will not listen (test switch)"
                                      : "service started; listening later (test switch)");
        if (options.neverListen) {
            while (!g_stop)
                pause(1000);
            cleanUp();
            log.write("service stopped");
            return 0;
        }
        pause(options.lateMs);
    }

    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kServicePort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (server < 0 || ::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(server, 16) != 0) {
        const std::string reason = std::string("cannot listen on 127.0.0.1:18020: ") + std::strerror(errno);
        log.write(reason);
        notify(notifyFd, "E" + reason);
        if (server >= 0)
            ::close(server);
        cleanUp();
        return 1;
    }
    log.write("service listening on 127.0.0.1:18020 pid=" + std::to_string(self));
    notify(notifyFd, "L");

    while (!g_stop) {
        pollfd p{server, POLLIN, 0};
        if (::poll(&p, 1, 500) <= 0)
            continue;
        const int client = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        answer(client, options.token, log);
        ::close(client);
    }
    ::close(server);
    cleanUp();
    log.write("service stopped");
    return 0;
}

}  // namespace qelcli
