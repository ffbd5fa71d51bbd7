/*
 * Runs a tiny HTTP or HTTPS server for tests. The constructor binds a listening socket and starts
 * an accept thread, which gives each connection a worker thread; a worker reads one request head,
 * records the path, sends one answer and closes. m_mutex guards the path and worker lists, while
 * the TLS context and the body size are set before the accept thread starts. The destructor goes
 * in a fixed order: stop accepting, join the workers, free the TLS context.
 */
#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

LoopbackServer::LoopbackServer(size_t bodySize, const TestCertificate *tls) : m_bodySize(bodySize) {
    if (tls) {
        m_tls = SSL_CTX_new(TLS_server_method());
        BIO *certBio = BIO_new_mem_buf(tls->certificatePem.constData(), int(tls->certificatePem.size()));
        X509 *cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
        BIO *keyBio = BIO_new_mem_buf(tls->keyPem.constData(), int(tls->keyPem.size()));
        EVP_PKEY *key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
        SSL_CTX_use_certificate(m_tls, cert);
        SSL_CTX_use_PrivateKey(m_tls, key);
        // The context took its own references to the certificate and the key, so the local ones
        // are released here.
        X509_free(cert);
        EVP_PKEY_free(key);
        BIO_free(certBio);
        BIO_free(keyBio);
    }
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed address asks for port 0, which lets the system pick a free one; getsockname then
    // tells which. If a step fails, m_port stays 0, listening() is false and no thread is started.
    if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&address), length) == 0 && ::listen(m_listenFd, 64) == 0 &&
        ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&address), &length) == 0) {
        m_port = ntohs(address.sin_port);
        m_acceptThread = std::thread([this] { acceptLoop(); });
    }
}

LoopbackServer::~LoopbackServer() {
    // Set before the shutdown, so that the accept loop, once woken, sees the flag and ends instead
    // of trying again.
    m_stopping = true;
    ::shutdown(m_listenFd, SHUT_RDWR); // wakes the blocked accept
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    ::close(m_listenFd);
    // The list is taken out under the lock but joined without it: a worker needs m_mutex to record
    // its path, and joining while holding it would deadlock. The accept thread has ended by now,
    // so no worker can be added.
    std::list<std::thread> workers;
    {
        std::lock_guard lock(m_mutex);
        workers.swap(m_workers);
    }
    for (auto &worker : workers)
        worker.join();
    if (m_tls)
        SSL_CTX_free(m_tls);
}

std::vector<std::string> LoopbackServer::paths() {
    std::lock_guard lock(m_mutex);
    return m_paths;
}

void LoopbackServer::acceptLoop() {
    while (!m_stopping) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (m_stopping)
                return;
            continue;
        }
        // Every read and write of a worker gives up after a few seconds.
        timeval timeout{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        std::lock_guard lock(m_mutex);
        // Finished workers stay in the list until the destructor joins them.
        m_workers.emplace_back([this, fd] { serve(fd); });
    }
}

void LoopbackServer::serve(int fd) {
    SSL *ssl = nullptr;
    if (m_tls) {
        ssl = SSL_new(m_tls);
        SSL_set_fd(ssl, fd);
        // A client that rejects the certificate ends here, and its request path is never recorded.
        if (SSL_accept(ssl) != 1) {
            SSL_free(ssl);
            ::close(fd);
            return;
        }
    }
    // Both calls return a positive count for data and zero or less for an end, an error or a
    // time-out, so the read loop needs no TLS case.
    auto readSome = [&](char *data, int size) {
        return ssl ? SSL_read(ssl, data, size) : int(::recv(fd, data, size_t(size), 0));
    };
    auto writeAll = [&](const std::string &data) {
        size_t done = 0;
        while (done < data.size()) {
            // A piece is at most 1 MiB, so its size fits the int that SSL_write takes. A partial
            // send goes on from `done`.
            const int chunk = int(std::min<size_t>(data.size() - done, 1 << 20));
            const int sent = ssl ? SSL_write(ssl, data.data() + done, chunk)
                                 : int(::send(fd, data.data() + done, size_t(chunk), MSG_NOSIGNAL));
            if (sent <= 0)
                return;
            done += size_t(sent);
        }
    };
    std::string request;
    char chunk[4096];
    // Stops at the blank line that ends the request head, or once 65536 bytes are reached without
    // one; a request body is not waited for.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const int got = readSome(chunk, sizeof chunk);
        if (got <= 0)
            break;
        request.append(chunk, size_t(got));
    }
    if (request.find("\r\n\r\n") != std::string::npos) {
        const auto firstSpace = request.find(' ');
        const auto secondSpace = request.find(' ', firstSpace + 1);
        // For "GET /file HTTP/1.1" the spaces are at 3 and 9, so this takes 5 characters from
        // position 4: "/file".
        const std::string path = request.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        {
            std::lock_guard lock(m_mutex);
            m_paths.push_back(path);
        }
        if (path == "/generate_204")
            writeAll("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
        else
            writeAll("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\nContent-Length: " +
                     std::to_string(m_bodySize) + "\r\n\r\n" + std::string(m_bodySize, 'x'));
    }
    if (ssl) {
        // Sends the TLS closing notice, by which the client can tell a complete answer from a cut
        // one.
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    ::close(fd);
}
