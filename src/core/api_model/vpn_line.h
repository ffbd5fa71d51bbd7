#pragma once
// One server line of the service's catalogue. Lines are the same line when
// their keys (group and line id) are equal.

#include "core/api/api_readers.h"

#include <QList>
#include <QString>

namespace qel {

struct VpnLine {
    QString lineId;
    QString name;
    QString isoCode;
    QString country;
    // 50 free, 100 VIP, 200 SVIP; any other number as the service sent it.
    qint64 group = 0;

    // "100:17" for a VIP line with id 17.
    QString key() const;
    QString toString() const;
    bool operator==(const VpnLine& other) const { return key() == other.key(); }

    // Lenient: missing texts read as "", a group that is not an integer as 0.
    static VpnLine fromJson(const api::Json& map);
    // {"line_id", "name", "iso_code", "group", "country"}.
    api::Json toJson() const;
    // The data of the region list: every region's lines in order; a line
    // without its own "iso_code" (missing or null) takes the region's, and
    // every line's country is the region's "country_name".
    static QList<VpnLine> fromRegions(const api::Json& data);
};

}  // namespace qel
