/*
 * Converts regions to and from their names, with enumName as the one spelling that the reverse
 * lookup compares against.
 */
#include "vpn_core/utils/region.h"

#include <array>

namespace qel {

namespace {
// regionFromName searches only this list, so a new enumerator has to be added here and in the
// switch.
constexpr std::array kRegions{Region::ir, Region::cn, Region::ru, Region::af, Region::other};
}

QString enumName(Region value)
{
    switch (value) {
    case Region::ir: return QStringLiteral("ir");
    case Region::cn: return QStringLiteral("cn");
    case Region::ru: return QStringLiteral("ru");
    case Region::af: return QStringLiteral("af");
    case Region::other: return QStringLiteral("other");
    }
    return {};
}

QString printedForm(Region value) { return QStringLiteral("Region.") + enumName(value); }

std::optional<Region> regionFromName(const QString& name)
{
    for (Region r : kRegions) {
        if (enumName(r) == name)
            return r;
    }
    return std::nullopt;
}

}  // namespace qel
