/*
 * Translates a service node into an outbound object. The fields common to the protocols are read
 * and checked first, then the branch for the protocol adds its own. The single credential "wg_key"
 * becomes the password or the uuid depending on that branch, and a failed check throws, so no
 * partial outbound is returned.
 */
#include "core/connect/config/node_outbound.h"

#include "core/api/qel_api_exception.h"

namespace qel {

api::Json nodeTls(const QString& sni)
{
    api::Json tls = api::Json::object();
    tls["enabled"] = true;
    // Without a name the key is left out rather than written as an empty string.
    if (!sni.isEmpty())
        tls["server_name"] = sni.toStdString();
    tls["insecure"] = false;
    return tls;
}

api::Json nodeOutbound(const api::Json& payload, const QString& tag)
{
    const QString type = api::string(api::member(payload, "node_type_client"));
    const QString host = api::string(api::member(payload, "host"));
    const QString credential = api::string(api::member(payload, "wg_key"));
    const QString sni = api::string(api::member(payload, "sni"));
    bool ok = false;
    const int port = api::string(api::member(payload, "conn_port")).toInt(&ok);
    // "443" passes; "" and "44x" fail to parse, "0" and "70000" fail the range. As this comes
    // before the protocol is looked at, an incomplete node of an unknown protocol is reported as
    // incomplete.
    if (host.isEmpty() || credential.isEmpty() || !ok || port < 1 || port > 65535)
        throw QelApiException::keyed(-2, QStringLiteral("errors.nodeConfigIncomplete"));

    api::Json out = api::Json::object();
    out["type"] = type.toStdString();
    out["tag"] = tag.toStdString();
    out["server"] = host.toStdString();
    out["server_port"] = port;
    if (type == u"shadowsocks") {
        const QString cipher = api::string(api::member(payload, "cipher"));
        if (cipher.isEmpty())
            throw QelApiException::keyed(-2, QStringLiteral("errors.nodeMissingCipher"));
        out["method"] = cipher.toStdString();
        out["password"] = credential.toStdString();
    } else if (type == u"trojan") {
        out["password"] = credential.toStdString();
        // Trojan gets its "tls" object even without a server name, unlike vmess and vless below.
        out["tls"] = nodeTls(sni);
    } else if (type == u"vmess" || type == u"vless") {
        out["uuid"] = credential.toStdString();
        if (type == u"vmess") {
            out["security"] = "auto";
            out["alter_id"] = 0;
        }
        // For these two the server name decides: an empty one means an outbound with no "tls" key
        // at all.
        if (!sni.isEmpty())
            out["tls"] = nodeTls(sni);
    } else {
        throw QelApiException::keyed(-2, QStringLiteral("errors.nodeProtocolUnsupported"));
    }
    return out;
}

}  // namespace qel
