/*
 * Turns the service's JSON answers on check-in, free membership, lottery and feedback into plain
 * records. Each fromJson reduces its input with api::object and reads the fields by key through
 * small helpers, so a partial answer still gives a complete record. Larger answers use the readers
 * of their parts: a status reads its reward, a page its records. Nothing here keeps state, so the
 * order of calls does not matter.
 */
#include "core/rewards/reward_records.h"

#include "core/links/product_config.h"
#include "core/notices/service_values.h"

namespace qel {

namespace {

qint64 number(const api::Json& map, const char* key, qint64 fallback = 0)
{
    return api::integer(api::member(map, key), fallback);
}

bool flag(const api::Json& map, const char* key)
{
    return serviceFlag(api::member(map, key));
}

std::optional<QString> text(const api::Json& map, const char* key)
{
    return serviceText(api::member(map, key));
}

}  // namespace

CheckInReward CheckInReward::fromJson(const api::Json& data)
{
    const api::Json map = api::object(data);
    // Without a unit the duration counts in minutes, as in the record's own default.
    return CheckInReward{text(map, "vip_level").value_or(QString()), number(map, "duration"),
                         text(map, "duration_unit").value_or(QStringLiteral("minute"))};
}

CheckInStatus CheckInStatus::fromJson(const api::Json& data)
{
    const api::Json map = api::object(data);
    // Only a status of 1 counts as checked in; 0, 2 or a missing number give false.
    CheckInStatus status{number(map, "status") == 1, flag(map, "enabled"), std::nullopt};
    const api::Json* reward = api::member(map, "reward");
    // A JSON null must not reach the reader, which would make it a reward of 0 minutes instead of
    // none.
    if (reward && !reward->is_null())
        status.reward = CheckInReward::fromJson(*reward);
    return status;
}

FreeMemberStatus FreeMemberStatus::fromJson(const api::Json& data)
{
    const api::Json map = api::object(data);
    return FreeMemberStatus{flag(map, "can_claim"), number(map, "duration_minutes")};
}

FreeMemberClaim FreeMemberClaim::fromJson(const api::Json& data)
{
    const api::Json map = api::object(data);
    return FreeMemberClaim{flag(map, "claimed"), number(map, "duration_minutes")};
}

LotteryInfo LotteryInfo::fromJson(const api::Json& data)
{
    const api::Json map = api::object(data);
    LotteryInfo info;
    const api::Json* id = api::member(map, "activity_id");
    // The id stays unset when missing or null, so that it cannot be taken for an activity numbered
    // 0.
    if (id && !id->is_null())
        info.activityId = api::integer(id);
    info.activityName = text(map, "activity_name");
    info.canClaim = flag(map, "can_claim");
    info.claimedMinutes = number(map, "claimed_minutes");
    info.winnerCount = number(map, "winner_count");
    info.cycleEnd = serviceTime(api::member(map, "cycle_end_time"));
    return info;
}

LotteryResult LotteryResult::fromJson(const api::Json& data)
{
    const api::Json map = api::object(data);
    return LotteryResult{flag(map, "won"), number(map, "reward_minutes")};
}

LotteryRecord LotteryRecord::fromJson(const api::Json& data)
{
    const api::Json map = api::object(data);
    // The title falls back to the activity's name, then to an empty string.
    const QString title = text(map, "title").value_or(text(map, "activity_name").value_or(QString()));
    return LotteryRecord{title, number(map, "reward_minutes"), serviceTime(api::member(map, "won_at"))};
}

LotteryRecordPage LotteryRecordPage::fromJson(const api::Json& data)
{
    const api::Json map = api::object(data);
    LotteryRecordPage page;
    for (const api::Json& record : api::objects(api::member(map, "list")))
        page.records.append(LotteryRecord::fromJson(record));
    page.page = number(map, "page", 1);
    page.hasMore = flag(map, "has_more");
    return page;
}

int feedbackCode(FeedbackType type)
{
    // There is no default case, so a compiler can point out a new type left unhandled; `other`
    // leaves the switch for the shared 4 below.
    switch (type) {
    case FeedbackType::bug:
        return 1;
    case FeedbackType::payment:
        return 2;
    case FeedbackType::connection:
        return 3;
    case FeedbackType::other:
        break;
    }
    return 4;
}

FeedbackType feedbackTypeOf(qint64 code)
{
    // Searches through feedbackCode instead of a second table, so both directions agree. Code 2
    // fails for bug (1) and matches payment; 9 matches none and ends as other. A new type must be
    // added to this list too.
    for (FeedbackType type : {FeedbackType::bug, FeedbackType::payment, FeedbackType::connection, FeedbackType::other}) {
        if (feedbackCode(type) == code)
            return type;
    }
    return FeedbackType::other;
}

QString enumName(FeedbackType type)
{
    switch (type) {
    case FeedbackType::bug:
        return QStringLiteral("bug");
    case FeedbackType::payment:
        return QStringLiteral("payment");
    case FeedbackType::connection:
        return QStringLiteral("connection");
    case FeedbackType::other:
        break;
    }
    return QStringLiteral("other");
}

FeedbackItem FeedbackItem::fromJson(const api::Json& data)
{
    const api::Json map = api::object(data);
    return FeedbackItem{feedbackTypeOf(number(map, "type")), api::string(api::member(map, "content")),
                        text(map, "reply"), serviceTime(api::member(map, "created_at"))};
}

QList<FeedbackItem> feedbackItemsFromJson(const api::Json& data)
{
    const api::Json* list = data.is_object() ? api::member(data, "list") : &data;
    QList<FeedbackItem> items;
    for (const api::Json& item : api::objects(list))
        items.append(FeedbackItem::fromJson(item));
    return items;
}

}  // namespace qel
