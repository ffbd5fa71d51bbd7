/*
 * Builds failures through one factory per kind, and gives them a text form and a hash.
 * unexpected() fills the error and stack trace, the other four only the message, so a text that
 * does not belong to the kind stays absent.
 */
#include "vpn_core/features/connection/connection_failure.h"

#include <QHashFunctions>

namespace qel {

namespace {
QString orNull(const std::optional<QString>& v) { return v.value_or(QStringLiteral("null")); }
}  // namespace

ConnectionFailure ConnectionFailure::unexpected(std::optional<QString> error, std::optional<QString> stackTrace)
{
    ConnectionFailure f(Kind::unexpected);
    f.m_error = std::move(error);
    f.m_stackTrace = std::move(stackTrace);
    return f;
}

// The parameter serves both as the factory's name and as the Kind enumerator, so the two must be
// spelled alike.
#define QEL_MESSAGE_FAILURE(member)                                                  \
    ConnectionFailure ConnectionFailure::member(std::optional<QString> message)      \
    {                                                                                \
        ConnectionFailure f(Kind::member);                                           \
        f.m_message = std::move(message);                                            \
        return f;                                                                    \
    }
QEL_MESSAGE_FAILURE(missingVpnPermission)
QEL_MESSAGE_FAILURE(missingNotificationPermission)
QEL_MESSAGE_FAILURE(invalidConfigOption)
QEL_MESSAGE_FAILURE(invalidConfig)
#undef QEL_MESSAGE_FAILURE

QString ConnectionFailure::toString() const
{
    const QString withMessage = QStringLiteral("ConnectionFailure.%1(message: ") + orNull(m_message) + u')';
    switch (m_kind) {
    case Kind::unexpected:
        return QStringLiteral("ConnectionFailure.unexpected(error: ") + orNull(m_error) + QStringLiteral(", stackTrace: ") +
               orNull(m_stackTrace) + u')';
    case Kind::missingVpnPermission:
        return withMessage.arg(QStringLiteral("missingVpnPermission"));
    case Kind::missingNotificationPermission:
        return withMessage.arg(QStringLiteral("missingNotificationPermission"));
    case Kind::invalidConfigOption:
        return withMessage.arg(QStringLiteral("invalidConfigOption"));
    case Kind::invalidConfig:
        return withMessage.arg(QStringLiteral("invalidConfig"));
    }
    // The switch covers all five kinds without a default; this is reached only for a value outside
    // the enumeration.
    return {};
}

std::size_t qHash(const ConnectionFailure& f, std::size_t seed)
{
    // An absent text hashes like an empty one. Such failures share a hash but still compare
    // unequal, which a hash table allows.
    return qHashMulti(seed, int(f.kind()), f.error().value_or(QString()), f.stackTrace().value_or(QString()),
                      f.message().value_or(QString()));
}

}  // namespace qel
