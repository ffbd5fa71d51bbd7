// Devices: the device report, the account's device list and rule, and
// removing a device. An account's devices are the ones its tokens were used
// from; removing one signs that device out.

#include "service/handler_support.h"

#include <QDateTime>

namespace qel::service {

using namespace handlers;

namespace {

QString deviceKey(const ServiceRequest& r) { return QString::fromUtf8(r.header("x-app-device-id")); }
QString bearer(const ServiceRequest& r)
{
    const QByteArray auth = r.header("authorization");
    // Any other scheme, or no header, yields an empty string, which noteDevice takes as having no
    // token to tie to a device.
    return auth.startsWith("Bearer ") ? QString::fromUtf8(auth.mid(7)) : QString();
}

}  // namespace

// Returns a copy, so changes to the result do not reach the world. Entries still carry their
// internal "key", which device_list strips before replying. An unknown uid gives an empty array.
Json ServiceWorld::devicesOf(const QString& uid) const
{
    for (const auto& a : m_world.value("accounts", Json::array())) {
        if (text(a, "uid") == uid)
            return a.value("devices", Json::array());
    }
    return Json::array();
}

void ServiceWorld::noteDevice(const QString& uid, const ServiceRequest& request)
{
    const QString key = deviceKey(request);
    Json* a = account(uid);
    if (!a || key.isEmpty())
        return;
    const QString token = bearer(request);
    // A token is tied to the first device it was seen with and is not moved later. Revoking a
    // device relies on this link to find the tokens to end.
    if (!token.isEmpty() && !m_tokenDevices.contains(token))
        m_tokenDevices.insert(token, key);
    Json& devices = (*a)["devices"];
    if (!devices.is_array())
        devices = Json::array();
    const std::string seen = QDateTime::fromMSecsSinceEpoch(m_nowMs(), Qt::UTC).toString(Qt::ISODate).toStdString();
    // A known device only gets a new time; its id, name and platform stay as first noted. Without
    // the early return it would be added again on every request.
    for (auto& d : devices) {
        if (text(d, "key") == key) {
            d["last_seen_at"] = seen;
            return;
        }
    }
    devices.push_back(Json{{"id", 3000 + m_nextId++},
                           {"device_name", request.header("x-app-device-name").toStdString()},
                           {"platform", request.header("x-app-platform").toStdString()},
                           {"last_seen_at", seen},
                           {"key", key.toStdString()}});
}

// With no key, the sessions of the uid end on all devices. With a key, only tokens tied to that
// device end; a token with no noted device looks up as an empty text and so does not match a real
// key.
void ServiceWorld::revokeSessions(const QString& uid, const std::optional<QString>& key)
{
    for (auto it = m_tokens.begin(); it != m_tokens.end();) {
        if (it.value() == uid && (!key || m_tokenDevices.value(it.key()) == *key)) {
            // Has to come before the erase, since it.key() cannot be read once the entry is gone.
            m_tokenDevices.remove(it.key());
            it = m_tokens.erase(it);
        } else {
            ++it;
        }
    }
}

void ServiceWorld::installDeviceHandlers()
{
    m_handlers[QStringLiteral("/api/report_device")] = [](const ServiceRequest&, const Json&, const QString&) { return ok(Json::object()); };
    m_handlers[QStringLiteral("/api/device_list")] = [this](const ServiceRequest& r, const Json&, const QString& uid) {
        const QString self = deviceKey(r);
        Json list = Json::array();
        for (const auto& d : devicesOf(uid)) {
            Json out = d;
            // Removed from the copy only. The next line therefore compares the key of d, not of
            // out.
            out.erase("key");
            out["is_self"] = text(d, "key") == self;
            list.push_back(out);
        }
        return ok(list);
    };
    m_handlers[QStringLiteral("/api/device_rule")] = section("device_rule");
    m_handlers[QStringLiteral("/api/revoke_device")] = [this](const ServiceRequest&, const Json& body, const QString& uid) {
        // Ids are compared as texts, so a long id sent as a text matches and
        // one rounded on the way does not.
        const QString id = text(body, "id");
        Json* a = account(uid);
        if (!a || id.isEmpty() || !a->contains("devices"))
            return fail(1020, QStringLiteral("No such device"));
        Json& devices = (*a)["devices"];
        for (auto it = devices.begin(); it != devices.end(); ++it) {
            if (text(*it, "id") == id) {
                // Copied before the erase destroys the entry, because revokeSessions needs it
                // afterwards to find the device's tokens.
                const QString key = text(*it, "key");
                devices.erase(it);
                revokeSessions(uid, key);
                return ok(Json::object());
            }
        }
        return fail(1020, QStringLiteral("No such device"));
    };
}

}  // namespace qel::service
