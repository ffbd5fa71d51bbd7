/*
 * Looks up the English name of a country in a fixed table and falls back to the code itself when
 * the table has no entry.
 */
#include "vpn_core/utils/country_name_mapper.h"

#include <QHash>

namespace qel::CountryNameMapper {

QString getEnglishName(const QString& code)
{
    // Built on the first call and shared by later ones. Keys must be lower case, because the
    // lookup lowers the code first and would never find an upper-case key.
    static const QHash<QString, QString> names{
        {"cn", "China"},       {"tw", "Taiwan"},        {"hk", "Hong Kong"},
        {"mo", "Macau"},       {"jp", "Japan"},         {"kr", "South Korea"},
        {"sg", "Singapore"},   {"in", "India"},         {"th", "Thailand"},
        {"my", "Malaysia"},    {"id", "Indonesia"},     {"ph", "Philippines"},
        {"vn", "Vietnam"},     {"us", "United States"}, {"ca", "Canada"},
        {"mx", "Mexico"},      {"gb", "United Kingdom"}, {"de", "Germany"},
        {"fr", "France"},      {"it", "Italy"},         {"es", "Spain"},
        {"nl", "Netherlands"}, {"be", "Belgium"},       {"ch", "Switzerland"},
        {"at", "Austria"},     {"se", "Sweden"},        {"no", "Norway"},
        {"dk", "Denmark"},     {"fi", "Finland"},       {"ie", "Ireland"},
        {"pl", "Poland"},      {"ru", "Russia"},        {"tr", "Turkey"},
        {"au", "Australia"},   {"nz", "New Zealand"},   {"br", "Brazil"},
        {"ar", "Argentina"},   {"cl", "Chile"},         {"za", "South Africa"},
        {"eg", "Egypt"},       {"ae", "United Arab Emirates"}, {"sa", "Saudi Arabia"},
        {"il", "Israel"},
    };
    // "De" is lowered to "de" and gives "Germany"; "xx" has no entry and comes back as "XX". An
    // empty code stays empty.
    const auto it = names.constFind(code.toLower());
    return it != names.constEnd() ? *it : code.toUpper();
}

}  // namespace qel::CountryNameMapper
