/*
 * Converts server lines to and from the service's JSON and flattens the region list into one list.
 * fromRegions writes the region's values into each line object and then hands it to fromJson, so
 * single lines and listed ones are read by the same rules.
 */
#include "core/api_model/vpn_line.h"

namespace qel {

QString VpnLine::key() const
{
    // The group is part of the key because equality rests on it: id 17 in groups 50 and 100 gives
    // "50:17" and "100:17", two different lines.
    return QString::number(group) + u':' + lineId;
}

QString VpnLine::toString() const
{
    return QStringLiteral("VpnLine(lineId: %1, name: %2, isoCode: %3, country: %4, group: %5)")
        .arg(lineId, name, isoCode, country)
        .arg(group);
}

VpnLine VpnLine::fromJson(const api::Json& map)
{
    VpnLine line;
    line.lineId = api::string(api::member(map, "line_id"));
    line.name = api::string(api::member(map, "name"));
    line.isoCode = api::string(api::member(map, "iso_code"));
    line.group = api::integer(api::member(map, "group"), 0);
    line.country = api::string(api::member(map, "country"));
    return line;
}

api::Json VpnLine::toJson() const
{
    api::Json json = api::Json::object();
    json["line_id"] = lineId.toStdString();
    json["name"] = name.toStdString();
    json["iso_code"] = isoCode.toStdString();
    json["group"] = group;
    json["country"] = country.toStdString();
    return json;
}

QList<VpnLine> VpnLine::fromRegions(const api::Json& data)
{
    QList<VpnLine> lines;
    for (const api::Json& region : api::objects(data)) {
        const api::Json* regionIso = api::member(region, "iso_code");
        const api::Json* countryName = api::member(region, "country_name");
        // Taken by value, since the line is edited below while data stays as it was.
        for (api::Json line : api::objects(api::member(region, "lines"))) {
            // An "iso_code" that is present but empty counts as the line's own and is kept.
            const api::Json* own = api::member(line, "iso_code");
            if (!own || own->is_null())
                line["iso_code"] = regionIso ? *regionIso : api::Json(nullptr);
            line["country"] = countryName ? *countryName : api::Json(nullptr);
            lines.append(fromJson(line));
        }
    }
    return lines;
}

}  // namespace qel
