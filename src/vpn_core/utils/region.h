#pragma once

#include <QString>
#include <optional>

namespace qel {

// Routing regions, stored and sent by name.
enum class Region { ir, cn, ru, af, other };

QString enumName(Region value);                         // "ir"
QString printedForm(Region value);                      // "Region.ir"
std::optional<Region> regionFromName(const QString& name);

}  // namespace qel
