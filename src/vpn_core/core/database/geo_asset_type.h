#pragma once
// The kind of a geo asset row; stored by name in "geo_asset_entries".

#include <QString>
#include <optional>

namespace qel {

enum class GeoAssetType { geoip, geosite };

QString enumName(GeoAssetType type);
std::optional<GeoAssetType> geoAssetTypeFromName(const QString& name);
// "GeoAssetType.geoip" / "GeoAssetType.geosite".
QString printedName(GeoAssetType type);

}  // namespace qel
