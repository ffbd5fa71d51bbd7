/*
 * Defines one state type that couples a kind with the value of a success or the failure of an
 * error, and three aliases of it for lines, nodes and node configurations. States are built
 * through the static factories, or as none by default, and readers branch on the kind before they
 * touch value() or failure(). The traits structs supply the payload types and the words for the
 * printed form.
 */
#pragma once
// What the line and node holders publish: nothing yet, loading, a result,
// an empty result, or a failure. Variants without fields are equal to every
// instance of the same variant.

#include "core/node/model/country_list_item.h"
#include "core/node/model/node_failure.h"
#include "core/node/model/node_model.h"

#include <QList>
#include <optional>

namespace qel {

// Traits must provide Value, Failure and the strings name and field. The factories keep the
// invariant that m_value is set only for success and m_failure only for error.
template <class Traits>
class LoadState {
public:
    using Value = typename Traits::Value;
    using Failure = typename Traits::Failure;
    enum class Kind { none, loading, success, empty, error };

    LoadState() : m_kind(Kind::none) {}

    static LoadState none() { return LoadState(Kind::none); }
    static LoadState loading() { return LoadState(Kind::loading); }
    static LoadState empty() { return LoadState(Kind::empty); }
    static LoadState success(Value value)
    {
        LoadState s(Kind::success);
        s.m_value = std::move(value);
        return s;
    }
    static LoadState error(Failure failure)
    {
        LoadState s(Kind::error);
        s.m_failure = std::move(failure);
        return s;
    }

    Kind kind() const { return m_kind; }
    // Ask this before value(): dereferencing the empty optional of another kind is undefined
    // behaviour.
    bool isSuccess() const { return m_kind == Kind::success; }
    // The value of success; only there.
    const Value& value() const { return *m_value; }
    // The failure of error; only there.
    const Failure& failure() const { return *m_failure; }

    bool operator==(const LoadState& o) const
    {
        // No switch on the kind is needed, because two empty optionals compare equal. Two
        // successes are equal when their values are.
        return m_kind == o.m_kind && m_value == o.m_value && m_failure == o.m_failure;
    }

    QString toString() const
    {
        const QString prefix = QLatin1String(Traits::name) + u'.';
        switch (m_kind) {
        case Kind::none:
            return prefix + QStringLiteral("none()");
        case Kind::loading:
            return prefix + QStringLiteral("loading()");
        case Kind::empty:
            return prefix + QStringLiteral("empty()");
        case Kind::success:
            // For a node list this gives "NodesState.success(nodes: ...)", with both words taken
            // from the traits.
            return prefix + QStringLiteral("success(") + QLatin1String(Traits::field) + QStringLiteral(": ") +
                   record::printOne(*m_value) + u')';
        case Kind::error:
            return prefix + QStringLiteral("error(failure: ") + printFailure(*m_failure) + u')';
        }
        // Reached only if m_kind holds none of the listed values; it gives every path a return.
        return prefix;
    }

private:
    explicit LoadState(Kind kind) : m_kind(kind) {}
    template <class F>
    static QString printFailure(const F& f)
    {
        // NodesFailure is a std::variant without a member toString(), so it takes the second
        // branch to the free function. The qel:: there is needed, as the bare name would find this
        // class's own toString(), which takes no argument.
        if constexpr (requires { f.toString(); })
            return f.toString();
        else
            return qel::toString(f);
    }

    Kind m_kind;
    std::optional<Value> m_value;
    std::optional<Failure> m_failure;
};

struct CountrysStateTraits {
    using Value = QList<CountryListV2Item>;
    using Failure = ResponseFailure;
    static constexpr const char* name = "CountrysState";
    static constexpr const char* field = "v2ItemList";
};
struct NodesStateTraits {
    using Value = QList<NodeModel>;
    using Failure = NodesFailure;
    static constexpr const char* name = "NodesState";
    static constexpr const char* field = "nodes";
};
struct NodeConfigStateTraits {
    using Value = NodeConfigModel;
    using Failure = ResponseFailure;
    static constexpr const char* name = "NodeConfigState";
    static constexpr const char* field = "config";
};

using CountrysState = LoadState<CountrysStateTraits>;
using NodesState = LoadState<NodesStateTraits>;
using NodeConfigState = LoadState<NodeConfigStateTraits>;

}  // namespace qel
