#pragma once
// What the DNS leak test page shows: nothing run yet, a test under way, its
// result, or the failure code of the last test ("network" or "incomplete").
//
//   state.visit([](const DnsLeakTestState::Initial&) { ... },
//               [](const DnsLeakTestState::Loading&) { ... },
//               [](const DnsLeakTestState::Success& s) { ... s.result ... },
//               [](const DnsLeakTestState::Error& e) { ... e.message ... });
//
// Leaving out a member does not compile unless a last `[](const auto&)`
// branch catches the rest.

#include "core/dns_leak_test/dns_leak_test_result.h"

#include <variant>

namespace qel {

class DnsLeakTestState {
public:
    struct Initial {
        bool operator==(const Initial&) const = default;
    };
    struct Loading {
        bool operator==(const Loading&) const = default;
    };
    struct Success {
        DnsLeakTestResult result;
        bool operator==(const Success&) const = default;
    };
    struct Error {
        QString message;
        bool operator==(const Error&) const = default;
    };

    DnsLeakTestState() = default;  // initial
    static DnsLeakTestState initial() { return DnsLeakTestState(Initial{}); }
    static DnsLeakTestState loading() { return DnsLeakTestState(Loading{}); }
    static DnsLeakTestState success(DnsLeakTestResult result) { return DnsLeakTestState(Success{std::move(result)}); }
    static DnsLeakTestState error(QString message) { return DnsLeakTestState(Error{std::move(message)}); }

    bool isInitial() const { return std::holds_alternative<Initial>(m_value); }
    bool isLoading() const { return std::holds_alternative<Loading>(m_value); }
    // The result of a success, else null.
    const DnsLeakTestResult* result() const;
    // The failure code of an error, else null.
    const QString* errorMessage() const;

    template <class... Branches>
    decltype(auto) visit(Branches&&... branches) const
    {
        struct Overloaded : std::decay_t<Branches>... {
            using std::decay_t<Branches>::operator()...;
        };
        return std::visit(Overloaded{std::forward<Branches>(branches)...}, m_value);
    }

    // "DnsLeakTestState.initial()", "DnsLeakTestState.success(result: ...)", ...
    QString toString() const;

    bool operator==(const DnsLeakTestState&) const = default;

private:
    using Value = std::variant<Initial, Loading, Success, Error>;
    explicit DnsLeakTestState(Value value) : m_value(std::move(value)) {}
    Value m_value;
};

std::size_t qHash(const DnsLeakTestState& state, std::size_t seed = 0);

}  // namespace qel
