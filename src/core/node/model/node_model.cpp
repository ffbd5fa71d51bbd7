/*
 * Converts nodes and connection settings between JSON and their structs. Reading goes through the
 * strict field readers, which fill in defaults for absent fields and throw on a wrong kind. Each
 * toJson() writes the same keys that its fromJson() reads, so a new field has to be added to both
 * under one key.
 */
#include "core/node/model/node_model.h"

#include "core/node/model/json_fields.h"

namespace qel {

namespace {

// Keeps a missing text distinct from an empty one: nullopt becomes null, which optionalText()
// reads back as nullopt.
Json textOrNull(const std::optional<QString>& v)
{
    return v ? Json(v->toStdString()) : Json(nullptr);
}

}  // namespace

NodeModel NodeModel::fromJson(const Json& json)
{
    // Used only in error messages, such as: NodeModel: "id" is not a number.
    static constexpr const char* kRecord = "NodeModel";
    fields::requireObject(json, kRecord);
    NodeModel n;
    // An absent id is no error here and reads as 0, like the other integer fields.
    n.id = fields::integer(json, "id", kRecord);
    n.name = fields::text(json, "name", kRecord);
    n.host = fields::text(json, "host", kRecord);
    // NodePayloadCache::store() adds this key as a copy of host, or as null, which reads as an
    // empty text.
    n.connHost = fields::text(json, "conn_host", kRecord);
    n.country = fields::text(json, "country", kRecord);
    n.isCn = fields::integer(json, "is_cn", kRecord);
    n.info = fields::optionalText(json, "info", kRecord);
    n.desc = fields::optionalText(json, "desc", kRecord);
    n.icon = fields::optionalText(json, "icon", kRecord);
    n.delayMin = fields::integer(json, "delay_min", kRecord);
    n.delayMax = fields::integer(json, "delay_max", kRecord);
    n.isoCode = fields::optionalText(json, "iso_code", kRecord);
    n.payloadNum = fields::integer(json, "payload_num", kRecord);
    // This key is in camel case, unlike its neighbours, and toJson() must spell it the same way.
    n.isSelected = fields::boolean(json, "isSelected", kRecord);
    n.vipLevel = fields::optionalText(json, "vip_level", kRecord);
    return n;
}

Json NodeModel::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["name"] = name.toStdString();
    j["host"] = host.toStdString();
    j["conn_host"] = connHost.toStdString();
    j["country"] = country.toStdString();
    j["is_cn"] = isCn;
    j["info"] = textOrNull(info);
    j["desc"] = textOrNull(desc);
    j["icon"] = textOrNull(icon);
    j["delay_min"] = delayMin;
    j["delay_max"] = delayMax;
    j["iso_code"] = textOrNull(isoCode);
    j["payload_num"] = payloadNum;
    j["isSelected"] = isSelected;
    j["vip_level"] = textOrNull(vipLevel);
    return j;
}

NodeConfigModel NodeConfigModel::fromJson(const Json& json)
{
    static constexpr const char* kRecord = "NodeConfigModel";
    fields::requireObject(json, kRecord);
    NodeConfigModel c;
    c.cipher = fields::text(json, "cipher", kRecord);
    // The member names differ from the keys here: password is read from "wg_key", host from
    // "conn_host".
    c.password = fields::text(json, "wg_key", kRecord);
    c.host = fields::text(json, "conn_host", kRecord);
    // The port is kept as text, so a JSON number under this key throws.
    c.port = fields::text(json, "conn_port", kRecord);
    c.connectId = fields::integer(json, "connect_id", kRecord);
    return c;
}

Json NodeConfigModel::toJson() const
{
    Json j = Json::object();
    j["cipher"] = cipher.toStdString();
    // The JSON form does carry the password, unlike toString(), so it does not belong in a log.
    j["wg_key"] = password.toStdString();
    j["conn_host"] = host.toStdString();
    j["conn_port"] = port.toStdString();
    j["connect_id"] = connectId;
    return j;
}

QString NodeConfigModel::toString() const
{
    return QStringLiteral("NodeConfigModel(cipher: %1, host: %2, port: %3, connectId: %4)")
        .arg(cipher, host, port)
        .arg(connectId);
}

}  // namespace qel
