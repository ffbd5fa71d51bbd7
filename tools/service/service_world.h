#pragma once
// The in-memory world of the local operator service: accounts (guest too),
// lines in three groups, nodes, packages, orders, notices and rewards, read
// from a JSON world file, and the answer of every service path.

#include "service/service_switch.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <random>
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

// A web page of the operator, or a redirect to one: what a browser (a web
// view, the client's redirect resolver) asks for, unsigned.
struct PageReply {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    // The "Location" of a redirect.
    QByteArray location;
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
    // Ends every session of uid (as an expired login does), or only those
    // used from the device `key`.
    void revokeSessions(const QString& uid, const std::optional<QString>& key = std::nullopt);
    std::optional<QString> userOfToken(const QString& token) const;

    // The devices signed in to an account, as the account keeps them: a
    // device joins when a token of the account is used from it (its
    // "X-App-Device-Id"), and removing it ends the sessions used from it.
    // Each is {"id", "device_name", "platform", "last_seen_at", "key"}.
    Json devicesOf(const QString& uid) const;

    // Verification codes: "/api/send_code" issues a new six-digit code for
    // an account (replacing the one before), good for kCodeLifetimeMs and
    // used up by the call it proves. Tests read it here or through the admin
    // path; the service program prints each one on its console (it sends no
    // mail and no text message), through the listener it sets.
    static constexpr qint64 kCodeLifetimeMs = 10 * 60 * 1000;
    std::optional<QString> issuedCode(const QString& account) const;
    void setCodeListener(std::function<void(const QString& account, const QString& code)> listener)
    {
        m_codeListener = std::move(listener);
    }
    // The time the codes run on (milliseconds since the epoch); wall time
    // unless a test sets its own.
    void setClock(std::function<qint64()> nowMs) { m_nowMs = std::move(nowMs); }

    // Rewards. One check-in per account and service day: the UTC date of the
    // service's clock unless a test names the day; the lucky draw's round is
    // that day too. A draw's outcome comes from a generator seeded from the
    // world ("rewards.lottery.seed") or by a test; a fixed outcome (minutes
    // won, 0 for nothing) overrides it until cleared. Every win, check-in
    // and free membership adds its time to the account's membership.
    QDate rewardDay() const;
    void setRewardDay(std::optional<QDate> day) { m_rewardDay = day; }
    void setDrawSeed(quint32 seed) { m_draws.seed(seed); }
    void setDrawOutcome(std::optional<qint64> minutes) { m_drawOutcome = minutes; }

    // The answer of an "/api/" path for a signed-in user (empty uid for the
    // public paths); none for a path the service does not know.
    std::optional<WorldReply> handle(const ServiceRequest& request, const QString& uid);
    // The answer of a public service's path (outside "/api/"), or of the
    // service's own pages (the payment page); none for a path nobody has.
    // A path key ending in '/' covers every path below it.
    std::optional<OutsideReply> handleOutside(const ServiceRequest& request);
    // The answer of an operator web page (the activity pages and their
    // redirect), asked without signed headers; none for other paths.
    std::optional<PageReply> handlePage(const ServiceRequest& request);

private:
    using Handler = std::function<WorldReply(const ServiceRequest&, const Json& body, const QString& uid)>;
    using OutsideHandler = std::function<std::optional<OutsideReply>(const ServiceRequest&)>;
    using PageHandler = std::function<std::optional<PageReply>(const ServiceRequest&)>;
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
    void installActivityPages();       // web activities and the invite redirect
    // A handler answering the world's section `key` (an empty object when missing).
    Handler section(const char* key);
    Json* account(const QString& uid);
    // The account signed in with this e-mail address or phone number.
    Json* accountByContact(const QString& contact);
    Json publicAccount(const Json& account) const;
    // Whether code is the live code of account; a match uses it up.
    bool takeCode(const QString& account, const QString& code);
    // Records the device a signed-in request came from (handlers_devices.cpp).
    void noteDevice(const QString& uid, const ServiceRequest& request);
    // Whether the account holds a running membership of this group or a higher one.
    bool holdsGroup(const QString& uid, qint64 group) const;
    // Marks an order paid (once) and adds its plan's days to the membership.
    void payOrder(Json& order);
    // Adds time to the account's level of this group (from its end while it
    // runs, else from now); a permanent level stays as it is.
    void extendMembership(Json& account, qint64 group, const QString& levelName, qint64 seconds);

    struct IssuedCode {
        QString code;
        qint64 expiresAtMs = 0;
    };

    Json m_world;
    QHash<QString, QString> m_tokens;
    // Token -> the device key it was first used from.
    QHash<QString, QString> m_tokenDevices;
    QHash<QString, IssuedCode> m_codes;
    std::function<qint64()> m_nowMs;
    std::function<void(const QString&, const QString&)> m_codeListener;
    std::map<QString, Handler> m_handlers;
    std::map<QString, OutsideHandler> m_outside;
    std::map<QString, PageHandler> m_pages;
    int m_nextId = 1;
    std::optional<QDate> m_rewardDay;
    std::mt19937 m_draws;
    std::optional<qint64> m_drawOutcome;
};

}  // namespace qel::service
