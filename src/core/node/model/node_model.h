#pragma once
// One node of a node list after the payload cache normalised it, and the
// local connection settings built for a node.

#include "foundation/model/record.h"

#include <optional>

namespace qel {

struct NodeModel {
    qint64 id = 0;
    QString name;
    QString host;
    QString connHost;
    QString country;
    qint64 isCn = 0;
    std::optional<QString> info;
    std::optional<QString> desc;
    std::optional<QString> icon;
    qint64 delayMin = 0;
    qint64 delayMax = 0;
    std::optional<QString> isoCode;
    qint64 payloadNum = 0;
    bool isSelected = false;
    // The group number as decimal text.
    std::optional<QString> vipLevel;

    // Integer fields take any JSON number (cut toward zero), texts must be
    // texts; a field of another kind fails the whole read (QelError).
    static NodeModel fromJson(const Json& json);
    // All fifteen keys; a missing optional text as null.
    Json toJson() const;

    QEL_RECORD(NodeModel, id, name, host, connHost, country, isCn, info, desc, icon, delayMin, delayMax, isoCode,
               payloadNum, isSelected, vipLevel)
};

struct NodeConfigModel {
    QString cipher;
    QString password;
    QString host;
    QString port;
    qint64 connectId = 0;

    // {"cipher", "wg_key", "conn_host", "conn_port", "connect_id"}.
    static NodeConfigModel fromJson(const Json& json);
    Json toJson() const;
    // Never shows the password.
    QString toString() const;
    bool operator==(const NodeConfigModel&) const = default;
};

}  // namespace qel
