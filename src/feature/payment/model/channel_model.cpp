/*
 * Gives ChannelModel its hash, its text form and its JSON form, which reads back through the
 * strict wire readers.
 */
#include "feature/payment/model/channel_model.h"

#include "feature/payment/model/wire_reading.h"

#include <QHash>

namespace qel {

// Covers the same four fields as operator==, so channels that differ only in isSelected are equal
// and hash alike.
size_t ChannelModel::hash() const { return qHashMulti(0, id, name, pubKey, type); }

QString ChannelModel::toString() const
{
    return QStringLiteral("ChannelModel(id: %1, name: %2, pubKey: %3, type: %4, isSelected: %5)")
        .arg(QString::number(id), name, pubKey, type, isSelected ? QStringLiteral("true") : QStringLiteral("false"));
}

Json ChannelModel::toJson() const
{
    return Json{{"id", id}, {"name", name.toStdString()}, {"pubkey", pubKey.toStdString()}, {"type", type.toStdString()}};
}

ChannelModel ChannelModel::fromJson(const Json& map)
{
    using namespace wire;
    // Braced initialisers run left to right, so the error names the first bad key in this order.
    return ChannelModel{requiredInteger(map, "id", "ChannelModel"), requiredText(map, "name", "ChannelModel"),
                        requiredText(map, "pubkey", "ChannelModel"), requiredText(map, "type", "ChannelModel"), false};
}

}  // namespace qel
