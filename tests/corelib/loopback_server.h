#pragma once

#include "test_certificate.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

// A small HTTP (or, given a certificate, HTTPS) server on 127.0.0.1 that runs in
// its own threads, so tests can reach it while they block in plain calls.
// "/generate_204" answers 204 without a body; every other path answers 200 with
// `bodySize` bytes. Every request path is recorded.
class LoopbackServer {
public:
    explicit LoopbackServer(size_t bodySize, const TestCertificate *tls = nullptr);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    bool listening() const { return m_port != 0; }
    uint16_t port() const { return m_port; }
    size_t bodySize() const { return m_bodySize; }
    std::vector<std::string> paths();

private:
    void acceptLoop();
    void serve(int fd);

    size_t m_bodySize;
    SSL_CTX *m_tls = nullptr;
    int m_listenFd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;
    std::mutex m_mutex;
    std::list<std::thread> m_workers;
    std::vector<std::string> m_paths;
};
