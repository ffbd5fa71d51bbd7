/*
 * Gives log failures a printable form and a hash that agrees with their equality.
 */
#include "vpn_core/core/log_failure.h"

#include <QHashFunctions>

namespace qel {

QString LogFailure::toString() const
{
    return QStringLiteral("LogFailure.unexpected(error: ") + error.value_or(QStringLiteral("null")) +
           QStringLiteral(", stackTrace: ") + stackTrace.value_or(QStringLiteral("null")) + u')';
}

std::size_t qHash(const LogFailure& f, std::size_t seed)
{
    // has_value() is hashed too, because a missing text and an empty one compare as different.
    return qHashMulti(seed, int(f.kind), f.error.value_or(QString()), f.error.has_value(),
                      f.stackTrace.value_or(QString()), f.stackTrace.has_value());
}

}  // namespace qel
