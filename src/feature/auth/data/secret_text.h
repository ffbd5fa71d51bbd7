#pragma once
// How the sign-in records print their fields: secrets as a fixed mask (never
// their length or any character), optional texts as the text or "null".

#include <QString>
#include <optional>

namespace qel {

inline QString hiddenSecret(const QString& secret)
{
    return secret.isEmpty() ? QString() : QStringLiteral("***");
}

inline QString optionalText(const std::optional<QString>& value)
{
    return value ? *value : QStringLiteral("null");
}

}  // namespace qel
