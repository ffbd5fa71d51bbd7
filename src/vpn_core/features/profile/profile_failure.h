/*
 * Carries the reason a profile operation failed as a comparable value: a kind plus optional texts.
 * The two factories decide which texts go with which kind, so error and stackTrace belong to
 * unexpected and message to invalidConfig. The accessors do not check the kind and answer an empty
 * optional for a text that was not given.
 */
#pragma once
// What profile operations answer instead of throwing.

#include <QString>
#include <optional>

namespace qel {

class ProfileFailure {
public:
    enum class Kind { unexpected, invalidConfig };

    static ProfileFailure unexpected(std::optional<QString> error = std::nullopt,
                                     std::optional<QString> stackTrace = std::nullopt);
    // message is the core's error text.
    static ProfileFailure invalidConfig(std::optional<QString> message = std::nullopt);

    Kind kind() const { return m_kind; }
    bool isUnexpected() const { return m_kind == Kind::unexpected; }
    bool isInvalidConfig() const { return m_kind == Kind::invalidConfig; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<QString>& stackTrace() const { return m_stackTrace; }
    const std::optional<QString>& message() const { return m_message; }

    // "ProfileFailure.unexpected(error: ..., stackTrace: ...)" or
    // "ProfileFailure.invalidConfig(message: ...)".
    QString toString() const;

    // Compares the stack trace as well, so the same error text with two different traces is not
    // equal.
    bool operator==(const ProfileFailure&) const = default;

private:
    Kind m_kind = Kind::unexpected;
    std::optional<QString> m_error;
    std::optional<QString> m_stackTrace;
    std::optional<QString> m_message;
};

}  // namespace qel
