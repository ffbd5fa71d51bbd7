#pragma once
// What an order is created for: the plan's id and the channel's pubKey.

#include "foundation/model/record.h"

namespace qel {

struct PayRequestModel {
    qint64 id = 0;
    QString pubKey;
    QEL_RECORD(PayRequestModel, id, pubKey)

    Json toJson() const { return Json{{"id", id}, {"pubkey", pubKey.toStdString()}}; }
};

}  // namespace qel
