/*
 * Accepts TCP clients on one thread and gives each one it keeps a ProxyConnection running on its
 * own thread. The accept loop sleeps in poll on the listener and the read end of a pipe;
 * shutdown() writes to that pipe to end it. Entries of m_clients, guarded by m_mutex, are added by
 * the accept loop, taken out once finished, and at the end drained by shutdown(), which joins the
 * accept thread before it touches the list or the listener.
 */
#include "proxy_server.h"

#include "box_log.h"
#include "proxy_connection.h"
#include "socket_io.h"

#include <cerrno>
#include <system_error>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qelcore {

std::unique_ptr<ProxyServer> ProxyServer::listen(const std::string &address, uint16_t port, bool dropConnections,
                                                 const ProxyLimits &limits, std::string &error) {
    const int listenFd = SocketIo::listenTcp(address, port, error);
    if (listenFd < 0)
        return nullptr;
    sockaddr_storage listenAddress{};
    // Read back from the socket instead of built from the arguments: with port 0 the kernel picks
    // the port, and connections are given the address really bound.
    socklen_t length = sizeof listenAddress;
    ::getsockname(listenFd, reinterpret_cast<sockaddr *>(&listenAddress), &length);
    int pipeFds[2];
    if (::pipe(pipeFds) < 0) {
        error = "cannot create wake pipe";
        ::close(listenFd);
        return nullptr;
    }
    ::fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(pipeFds[1], F_SETFD, FD_CLOEXEC);
    std::unique_ptr<ProxyServer> server(
        new ProxyServer(listenFd, listenAddress, pipeFds[0], pipeFds[1], dropConnections, limits));
    // Started only once the object is fully built, since acceptLoop() reads its members at once.
    // The raw pointer stays valid because the destructor runs shutdown(), which joins this thread.
    server->m_acceptThread = std::thread([raw = server.get()] { raw->acceptLoop(); });
    return server;
}

ProxyServer::ProxyServer(int listenFd, const sockaddr_storage &listenAddress, int wakeRead, int wakeWrite,
                         bool dropConnections, const ProxyLimits &limits)
    : m_listenFd(listenFd), m_listenAddress(listenAddress), m_wakeRead(wakeRead), m_wakeWrite(wakeWrite),
      m_drop(dropConnections), m_limits(limits) {}

ProxyServer::~ProxyServer() { shutdown(); }

void ProxyServer::shutdown() {
    // The destructor calls this again after an explicit shutdown; returning here keeps the
    // descriptors from being closed twice.
    if (m_shutDown)
        return;
    m_shutDown = true;
    // The pipe stays readable from now on, so every wait in every thread returns.
    const char byte = 1;
    while (::write(m_wakeWrite, &byte, 1) < 0 && errno == EINTR) {
    }
    // Joined before the listener is closed: the loop still polls that descriptor, whose number
    // could be reused once closed. After the join no new client can enter the list.
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    SocketIo::closeFd(m_listenFd);
    m_listenFd = -1;

    std::list<Client> clients;
    {
        std::lock_guard lock(m_mutex);
        // Taken out under the lock and joined outside it, so waiting for a slow connection does
        // not hold m_mutex.
        clients.swap(m_clients);
    }
    for (Client &client : clients)
        if (client.thread.joinable())
            client.thread.join();
    // Connections were given m_wakeRead, so they are destroyed before the pipe is closed.
    clients.clear();
    SocketIo::closeFd(m_wakeRead);
    SocketIo::closeFd(m_wakeWrite);
}

// Moves finished entries to a local list under the lock, then joins them without it. Their
// connections are destroyed when that list goes out of scope.
void ProxyServer::reapFinished() {
    std::list<Client> done;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_clients.begin(); it != m_clients.end();) {
            // Taken before the splice: afterwards `it` belongs to `done`, and stepping from it
            // would walk the wrong list.
            auto next = std::next(it);
            if (it->connection->finished())
                done.splice(done.end(), m_clients, it);
            it = next;
        }
    }
    for (Client &client : done)
        client.thread.join();
}

void ProxyServer::acceptLoop() {
    for (;;) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        // A second's wait only while there are connections to reap; with
        // none, an idle tunnel leaves this thread asleep until a client comes.
        bool reaping = false;
        {
            std::lock_guard lock(m_mutex);
            reaping = !m_clients.empty();
        }
        const int ready = ::poll(fds, 2, reaping ? 1000 : -1);
        // An interrupted poll is not fatal: revents are still the zeros set above, so the pass
        // only reaps and then polls again.
        if (ready < 0 && errno != EINTR)
            return;
        // Tested before the listener, so a shutdown wins over a client already waiting to be
        // accepted.
        if (fds[1].revents)
            return;
        // Done ahead of the limit check below, so slots of finished clients count as free for the
        // one arriving now.
        reapFinished();
        if (ready <= 0 || !(fds[0].revents & POLLIN))
            continue;
        const int clientFd = ::accept(m_listenFd, nullptr, nullptr);
        if (clientFd < 0)
            continue;
        ::fcntl(clientFd, F_SETFD, FD_CLOEXEC);
        if (m_drop) {
            ::close(clientFd);
            continue;
        }
        std::lock_guard lock(m_mutex);
        if (m_clients.size() >= size_t(m_limits.maxConnections)) {
            // Closed at once rather than left waiting: the client sees the end
            // now, and a burst of connections costs nothing beyond the limit.
            ::close(clientFd);
            // Logged once per spell at the limit: the flag is cleared only when a client is
            // admitted again.
            if (!m_atLimit)
                BoxLog::warn("proxy connection limit of " + std::to_string(m_limits.maxConnections) +
                             " reached: new clients are closed");
            m_atLimit = true;
            continue;
        }
        m_atLimit = false;
        // The lock taken above is held until the thread is stored, so a failed start removes
        // exactly this entry. The thread keeps a pointer to the heap object, which stays put when
        // the list node is spliced or swapped.
        Client &client = m_clients.emplace_back();
        client.connection =
            std::make_unique<ProxyConnection>(clientFd, m_wakeRead, m_limits, m_listenAddress, m_counters);
        try {
            client.thread = std::thread([connection = client.connection.get()] { connection->run(); });
        } catch (const std::system_error &) {
            m_clients.pop_back(); // out of threads: this client is closed, the next may fare better
        }
    }
}

} // namespace qelcore
