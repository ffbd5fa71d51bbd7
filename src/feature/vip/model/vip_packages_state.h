/*
 * Keeps exactly one of three cases in a variant, so loading, plans and failure cannot be set
 * together. States are made through the three static makers, as the constructor from the variant
 * is private. Readers ask asSuccess or asError, which give null for the other cases; the pointer
 * leads into the state itself and must not outlive it or an assignment to it.
 */
#pragma once
// The catalogue as the membership page follows it: loading, the plans, or
// the failure of the last load.

#include "core/api/response_failure.h"
#include "feature/vip/model/vip_package.h"

#include <functional>
#include <variant>

namespace qel {

class VipPackagesState {
public:
    struct Loading {};
    struct Success {
        VipPackagesResponse packages;
    };
    struct Error {
        ResponseFailure failure;
    };

    static VipPackagesState loading() { return VipPackagesState(Loading{}); }
    static VipPackagesState success(VipPackagesResponse packages) { return VipPackagesState(Success{std::move(packages)}); }
    static VipPackagesState error(ResponseFailure failure) { return VipPackagesState(Error{std::move(failure)}); }

    bool isLoading() const { return std::holds_alternative<Loading>(m_value); }
    const Success* asSuccess() const { return std::get_if<Success>(&m_value); }
    const Error* asError() const { return std::get_if<Error>(&m_value); }

    // One optional handler per case; fallback runs for a case without one.
    template <class R>
    R maybeWhen(std::function<R()> fallback, std::function<R()> loading = {},
                std::function<R(const VipPackagesResponse&)> success = {},
                std::function<R(const ResponseFailure&)> error = {}) const
    {
        // An empty std::function tests false, so a case without a handler drops through to the
        // fallback. The fallback is called untested and has to be set, or the call throws
        // std::bad_function_call.
        if (isLoading() && loading)
            return loading();
        if (const auto* s = asSuccess(); s && success)
            return success(s->packages);
        if (const auto* e = asError(); e && error)
            return error(e->failure);
        return fallback();
    }

    QString toString() const
    {
        if (const auto* s = asSuccess())
            return QStringLiteral("VipPackagesState.success(packages: ") + s->packages.toString() + u')';
        if (const auto* e = asError())
            return QStringLiteral("VipPackagesState.error(failure: ") + e->failure.toString() + u')';
        return QStringLiteral("VipPackagesState.loading()");
    }

    bool operator==(const VipPackagesState& o) const
    {
        // Comparing the case first is what lets the lines below dereference the other state's
        // pointer without a null test.
        if (m_value.index() != o.m_value.index())
            return false;
        if (const auto* s = asSuccess())
            return s->packages == o.asSuccess()->packages;
        if (const auto* e = asError())
            return e->failure == o.asError()->failure;
        // Both are loading here, and loading carries no data that could differ.
        return true;
    }

private:
    explicit VipPackagesState(std::variant<Loading, Success, Error> v) : m_value(std::move(v)) {}
    std::variant<Loading, Success, Error> m_value;
};

}  // namespace qel
