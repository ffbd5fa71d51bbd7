/*
 * Converts country lines to and from JSON and prints them. Writing stores the level as its number.
 * Reading starts from a default model, fills it field by field through the helpers and returns it
 * only when every check has passed, so a throw leaves no half-read result.
 */
#include "foundation/preferences/country_model.h"

#include "foundation/utils/result.h"

namespace qel {

QString enumName(GroupLevel level)
{
    switch (level) {
    case GroupLevel::free:
        return QStringLiteral("free");
    case GroupLevel::vip:
        return QStringLiteral("vip");
    case GroupLevel::superVip:
        return QStringLiteral("superVip");
    // Without a default label, compilers can warn when a new level has no case.
    case GroupLevel::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

int groupLevelCode(GroupLevel level)
{
    // The enum values are the codes themselves; unknown gives -1, which reads back as unknown.
    return static_cast<int>(level);
}

GroupLevel groupLevelFromCode(qint64 code)
{
    // These cases must stay in step with the values of GroupLevel. The 64-bit parameter keeps a
    // large code from being narrowed into a known one.
    switch (code) {
    case 50:
        return GroupLevel::free;
    case 100:
        return GroupLevel::vip;
    case 200:
        return GroupLevel::superVip;
    default:
        return GroupLevel::unknown;
    }
}

QString CountryModel::toString() const
{
    // arg() with several texts replaces all markers in one pass, so a "%2" inside a country name
    // stays as it is.
    return QStringLiteral("CountryModel(lineId: %1, country: %2, isoCode: %3, vipLevel: %4, isSelected: %5)")
        .arg(lineId, country, isoCode, enumName(vipLevel), isSelected ? QStringLiteral("true") : QStringLiteral("false"));
}

Json CountryModel::toJson() const
{
    Json json = Json::object();
    json["line_id"] = lineId.toStdString();
    json["country"] = country.toStdString();
    json["iso_code"] = isoCode.toStdString();
    json["vip_level"] = groupLevelCode(vipLevel);
    // Unlike the other keys this one is in camel case; fromJson() looks up the same spelling, so
    // change both together.
    json["isSelected"] = isSelected;
    return json;
}

namespace {

QString textField(const Json& json, const char* name)
{
    auto it = json.find(name);
    if (it == json.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw QelError(QStringLiteral("CountryModel: \"%1\" is not a text").arg(QLatin1String(name)));
    return QString::fromStdString(it->get<std::string>());
}

GroupLevel levelField(const Json& json)
{
    auto it = json.find("vip_level");
    if (it == json.end() || it->is_null())
        return GroupLevel::unknown;
    // 100 passes here, but 100.0 is stored as a float and reaches the throw below.
    if (it->is_number_integer())
        return groupLevelFromCode(it->get<qint64>());
    if (it->is_string()) {
        bool ok = false;
        // " 100 " is trimmed and gives vip; text that is no whole number, or is empty, gives
        // unknown and does not throw.
        const qint64 code = QString::fromStdString(it->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? groupLevelFromCode(code) : GroupLevel::unknown;
    }
    throw QelError(QStringLiteral("CountryModel: \"vip_level\" is neither an integer nor a text"));
}

}  // namespace

CountryModel CountryModel::fromJson(const Json& json)
{
    if (!json.is_object())
        throw QelError(QStringLiteral("CountryModel: not a JSON object"));
    CountryModel model;
    model.lineId = textField(json, "line_id");
    model.country = textField(json, "country");
    model.isoCode = textField(json, "iso_code");
    model.vipLevel = levelField(json);
    auto it = json.find("isSelected");
    if (it != json.end() && !it->is_null()) {
        if (!it->is_boolean())
            throw QelError(QStringLiteral("CountryModel: \"isSelected\" is not a boolean"));
        model.isSelected = it->get<bool>();
    }
    return model;
}

}  // namespace qel
