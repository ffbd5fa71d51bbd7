#pragma once

#include <QByteArray>
#include <QNetworkProxy>
#include <QString>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

// Inputs shaped as the client produces them, and a proxied fetch as a user's
// program would make it.
struct CoreFixtures {
    // The tunnel configuration the client generates for one vless node "us-1",
    // with its mixed inbound on 127.0.0.1:`mixedPort`.
    static nlohmann::ordered_json generatedConfig(uint16_t mixedPort);
    // A full option record (all keys) with the given connectivity-check address.
    static nlohmann::ordered_json optionRecord(const std::string &connectionTestUrl);
    static bool writeFile(const QString &path, const std::string &text);

    struct FetchResult {
        int status = 0;
        QByteArray body;
        QString error; // empty on success
    };
    // GET through the proxy; `caPem` is trusted for https. Waits at most 15 s.
    static FetchResult fetch(QNetworkProxy::ProxyType type, uint16_t proxyPort, const QString &url,
                             const QByteArray &caPem = {});
    // A port on 127.0.0.1 that nothing listens on right now.
    static uint16_t freePort();
};
