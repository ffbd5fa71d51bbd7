/*
 * Holds the service's state as one JSON document plus live tokens, sign-in codes and a draw
 * generator, and routes requests to handlers that answer from it. Construction loads the built-in
 * world and then registers the handlers; a later load replaces the data and drops tokens and codes
 * but leaves the handlers in place. Three lookups serve different kinds of path, and each gives
 * nullopt when no entry matches, so the caller can tell an unknown path from an answer.
 */
#include "service/service_world.h"

#include "service/handler_support.h"

#include <QDateTime>
#include <QFile>

namespace qel::service {

namespace {

// Empty, malformed or non-object bodies all become an empty object, so handlers can look up fields
// without checking the type first.
Json parseBody(const QByteArray& body)
{
    if (body.trimmed().isEmpty())
        return Json::object();
    try {
        Json j = Json::parse(body.constBegin(), body.constEnd());
        return j.is_object() ? j : Json::object();
    } catch (const nlohmann::json::exception&) {
        return Json::object();
    }
}

}  // namespace

using namespace handlers;

ServiceWorld::ServiceWorld() : m_nowMs([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    loadFile(QStringLiteral(":/service/world.json"));
    installHandlers();
}

bool ServiceWorld::loadFile(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open the world file");
        return false;
    }
    const QByteArray bytes = f.readAll();
    try {
        // A text that fails to parse throws before load() is entered, so the current world, tokens
        // and codes stay as they were.
        load(Json::parse(bytes.constBegin(), bytes.constEnd()));
    } catch (const nlohmann::json::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

void ServiceWorld::load(Json world)
{
    m_world = std::move(world);
    m_tokens.clear();
    m_tokenDevices.clear();
    m_codes.clear();
    m_rewardDay.reset();
    m_drawOutcome.reset();
    // A missing or non-integer seed falls back to 1. Seeding here restarts the draw sequence, so
    // loading the same world repeats the same draws.
    const Json seed = m_world.value("rewards", Json::object()).value("lottery", Json::object()).value("seed", Json(1));
    m_draws.seed(seed.is_number_integer() ? quint32(seed.get<qint64>()) : 1u);
}

bool ServiceWorld::isPublic(const QString& path) const
{
    for (const auto& p : m_world.value("public_paths", Json::array())) {
        const QString prefix = QString::fromStdString(p.get<std::string>());
        // An entry ending in '/' covers everything below it: "/a/" matches "/a/b" but not "/a".
        // Other entries must match exactly.
        if (prefix.endsWith(u'/') ? path.startsWith(prefix) : path == prefix)
            return true;
    }
    return false;
}

QString ServiceWorld::issueToken(const QString& uid)
{
    // The counter keeps tokens distinct even for one uid: "tk-7-12", then "tk-7-13". load() does
    // not reset it, so tokens from before a load are not issued again.
    const QString token = QStringLiteral("tk-%1-%2").arg(uid).arg(m_nextId++);
    m_tokens.insert(token, uid);
    return token;
}

void ServiceWorld::revokeToken(const QString& token)
{
    m_tokens.remove(token);
    m_tokenDevices.remove(token);
}

std::optional<QString> ServiceWorld::userOfToken(const QString& token) const
{
    const auto it = m_tokens.constFind(token);
    if (it == m_tokens.constEnd())
        return std::nullopt;
    return *it;
}

// The pointer leads into m_world, so edits through it change the world; load() invalidates it.
Json* ServiceWorld::account(const QString& uid)
{
    for (auto& a : m_world["accounts"]) {
        if (text(a, "uid") == uid)
            return &a;
    }
    return nullptr;
}

Json* ServiceWorld::accountByContact(const QString& contact)
{
    // Without this, an account stored with an empty email or tel would match an empty contact.
    if (contact.isEmpty())
        return nullptr;
    for (auto& a : m_world["accounts"]) {
        if (text(a, "email") == contact || text(a, "tel") == contact)
            return &a;
    }
    return nullptr;
}

// Only looks: the code stays usable, unlike with takeCode(). A code counts as expired from the
// exact millisecond of expiresAtMs.
std::optional<QString> ServiceWorld::issuedCode(const QString& account) const
{
    const auto it = m_codes.constFind(account);
    if (it == m_codes.constEnd() || it->expiresAtMs <= m_nowMs())
        return std::nullopt;
    return it->code;
}

bool ServiceWorld::takeCode(const QString& account, const QString& code)
{
    const auto it = m_codes.constFind(account);
    // A wrong guess leaves the stored code in place for another try.
    if (it == m_codes.constEnd() || code.isEmpty() || it->code != code)
        return false;
    // Read before the erase, which invalidates the iterator.
    const bool live = it->expiresAtMs > m_nowMs();
    // A used or expired code is gone either way.
    m_codes.erase(it);
    return live;
}

Json ServiceWorld::publicAccount(const Json& account) const
{
    Json out = account;
    out.erase("pwd");
    out.erase("devices");
    // The service's own reward bookkeeping; the account shows only today's
    // check-in bonus, which a new service day puts back to 0.
    const bool checkedInToday = text(account, "checkin_day") == rewardDay().toString(Qt::ISODate);
    out["today_checkin_bonus"] = checkedInToday ? account.value("today_checkin_bonus", Json(0)) : Json(0);
    out.erase("checkin_day");
    out.erase("free_claimed");
    out.erase("draws");
    return out;
}

std::optional<WorldReply> ServiceWorld::handle(const ServiceRequest& request, const QString& uid)
{
    const Json body = parseBody(request.body);
    QString path = request.path;
    auto it = m_handlers.find(path);
    // An exact path wins; otherwise the first matching prefix in map order is taken.
    if (it == m_handlers.end()) {
        // Prefix handlers end in '/'.
        for (auto p = m_handlers.begin(); p != m_handlers.end(); ++p) {
            if (p->first.endsWith(u'/') && path.startsWith(p->first)) {
                it = p;
                break;
            }
        }
    }
    if (it == m_handlers.end())
        return std::nullopt;
    if (!uid.isEmpty())
        noteDevice(uid, request);
    return it->second(request, body, uid);
}

std::optional<OutsideReply> ServiceWorld::handleOutside(const ServiceRequest& request)
{
    auto it = m_outside.find(request.path);
    if (it == m_outside.end()) {
        for (auto p = m_outside.begin(); p != m_outside.end(); ++p) {
            // The size check keeps an entry for "/" exact; as a prefix it would catch every path.
            if (p->first.size() > 1 && p->first.endsWith(u'/') && request.path.startsWith(p->first)) {
                it = p;
                break;
            }
        }
    }
    if (it == m_outside.end())
        return std::nullopt;
    return it->second(request);
}

std::optional<PageReply> ServiceWorld::handlePage(const ServiceRequest& request)
{
    const auto it = m_pages.find(request.path);
    if (it == m_pages.end())
        return std::nullopt;
    return it->second(request);
}

ServiceWorld::Handler ServiceWorld::section(const char* key)
{
    // The section is read at call time, so a reloaded world shows at once. Only the key's pointer
    // is captured, so it must outlive the handler, as a string literal does.
    return [this, key](const ServiceRequest&, const Json&, const QString&) { return ok(m_world.value(key, Json::object())); };
}

void ServiceWorld::installHandlers()
{
    installAccountHandlers();
    installLineHandlers();
    installMembershipHandlers();
    installRewardHandlers();
    installNoticeHandlers();
    installDeviceHandlers();
    installMiscHandlers();
    installDnsLeakHandlers();
    installActivityPages();
}

}  // namespace qel::service
