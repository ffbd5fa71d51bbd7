/*
 * Reads the variant behind the page's state: the accessors look for one alternative, while the
 * text and the hash branch over all four through visit.
 */
#include "core/dns_leak_test/dns_leak_test_state.h"

#include <QHashFunctions>

namespace qel {

// The pointer leads into this object's own variant. It is valid until the state is destroyed or
// assigned to, so copy the result to keep it longer.
const DnsLeakTestResult* DnsLeakTestState::result() const
{
    const auto* success = std::get_if<Success>(&m_value);
    return success ? &success->result : nullptr;
}

const QString* DnsLeakTestState::errorMessage() const
{
    const auto* error = std::get_if<Error>(&m_value);
    return error ? &error->message : nullptr;
}

QString DnsLeakTestState::toString() const
{
    // std::visit needs one return type from all branches, hence a QString from each.
    return visit([](const Initial&) { return QStringLiteral("DnsLeakTestState.initial()"); },
                 [](const Loading&) { return QStringLiteral("DnsLeakTestState.loading()"); },
                 [](const Success& s) {
                     return QStringLiteral("DnsLeakTestState.success(result: ") + s.result.toString() + u')';
                 },
                 [](const Error& e) { return QStringLiteral("DnsLeakTestState.error(message: ") + e.message + u')'; });
}

std::size_t qHash(const DnsLeakTestState& state, std::size_t seed)
{
    // The word for the alternative goes into the hash because initial and loading hold no data
    // that could tell them apart.
    return state.visit([seed](const DnsLeakTestState::Initial&) { return qHashMulti(seed, QStringLiteral("initial")); },
                       [seed](const DnsLeakTestState::Loading&) { return qHashMulti(seed, QStringLiteral("loading")); },
                       [seed](const DnsLeakTestState::Success& s) {
                           return qHash(s.result, qHashMulti(seed, QStringLiteral("success")));
                       },
                       [seed](const DnsLeakTestState::Error& e) {
                           return qHashMulti(seed, QStringLiteral("error"), e.message);
                       });
}

}  // namespace qel
