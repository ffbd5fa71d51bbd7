#pragma once
// What the screens show of the account's membership: the summary of its
// levels, the stored user id, and the display names of the levels.

#include "foundation/model/record.h"
#include "foundation/providers/provider_container.h"

#include <QMap>
#include <QString>
#include <optional>

namespace qel {

struct VipLevelStatus {
    QString level;
    bool permanent = false;
    std::optional<qint64> expireAt;
    std::optional<QString> expireText;
    QEL_RECORD(VipLevelStatus, level, permanent, expireAt, expireText)
};

struct VipStatusSummary {
    QString highestLevel = QStringLiteral("FREE");
    bool isMember = false;
    QList<VipLevelStatus> levels;
    QEL_RECORD(VipStatusSummary, highestLevel, isMember, levels)

    // The one level a single-level card shows: from SVIP down, the one equal
    // to the highest level, else the last listed.
    std::optional<VipLevelStatus> displayedLevel() const;
};

struct UserInfo;
VipStatusSummary vipStatusSummaryOf(const std::optional<UserInfo>& account);

// The stored user id, as stored (released when unwatched).
extern const Provider<ValueHolder<std::optional<QString>>> userIdProvider;
extern const Provider<ValueHolder<VipStatusSummary>> vipStatusSummaryProvider;
// Group number to display name: the line list's group titles, overridden by
// the account's own level names (released when unwatched).
extern const Provider<ValueHolder<QMap<int, QString>>> levelNamesProvider;

}  // namespace qel
