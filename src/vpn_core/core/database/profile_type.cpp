/*
 * Maps profile kinds to their stored names and back; the comparison is case-sensitive, so "Remote"
 * yields nullopt, which ProfileEntriesTable::map turns into an exception.
 */
#include "vpn_core/core/database/profile_type.h"

namespace qel {

QString enumName(ProfileType type)
{
    return type == ProfileType::remote ? QStringLiteral("remote") : QStringLiteral("local");
}

std::optional<ProfileType> profileTypeFromName(const QString& name)
{
    if (name == QLatin1String("remote"))
        return ProfileType::remote;
    if (name == QLatin1String("local"))
        return ProfileType::local;
    return std::nullopt;
}

QString printedName(ProfileType type) { return QStringLiteral("ProfileType.") + enumName(type); }

}  // namespace qel
