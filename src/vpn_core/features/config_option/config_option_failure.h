/*
 * Carries the error and stack trace texts of a failed option read, both optional, with a factory,
 * a text form and value equality.
 */
#pragma once

#include <QString>
#include <optional>

namespace qel {

// Failures of reading the option record: one member, unexpected.
struct ConfigOptionFailure {
    std::optional<QString> error;
    std::optional<QString> stackTrace;

    static ConfigOptionFailure unexpected(std::optional<QString> error = std::nullopt,
                                          std::optional<QString> stackTrace = std::nullopt)
    {
        return {std::move(error), std::move(stackTrace)};
    }

    // "ConfigOptionFailure.unexpected(error: ..., stackTrace: ...)"
    QString toString() const
    {
        // Both texts go into one arg() call, so a "%2" inside the error text is not taken for a
        // placeholder.
        return QStringLiteral("ConfigOptionFailure.unexpected(error: %1, stackTrace: %2)")
            .arg(error.value_or(QStringLiteral("null")), stackTrace.value_or(QStringLiteral("null")));
    }
    bool operator==(const ConfigOptionFailure&) const = default;
};

}  // namespace qel
