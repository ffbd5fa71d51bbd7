#pragma once
// The kind of a stored profile; the profile table keeps it by name.

#include <QString>
#include <optional>

namespace qel {

enum class ProfileType { remote, local };

QString enumName(ProfileType type);
// The value of that name, or none for a name that is not a value.
std::optional<ProfileType> profileTypeFromName(const QString& name);
// "ProfileType.remote" / "ProfileType.local".
QString printedName(ProfileType type);

}  // namespace qel
