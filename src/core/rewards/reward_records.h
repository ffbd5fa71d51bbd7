#pragma once
// The answers behind the rewards and feedback screens. Every reader is
// lenient: a missing object reads as empty, a missing number as 0 (or the
// fallback named), a missing flag as false, a missing text as "" or none.

#include "core/api/api_readers.h"
#include "foundation/model/record.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace qel {

struct CheckInReward {
    QString levelName;
    qint64 duration = 0;
    QString durationUnit = QStringLiteral("minute");
    QEL_RECORD(CheckInReward, levelName, duration, durationUnit)
    static CheckInReward fromJson(const api::Json& data);
};

struct CheckInStatus {
    bool checkedIn = false;
    bool enabled = false;
    std::optional<CheckInReward> reward;
    QEL_RECORD(CheckInStatus, checkedIn, enabled, reward)
    static CheckInStatus fromJson(const api::Json& data);
};

struct FreeMemberStatus {
    bool canClaim = false;
    qint64 durationMinutes = 0;
    QEL_RECORD(FreeMemberStatus, canClaim, durationMinutes)
    static FreeMemberStatus fromJson(const api::Json& data);
};

struct FreeMemberClaim {
    bool claimed = false;
    qint64 durationMinutes = 0;
    QEL_RECORD(FreeMemberClaim, claimed, durationMinutes)
    static FreeMemberClaim fromJson(const api::Json& data);
};

struct LotteryInfo {
    std::optional<qint64> activityId;
    std::optional<QString> activityName;
    bool canClaim = false;
    qint64 claimedMinutes = 0;
    qint64 winnerCount = 0;
    std::optional<QDateTime> cycleEnd;
    QEL_RECORD(LotteryInfo, activityId, activityName, canClaim, claimedMinutes, winnerCount, cycleEnd)
    static LotteryInfo fromJson(const api::Json& data);
};

struct LotteryResult {
    bool won = false;
    qint64 rewardMinutes = 0;
    QEL_RECORD(LotteryResult, won, rewardMinutes)
    static LotteryResult fromJson(const api::Json& data);
};

struct LotteryRecord {
    QString title;
    qint64 rewardMinutes = 0;
    std::optional<QDateTime> wonAt;
    QEL_RECORD(LotteryRecord, title, rewardMinutes, wonAt)
    static LotteryRecord fromJson(const api::Json& data);
};

struct LotteryRecordPage {
    QList<LotteryRecord> records;
    qint64 page = 1;
    bool hasMore = false;
    QEL_RECORD(LotteryRecordPage, records, page, hasMore)
    static LotteryRecordPage fromJson(const api::Json& data);
};

enum class FeedbackType { bug, payment, connection, other };
// The wire code sent as "type".
int feedbackCode(FeedbackType type);
// The first type with that code; `other` when none has it.
FeedbackType feedbackTypeOf(qint64 code);
QString enumName(FeedbackType type);

struct FeedbackItem {
    FeedbackType type = FeedbackType::other;
    QString content;
    std::optional<QString> reply;
    std::optional<QDateTime> createdAt;
    QEL_RECORD(FeedbackItem, type, content, reply, createdAt)
    static FeedbackItem fromJson(const api::Json& data);
};

// A bare list, or an object holding "list"; each element read as an item.
QList<FeedbackItem> feedbackItemsFromJson(const api::Json& data);

}  // namespace qel
