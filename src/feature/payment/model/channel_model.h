#pragma once
// One payment channel as the membership screens show it: id is the 1-based
// position in the service's list, pubKey the service's own channel id (what
// an order names), type the service's channel type as text. isSelected is
// never read from the wire and takes no part in equality.

#include "foundation/model/record.h"

namespace qel {

struct ChannelModel {
    qint64 id = 0;
    QString name;
    QString pubKey;
    QString type;
    bool isSelected = false;

    bool operator==(const ChannelModel& o) const
    {
        return id == o.id && name == o.name && pubKey == o.pubKey && type == o.type;
    }
    size_t hash() const;
    QString toString() const;
    Json toJson() const;
    // "id" a number (cut to a whole number), "name", "pubkey" and "type"
    // texts; a missing key or another kind throws QelError.
    static ChannelModel fromJson(const Json& map);
};

}  // namespace qel
