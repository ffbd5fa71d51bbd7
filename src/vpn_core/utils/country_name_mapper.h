#pragma once

#include <QString>

namespace qel::CountryNameMapper {

// English name of a two-letter country code (any case); an unknown code
// comes back upper-cased.
QString getEnglishName(const QString& code);

}  // namespace qel::CountryNameMapper
