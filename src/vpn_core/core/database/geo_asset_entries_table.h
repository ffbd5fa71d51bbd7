#pragma once
// The table "geo_asset_entries": created and migrated, not read or written.

#include <QString>

namespace qel {

class GeoAssetEntriesTable {
public:
    static constexpr const char* kName = "geo_asset_entries";
    static QString name() { return QString::fromLatin1(kName); }
    static QString createStatement();
};

}  // namespace qel
