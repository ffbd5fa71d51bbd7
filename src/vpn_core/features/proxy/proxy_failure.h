/*
 * A failure value with two kinds, made through the two factories because the constructor is
 * private. Only unexpected() fills in the error and trace, so both stay empty for
 * serviceNotRunning().
 */
#pragma once

#include <QString>
#include <optional>

namespace qel {

// What the proxy layer answers instead of throwing.
class ProxyFailure {
public:
    enum class Kind { unexpected, serviceNotRunning };

    static ProxyFailure unexpected(std::optional<QString> error = std::nullopt,
                                   std::optional<QString> stackTrace = std::nullopt)
    {
        ProxyFailure f(Kind::unexpected);
        f.m_error = std::move(error);
        f.m_stackTrace = std::move(stackTrace);
        return f;
    }
    static ProxyFailure serviceNotRunning() { return ProxyFailure(Kind::serviceNotRunning); }

    Kind kind() const { return m_kind; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<QString>& stackTrace() const { return m_stackTrace; }

    // "ProxyFailure.unexpected(error: ..., stackTrace: ...)" or "ProxyFailure.serviceNotRunning()".
    QString toString() const
    {
        if (m_kind == Kind::serviceNotRunning)
            return QStringLiteral("ProxyFailure.serviceNotRunning()");
        // Plain concatenation keeps percent signs in the error text as they are. A missing part
        // prints as null: unexpected("x") gives "ProxyFailure.unexpected(error: x, stackTrace:
        // null)".
        return QStringLiteral("ProxyFailure.unexpected(error: ") + m_error.value_or(QStringLiteral("null")) +
               QStringLiteral(", stackTrace: ") + m_stackTrace.value_or(QStringLiteral("null")) + u')';
    }

    // Traces take part, so two failures with the same error but different traces are unequal.
    bool operator==(const ProxyFailure&) const = default;

private:
    explicit ProxyFailure(Kind kind) : m_kind(kind) {}
    Kind m_kind;
    std::optional<QString> m_error;
    std::optional<QString> m_stackTrace;
};

}  // namespace qel
