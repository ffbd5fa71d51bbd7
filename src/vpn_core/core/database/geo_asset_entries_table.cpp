/*
 * Builds the SQL that creates the geo asset table; IF NOT EXISTS leaves an existing table as it
 * is, and the schema rejects a second row with the same name and provider_name pair.
 */
#include "vpn_core/core/database/geo_asset_entries_table.h"

namespace qel {

QString GeoAssetEntriesTable::createStatement()
{
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS \"geo_asset_entries\" ("
        "\"id\" TEXT NOT NULL, "
        "\"type\" TEXT NOT NULL, "
        "\"active\" INTEGER NOT NULL CHECK (\"active\" IN (0, 1)), "
        "\"name\" TEXT NOT NULL, "
        "\"provider_name\" TEXT NOT NULL, "
        "\"version\" TEXT NULL, "
        "\"last_check\" INTEGER NULL, "
        "PRIMARY KEY (\"id\"), "
        "UNIQUE (\"name\", \"provider_name\"))");
}

}  // namespace qel
