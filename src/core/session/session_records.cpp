/*
 * Reads the service's JSON into package and payment records and writes a payment selection back as
 * JSON. The two package readers walk the same "groups" array, one for the packages and one for the
 * group names. The selection's toJson() and fromJson() both rely on paymentPhaseName(), so a phase
 * travels as text and comes back as the same value.
 */
#include "core/session/session_records.h"

#include "foundation/utils/result.h"

namespace qel {

QList<MemberPackage> MemberPackage::fromJson(const api::Json& data)
{
    QList<MemberPackage> out;
    for (const auto& group : api::objects(api::member(api::object(data), "groups"))) {
        // The group's id and name are copied into each of its packages, so the flat list keeps
        // them: groups of 2 and 3 packages give 5 records.
        const qint64 groupId = api::integer(api::member(group, "group_id"), 0);
        const QString groupName = api::string(api::member(group, "name"));
        for (const auto& package : api::objects(api::member(group, "packages")))
            out.append(MemberPackage{package, groupId, groupName});
    }
    return out;
}

QMap<qint64, QString> MemberPackage::groups(const api::Json& data)
{
    QMap<qint64, QString> out;
    for (const auto& group : api::objects(api::member(api::object(data), "groups"))) {
        bool ok = false;
        const qint64 id = api::string(api::member(group, "group_id")).toLongLong(&ok);
        // An id that does not parse as a whole number goes under key 0, so several such groups
        // leave just the last one's name there.
        out.insert(ok ? id : 0, api::string(api::member(group, "name")));
    }
    return out;
}

QString paymentPhaseName(PaymentPhase phase)
{
    switch (phase) {
    case PaymentPhase::idle: return QStringLiteral("idle");
    case PaymentPhase::creating: return QStringLiteral("creating");
    case PaymentPhase::awaiting: return QStringLiteral("awaiting");
    case PaymentPhase::checking: return QStringLiteral("checking");
    case PaymentPhase::succeeded: return QStringLiteral("succeeded");
    case PaymentPhase::cancelled: return QStringLiteral("cancelled");
    case PaymentPhase::failed: return QStringLiteral("failed");
    }
    return QStringLiteral("idle");
}

api::Json PaymentSelection::toJson() const
{
    api::Json j = api::Json::object();
    // An unset id is written as null rather than left out; fromJson() reads null as unset again.
    j["package_id"] = packageId ? api::Json(*packageId) : api::Json();
    j["channel_id"] = channelId ? api::Json(channelId->toStdString()) : api::Json();
    j["order_id"] = orderId ? api::Json(orderId->toStdString()) : api::Json();
    j["phase"] = paymentPhaseName(phase).toStdString();
    return j;
}

PaymentSelection PaymentSelection::fromJson(const api::Json& map)
{
    PaymentSelection s;
    if (const api::Json* p = api::member(map, "package_id"); p && p->is_number())
        s.packageId = api::integer(p, 0);
    if (const api::Json* c = api::member(map, "channel_id"); c && !c->is_null())
        s.channelId = api::string(c);
    if (const api::Json* o = api::member(map, "order_id"); o && !o->is_null()) {
        if (!o->is_string())
            throw QelError(QStringLiteral("order_id is not a text"));
        s.orderId = QString::fromStdString(o->get<std::string>());
    }
    const QString name = api::string(api::member(map, "phase"));
    // An unknown name matches nothing and leaves the default, idle. A new phase must be added here
    // as well as in paymentPhaseName(), or it would read back as idle.
    for (PaymentPhase p : {PaymentPhase::idle, PaymentPhase::creating, PaymentPhase::awaiting, PaymentPhase::checking,
                           PaymentPhase::succeeded, PaymentPhase::cancelled, PaymentPhase::failed}) {
        if (paymentPhaseName(p) == name)
            s.phase = p;
    }
    return s;
}

}  // namespace qel
