#pragma once

#include <QString>
#include <cstddef>
#include <optional>

namespace qel {

// Failures of the log feature: a closed family with one member.
struct LogFailure {
    enum class Kind { unexpected };

    Kind kind = Kind::unexpected;
    std::optional<QString> error;
    std::optional<QString> stackTrace;

    static LogFailure unexpected(std::optional<QString> error, std::optional<QString> stackTrace)
    {
        return {Kind::unexpected, std::move(error), std::move(stackTrace)};
    }

    // "LogFailure.unexpected(error: ..., stackTrace: ...)" (a missing part: null)
    QString toString() const;
    friend bool operator==(const LogFailure&, const LogFailure&) = default;
};

// The member built from a thrown error.
inline LogFailure LogUnexpectedFailure(const QString& error, const QString& stackTrace)
{
    return LogFailure::unexpected(error, stackTrace);
}

std::size_t qHash(const LogFailure& failure, std::size_t seed = 0);

}  // namespace qel
