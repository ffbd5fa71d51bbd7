/*
 * Carries a profile between the database reader and the rest of the program. Members that are not
 * optional belong to NOT NULL columns, and an empty optional stands for NULL. The defaults of type
 * and active hold only until ProfileEntriesTable::map overwrites them.
 */
#pragma once
// One row of "profile_entries", columns in table order.

#include "foundation/model/record.h"
#include "vpn_core/core/database/profile_type.h"
#include "vpn_core/core/database/time_span.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace qel {

struct ProfileEntry {
    QString id;
    ProfileType type = ProfileType::remote;
    bool active = false;
    QString name;
    std::optional<QString> url;
    QDateTime lastUpdate;
    std::optional<TimeSpan> updateInterval;
    std::optional<qint64> upload;
    std::optional<qint64> download;
    std::optional<qint64> total;
    std::optional<QDateTime> expire;
    std::optional<QString> webPageUrl;
    std::optional<QString> supportUrl;
    QEL_RECORD(ProfileEntry, id, type, active, name, url, lastUpdate, updateInterval, upload, download, total, expire,
               webPageUrl, supportUrl)
};

}  // namespace qel
