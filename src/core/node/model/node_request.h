#pragma once
// What the node loaders ask for; never sent to the service as such.

#include "foundation/model/record.h"

namespace qel {

struct NodeRequest {
    QString lineId;
    QString isoCode;
    // The wire number of the line's group (-1 for an unknown group).
    qint64 vipLevel = -1;

    QEL_RECORD(NodeRequest, lineId, isoCode, vipLevel)
};

struct NodeConfigRequest {
    // The node's id in decimal.
    QString nodeId;

    QEL_RECORD(NodeConfigRequest, nodeId)
};

}  // namespace qel
