/*
 * Runs the token-checking service as a single-threaded poll loop. runService installs the signal
 * handlers, claims the folder with a pid file, opens the loopback listener, reports over
 * `notifyFd` and hands over to serveClients, which gathers each client's line and lets answer()
 * compare it with the token. The handlers only set g_stop; the loops see it and return, and the
 * pid file is removed on the way out. A start is reported once, since notify closes the
 * descriptor.
 */
#include "helper_service.h"

#include "helper_files.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <vector>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qelcli {

namespace {

// volatile sig_atomic_t is a type a signal handler may write while the loops read it.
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
    // 250 ms goes as 100, 100 and 50, so a stop that lands just before a poll is still seen about
    // 100 ms later.
    while (ms > 0 && !g_stop) {
        const int step = ms < 100 ? ms : 100;
        ::poll(nullptr, 0, step);
        ms -= step;
    }
}

// One client: everything it must send is one line (the token), and it gets
// one deadline for all of it, however it spreads its bytes.
struct Client {
    int fd;
    std::string line;
    std::chrono::steady_clock::time_point deadline;
};

constexpr size_t kMaxLine = 128;
// More clients at once than any client needs; beyond this the one waiting
// longest gives way, so idle connections cannot fill the process with them.
constexpr size_t kMaxClients = 64;

void answer(Client& client, const std::string& token, const HelperLog& log)
{
    // Without a line end, find gives npos and the whole text is compared; bytes after the first
    // line end are ignored.
    std::string line = client.line.substr(0, client.line.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const bool accepted = constantTimeEquals(line, token);
    const char* reply = accepted ? "OK QelCli\n" : "DENIED\n";
    // Both flags matter: a client that left must not raise SIGPIPE, and one that does not read
    // must not block the loop.
    [[maybe_unused]] const ssize_t n = ::send(client.fd, reply, std::strlen(reply), MSG_NOSIGNAL | MSG_DONTWAIT);
    log.write(accepted ? "client accepted" : "client refused: wrong token");
}

// Reads what the client has sent; true when its request line is complete
// (a line end, the length limit, or the client closed its side).
bool readFrom(Client& client)
{
    char buf[kMaxLine];
    while (client.line.size() < kMaxLine) {
        const ssize_t n = ::recv(client.fd, buf, kMaxLine - client.line.size(), MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing more for now means false, and the partial line waits for the next round; a real
        // error counts as complete, so the client is answered and closed.
        if (n < 0)
            return errno != EAGAIN && errno != EWOULDBLOCK;
        if (n == 0)
            return true;
        client.line.append(buf, size_t(n));
        if (client.line.find('\n') != std::string::npos)
            return true;
    }
    return true;
}

// Serves every client side by side until asked to stop: a slow or idle
// client holds up nobody but itself.
void serveClients(int server, const ServiceOptions& options, const HelperLog& log)
{
    const std::string& token = options.token;
    const std::chrono::milliseconds lineLimit{options.requestLineMs};
    using Clock = std::chrono::steady_clock;
    std::vector<Client> clients;
    std::vector<pollfd> fds;
    while (!g_stop) {
        const auto now = Clock::now();
        int waitMs = 500;
        for (const Client& c : clients) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(c.deadline - now).count();
            // The cast cuts fractions, so 0.4 ms left would give a wait of 0 and a busy loop; the
            // extra 1 wakes the poll past the deadline.
            waitMs = std::min<int>(waitMs, int(std::max<long long>(0, left)) + 1);
        }
        fds.assign(1, pollfd{server, POLLIN, 0});
        for (const Client& c : clients)
            fds.push_back(pollfd{c.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), waitMs) < 0 && errno != EINTR)
            break;

        const auto after = Clock::now();
        // fds[i + 1] belongs to clients[i]. Going backwards keeps that true while entries are
        // erased, and accepting comes afterwards for the same reason.
        for (size_t i = clients.size(); i-- > 0;) {
            Client& c = clients[i];
            const bool ready = fds[i + 1].revents != 0 && readFrom(c);
            if (!ready && after < c.deadline)
                continue;
            if (ready) {
                answer(c, token, log);
            } else {
                [[maybe_unused]] const ssize_t n = ::send(c.fd, "DENIED\n", 7, MSG_NOSIGNAL | MSG_DONTWAIT);
                log.write("client refused: no request line in time");
            }
            ::close(c.fd);
            clients.erase(clients.begin() + std::ptrdiff_t(i));
        }

        if (!(fds[0].revents & POLLIN))
            continue;
        // Takes the whole backlog; the non-blocking listener makes accept4 fail once it is empty.
        while (true) {
            const int fd = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0)
                break;
            if (clients.size() >= kMaxClients) {
                ::close(clients.front().fd);
                // New clients are appended, so the front is the oldest; it is closed without a
                // reply.
                clients.erase(clients.begin());
            }
            clients.push_back(Client{fd, {}, Clock::now() + lineLimit});
        }
    }
    for (const Client& c : clients)
        ::close(c.fd);
}

}  // namespace

int runService(const ServiceOptions& options, int notifyFd)
{
    HelperLog log;
    // Handlers come before the pid file: once that exists, an uninstall can find this process and
    // send SIGTERM, which would otherwise end it without cleanUp.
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
        // Another process may have written its own pid since; that file stays.
        if (readPidFile(options.workingDirectory) == self)
            ::unlink(pidFilePath(options.workingDirectory).c_str());
    };

    if (options.neverListen || options.lateMs > 0) {
        notify(notifyFd, "S");
        // notify closed the descriptor, so the later "L" or "E" report must do nothing.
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

    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // Lets a restarted service bind while old connections linger in TIME_WAIT.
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
    // Sent only after listen() succeeded, so a client connecting right after the install is queued
    // by the kernel.
    notify(notifyFd, "L");

    serveClients(server, options, log);
    ::close(server);
    cleanUp();
    log.write("service stopped");
    return 0;
}

}  // namespace qelcli
