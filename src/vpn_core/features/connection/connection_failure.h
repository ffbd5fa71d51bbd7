/*
 * A value type with a kind and up to three optional texts, created through the named factories.
 * The kind decides which texts can be present: error and stack trace for unexpected, message for
 * the rest. It has no setters.
 */
#pragma once
// Why a connection ended or failed to come up.

#include <QString>
#include <optional>

namespace qel {

class ConnectionFailure {
public:
    enum class Kind { unexpected, missingVpnPermission, missingNotificationPermission, invalidConfigOption, invalidConfig };

    static ConnectionFailure unexpected(std::optional<QString> error = std::nullopt,
                                        std::optional<QString> stackTrace = std::nullopt);
    static ConnectionFailure missingVpnPermission(std::optional<QString> message = std::nullopt);
    static ConnectionFailure missingNotificationPermission(std::optional<QString> message = std::nullopt);
    static ConnectionFailure invalidConfigOption(std::optional<QString> message = std::nullopt);
    static ConnectionFailure invalidConfig(std::optional<QString> message = std::nullopt);

    Kind kind() const { return m_kind; }
    // unexpected only.
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<QString>& stackTrace() const { return m_stackTrace; }
    // Every other member.
    const std::optional<QString>& message() const { return m_message; }

    // "ConnectionFailure.unexpected(error: ..., stackTrace: ...)",
    // "ConnectionFailure.invalidConfig(message: ...)", ...; absent is "null".
    QString toString() const;

    // Compares the kind and all three texts, so an absent message and an empty one make two
    // different failures.
    bool operator==(const ConnectionFailure&) const = default;

private:
    // Private, so that no kind is made without the factory that fills its texts.
    explicit ConnectionFailure(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    std::optional<QString> m_error;
    std::optional<QString> m_stackTrace;
    std::optional<QString> m_message;
};

// Must use no field that operator== ignores, or equal failures could hash differently.
std::size_t qHash(const ConnectionFailure& failure, std::size_t seed = 0);

}  // namespace qel
