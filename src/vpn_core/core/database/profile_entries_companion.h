#pragma once
// A partial row of "profile_entries": each column either set or absent.
// Inserts and updates write only the present columns.

#include "vpn_core/core/database/column_value.h"
#include "vpn_core/core/database/profile_type.h"
#include "vpn_core/core/database/time_span.h"

#include <QDateTime>
#include <QList>
#include <QVariant>
#include <optional>
#include <utility>

namespace qel {

using SqlColumns = QList<std::pair<QString, QVariant>>;

struct ProfileEntriesCompanion {
    Value<QString> id;
    Value<ProfileType> type;
    Value<bool> active;
    Value<QString> name;
    Value<std::optional<QString>> url;
    Value<QDateTime> lastUpdate;
    Value<std::optional<TimeSpan>> updateInterval;
    Value<std::optional<qint64>> upload;
    Value<std::optional<qint64>> download;
    Value<std::optional<qint64>> total;
    Value<std::optional<QDateTime>> expire;
    Value<std::optional<QString>> webPageUrl;
    Value<std::optional<QString>> supportUrl;
    Value<qint64> rowid;
    QEL_RECORD(ProfileEntriesCompanion, id, type, active, name, url, lastUpdate, updateInterval, upload, download,
               total, expire, webPageUrl, supportUrl, rowid)

    // The values an insert needs; everything else starts absent.
    static ProfileEntriesCompanion insert(QString id, ProfileType type, bool active, QString name,
                                          QDateTime lastUpdate);

    // Present values under their column names, in column order, converted
    // to their stored form.
    SqlColumns toColumns() const;
};

}  // namespace qel
