/*
 * Keeps raw node objects by id and produces the normalised copies that NodeModel reads. store()
 * fills the map from a node list and the lookups read it back under the same decimal key. Entries
 * are replaced when a node is listed again but never removed. countryName() works on the separate
 * list given to setLines().
 */
#include "core/node/model/node_payload_cache.h"

namespace qel {

const Provider<NodePayloadCache> nodePayloadCacheProvider(QStringLiteral("nodePayloadCacheProvider"),
                                                          [](Ref&) { return new NodePayloadCache(); });

std::optional<api::Json> NodePayloadCache::operator[](qint64 id) const
{
    return (*this)[QString::number(id)];
}

// The text must match the key exactly: "7" finds node 7, "07" does not.
std::optional<api::Json> NodePayloadCache::operator[](const QString& idText) const
{
    auto it = m_payloads.find(idText.toStdString());
    if (it == m_payloads.end())
        return std::nullopt;
    return *it;
}

QList<api::Json> NodePayloadCache::store(const api::Json& data, const std::optional<VpnLine>& line)
{
    QList<api::Json> result;
    for (const api::Json& raw : api::objects(data)) {
        const qint64 id = api::integer(api::member(raw, "id"), 0);
        m_payloads[QString::number(id).toStdString()] = raw;

        // The changes below go into a copy, so the cached object stays as received.
        api::Json node = raw;
        node["id"] = id;
        const api::Json* host = api::member(raw, "host");
        node["conn_host"] = host ? *host : api::Json(nullptr);
        // A given line overrides the node's own region, name and group; without one they come from
        // the node's fields.
        if (line) {
            node["country"] = line->country.toStdString();
            node["name"] = line->name.toStdString();
            // Written as text because NodeModel reads "vip_level" with optionalText(), which
            // throws on a number.
            node["vip_level"] = QString::number(line->group).toStdString();
        } else {
            node["country"] = api::string(api::member(raw, "iso_code")).toStdString();
            node["name"] = api::string(api::member(raw, "name")).toStdString();
            node["vip_level"] = QString::number(api::integer(api::member(raw, "group_id"), 0)).toStdString();
        }
        result.append(std::move(node));
    }
    return result;
}

api::Json NodePayloadCache::nodeListBody(const VpnLine& line)
{
    api::Json body = api::Json::object();
    body["line_id"] = line.lineId.toStdString();
    // Group 100 sends type "vip" with level "100"; group 50 and anything lower sends type "free"
    // and no level.
    if (line.group > 50) {
        body["type"] = "vip";
        body["level"] = QString::number(line.group).toStdString();
    } else {
        body["type"] = "free";
    }
    return body;
}

std::optional<QString> NodePayloadCache::countryName(const QString& isoCode) const
{
    const QString wanted = isoCode.trimmed().toUpper();
    // Without this return, a blank code would match lines whose own isoCode is empty.
    if (wanted.isEmpty())
        return std::nullopt;
    for (const VpnLine& line : m_lines) {
        // A matching line with a blank country is passed over, and a later one with the same code
        // can still answer.
        if (line.isoCode.toUpper() == wanted && !line.country.trimmed().isEmpty())
            return line.country;
    }
    return std::nullopt;
}

}  // namespace qel

#include "moc_node_payload_cache.cpp"
