/*
 * Converts geo asset kinds to text and back; a stored name must match "geoip" or "geosite"
 * exactly, case included, or reading it gives nullopt.
 */
#include "vpn_core/core/database/geo_asset_type.h"

namespace qel {

QString enumName(GeoAssetType type)
{
    return type == GeoAssetType::geoip ? QStringLiteral("geoip") : QStringLiteral("geosite");
}

std::optional<GeoAssetType> geoAssetTypeFromName(const QString& name)
{
    if (name == QLatin1String("geoip"))
        return GeoAssetType::geoip;
    if (name == QLatin1String("geosite"))
        return GeoAssetType::geosite;
    return std::nullopt;
}

QString printedName(GeoAssetType type) { return QStringLiteral("GeoAssetType.") + enumName(type); }

}  // namespace qel
