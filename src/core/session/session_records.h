#pragma once
// The records the service session keeps: the raw account, membership
// packages and the payment selection with its phase.

#include "core/api/api_readers.h"

#include <QList>
#include <QMap>
#include <optional>

namespace qel {

struct MemberAccount {
    api::Json raw;
    // "uid" as text; "" when missing.
    QString id() const { return api::string(api::member(raw, "uid")); }
};

struct MemberPackage {
    api::Json raw;
    qint64 groupId = 0;
    QString groupName;

    qint64 id() const { return api::integer(api::member(raw, "id"), 0); }
    QString name() const { return api::string(api::member(raw, "name")); }
    QString price() const { return api::string(api::member(raw, "price")); }
    QString productId() const { return api::string(api::member(raw, "product_id")); }

    // Every package of every group of the "/api/vip_types" data, in order.
    static QList<MemberPackage> fromJson(const api::Json& data);
    // Group id to group name of the same data (a later group wins).
    static QMap<qint64, QString> groups(const api::Json& data);
};

enum class PaymentPhase { idle, creating, awaiting, checking, succeeded, cancelled, failed };

QString paymentPhaseName(PaymentPhase phase);

struct PaymentSelection {
    std::optional<qint64> packageId;
    std::optional<QString> channelId;
    std::optional<QString> orderId;
    PaymentPhase phase = PaymentPhase::idle;

    bool operator==(const PaymentSelection&) const = default;
    PaymentSelection withPhase(PaymentPhase next) const
    {
        PaymentSelection s = *this;
        s.phase = next;
        return s;
    }

    api::Json toJson() const;
    // Throws QelError when "order_id" is neither a text nor null.
    static PaymentSelection fromJson(const api::Json& map);
};

}  // namespace qel
