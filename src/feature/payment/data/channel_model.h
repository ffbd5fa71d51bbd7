#pragma once
// One payment channel as the membership screens show it: id is the 1-based
// position in the service's list, pubKey the service's own channel id (what
// an order names), type the service's channel type as text.

#include <QString>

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
};

}  // namespace qel
