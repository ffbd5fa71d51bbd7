/*
 * Maps orders between the service's rows, the record's own JSON keys and what the page shows. A
 * service row is first rewritten onto the record's keys and then read by fromJson, so both sources
 * pass the same strict checks.
 */
#include "feature/payment/model/order_model.h"

#include "core/api/api_readers.h"
#include "feature/payment/model/wire_reading.h"

#include <QHash>
#include <cmath>

namespace qel {

QString OrderModel::formattedPayAmount() const
{
    // Only a missing or empty amount gives the short form; a text of blanks goes on and ends as
    // "¥0.00".
    if (!payNumber || payNumber->isEmpty())
        return QStringLiteral("¥0");
    bool ok = false;
    double amount = payNumber->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(amount))
        amount = 0;
    return QStringLiteral("¥") + QString::number(amount, 'f', 2);
}

bool OrderModel::isPaid() const
{
    // An order without a status equals none of these, so it counts as unpaid.
    return payStatus == u"1" || payStatus == u"paid" || payStatus == u"success";
}

Json OrderModel::toJson() const
{
    using wire::optionalJson;
    // Absent fields are written as null, which fromJson reads back as none.
    Json j = Json::object();
    j["information"] = optionalJson(information);
    j["order_id"] = optionalJson(orderId);
    j["pay_number"] = optionalJson(payNumber);
    j["created_at"] = optionalJson(createdAt);
    j["pay_status"] = optionalJson(payStatus);
    j["vip_id"] = optionalJson(vipId);
    j["reply"] = optionalJson(reply);
    return j;
}

OrderModel OrderModel::fromJson(const Json& map)
{
    using wire::optionalText;
    const char* r = "OrderModel";
    return OrderModel{optionalText(map, "information", r), optionalText(map, "order_id", r),
                      optionalText(map, "pay_number", r),  optionalText(map, "created_at", r),
                      optionalText(map, "pay_status", r),  optionalText(map, "vip_id", r),
                      optionalText(map, "reply", r)};
}

OrderModel OrderModel::fromServiceRow(const Json& row)
{
    // Starting from a copy carries reply over unchanged; leftover service keys do no harm because
    // fromJson looks up only its own.
    Json copy = row.is_object() ? row : Json::object();
    const auto text = [&](const char* key) { return api::string(api::member(row, key)).toStdString(); };
    const Json* name = api::member(row, "name");
    const Json* payId = api::member(row, "pay_id");
    copy["order_id"] = text("order_id");
    // Copied without conversion to text, so a name that is neither text nor null makes fromJson
    // throw.
    copy["information"] = name ? *name : Json(nullptr);
    copy["pay_number"] = text("pay_price");
    copy["pay_status"] = text("pay_status");
    // A missing or null pay_id stays null, so vipId is none and not a text.
    copy["vip_id"] = !payId || payId->is_null() ? Json(nullptr) : Json(text("pay_id"));
    copy["created_at"] = text("created_at");
    return fromJson(copy);
}

// toJson writes the same keys for every record, so equal orders dump to the same text and hash
// alike.
size_t OrderModel::hash() const { return qHash(QString::fromStdString(toJson().dump())); }

}  // namespace qel
