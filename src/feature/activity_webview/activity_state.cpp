/*
 * Maps the state and failure variants to text: title keys and a detail for the page, and a printed
 * form in which an address appears without its query. Apart from activityFailureDetail(), the
 * functions visit a variant with one lambda for each alternative, so a new alternative without its
 * own lambda doesn't compile. activityFailureDetail() tests for a single alternative instead and
 * would give a new one an empty detail.
 */
#include "feature/activity_webview/activity_state.h"

#include "core/network/desktop_redirect_resolver.h"

namespace qel {

namespace {

// Inherits from each lambda and brings all their call operators into one overload set, which
// std::visit picks from by the alternative's type.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
// Lets Overload{...} deduce its bases from the lambdas, whose types can't be written out.
template <class... F>
Overload(F...) -> Overload<F...>;

// For the printed form only; the page's titles come from activityFailureTitleKey().
QString failureText(const ActivityFailure& failure)
{
    return std::visit(Overload{
                          [](const ActivityUrlInvalid&) { return QStringLiteral("urlInvalid"); },
                          [](const ActivityLoginRequired&) { return QStringLiteral("loginRequired"); },
                          [](const ActivityNetwork&) { return QStringLiteral("network"); },
                          [](const ActivityUnexpected& u) { return QStringLiteral("unexpected(message: %1)").arg(u.message); },
                      },
                      failure);
}

}  // namespace

QString activityFailureTitleKey(const ActivityFailure& failure)
{
    return std::visit(Overload{
                          [](const ActivityUrlInvalid&) { return QStringLiteral("activity.urlInvalid"); },
                          [](const ActivityLoginRequired&) { return QStringLiteral("activity.loginRequired"); },
                          [](const ActivityNetwork&) { return QStringLiteral("activity.network"); },
                          [](const ActivityUnexpected&) { return QStringLiteral("activity.loadFailed"); },
                      },
                      failure);
}

QString activityFailureDetail(const ActivityFailure& failure)
{
    if (const auto* unexpected = std::get_if<ActivityUnexpected>(&failure))
        return unexpected->message;
    return {};
}

QString toString(const ActivityState& state)
{
    return std::visit(Overload{
                          [](const ActivityInitial&) { return QStringLiteral("ActivityInitial()"); },
                          [](const ActivityLoading&) { return QStringLiteral("ActivityLoading()"); },
                          // The query holds the key, the user id and the signature.
                          [](const ActivityReady& r) {
                              return QStringLiteral("ActivityReady(url: %1)")
                                  .arg(redirectEndpoint(QUrl(r.url)).toString(QUrl::FullyEncoded));
                          },
                          [](const ActivityError& e) {
                              return QStringLiteral("ActivityError(failure: %1)").arg(failureText(e.failure));
                          },
                      },
                      state);
}

}  // namespace qel
