/*
 * Converts the selected country to and from the JSON text it is stored as.
 */
#include "foundation/preferences/general_preferences.h"

namespace qel {

QString selectedCountryToStored(const std::optional<CountryModel>& country)
{
    if (!country)
        return {};
    return QString::fromStdString(country->toJson().dump());
}

std::optional<CountryModel> selectedCountryFromStored(const QString& text)
{
    Json json;
    try {
        // The empty text stored for no country fails to parse, so the entry's read ends at its
        // default.
        json = Json::parse(text.toStdString());
    } catch (const std::exception& e) {
        throw QelError(QStringLiteral("FormatException: %1").arg(QString::fromUtf8(e.what())));
    }
    return CountryModel::fromJson(json);
}

}  // namespace qel
