#pragma once
// The in-memory world of the local operator service: accounts (guest too),
// lines in three groups, nodes, packages, orders, notices and rewards, read
// from a JSON world file, and the answer of every service path.

#include "service/service_switch.h"

#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

namespace qel::service {

using Json = nlohmann::ordered_json;

struct WorldReply {
    int errCode = 0;
    QString msg;
    std::optional<Json> data;
};

// The answer of a public service the client asks beside the operator's (no
// envelope, no signature): a body and its content type.
struct OutsideReply {
    QByteArray contentType;
    QByteArray body;
};

class ServiceWorld {
public:
    // The built-in world (world.json).
    ServiceWorld();

    bool loadFile(const QString& path, QString* error = nullptr);
    void load(Json world);
    Json& data() { return m_world; }

    // Paths answered without a bearer token.
    bool isPublic(const QString& path) const;

    QString issueToken(const QString& uid);
    void revokeToken(const QString& token);
    std::optional<QString> userOfToken(const QString& token) const;

    // The answer of an "/api/" path for a signed-in user (empty uid for the
    // public paths); none for a path the service does not know.
    std::optional<WorldReply> handle(const ServiceRequest& request, const QString& uid);
    // The answer of a public service's path (outside "/api/"); none for a
    // path no such service has.
    std::optional<OutsideReply> handleOutside(const ServiceRequest& request);

private:
    using Handler = std::function<WorldReply(const ServiceRequest&, const Json& body, const QString& uid)>;
    using OutsideHandler = std::function<std::optional<OutsideReply>(const ServiceRequest&)>;
    void installHandlers();
    // One install function per area of the service, each in its own file
    // (handlers_<area>.cpp), so areas grow without touching each other.
    void installAccountHandlers();     // sign-in, account, password
    void installLineHandlers();        // lines, nodes, connection reports
    void installMembershipHandlers();  // payment channels and orders
    void installRewardHandlers();      // check-in, free membership, lottery, feedback
    void installNoticeHandlers();      // home notice, bulletins, floating ball
    void installDeviceHandlers();      // device report, list, rule, removal
    void installMiscHandlers();        // ping, product settings, version, platform switch
    void installDnsLeakHandlers();     // IP geolocation and resolver echo (public services)
    // A handler answering the world's section `key` (an empty object when missing).
    Handler section(const char* key);
    Json* account(const QString& uid);
    Json publicAccount(const Json& account) const;

    Json m_world;
    QHash<QString, QString> m_tokens;
    std::map<QString, Handler> m_handlers;
    std::map<QString, OutsideHandler> m_outside;
    int m_nextId = 1;
};

}  // namespace qel::service
