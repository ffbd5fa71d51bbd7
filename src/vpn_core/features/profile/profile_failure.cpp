/*
 * Builds the two kinds of profile failure, each with just its own fields filled, and renders them
 * as text in which an absent field reads "null".
 */
#include "vpn_core/features/profile/profile_failure.h"

namespace qel {

namespace {
QString orNull(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }
}  // namespace

ProfileFailure ProfileFailure::unexpected(std::optional<QString> error, std::optional<QString> stackTrace)
{
    ProfileFailure f;
    f.m_kind = Kind::unexpected;
    f.m_error = std::move(error);
    f.m_stackTrace = std::move(stackTrace);
    return f;
}

ProfileFailure ProfileFailure::invalidConfig(std::optional<QString> message)
{
    ProfileFailure f;
    f.m_kind = Kind::invalidConfig;
    f.m_message = std::move(message);
    return f;
}

QString ProfileFailure::toString() const
{
    if (m_kind == Kind::invalidConfig)
        return QStringLiteral("ProfileFailure.invalidConfig(message: %1)").arg(orNull(m_message));
    // The two-argument arg() replaces both markers in one pass, so a "%2" inside the error text is
    // left as it is.
    return QStringLiteral("ProfileFailure.unexpected(error: %1, stackTrace: %2)").arg(orNull(m_error), orNull(m_stackTrace));
}

}  // namespace qel
