/*
 * Gives node failures their user-facing and log texts; for NodesFailure, std::visit passes the
 * call to the failure it holds.
 */
#include "core/node/model/node_failure.h"

#include "gen/translations.h"

namespace qel {

PresentablePair NodeFailure::present(const Translations& translations) const
{
    return {translations[u"servers.selectServer"].text(), translations[u"errors.noServerSelected"].text()};
}

PresentablePair present(const NodesFailure& failure, const Translations& translations)
{
    // Every alternative of NodesFailure needs its own present(), and toString() for the function
    // below.
    return std::visit([&](const auto& f) { return f.present(translations); }, failure);
}

QString toString(const NodesFailure& failure)
{
    return std::visit([](const auto& f) { return f.toString(); }, failure);
}

}  // namespace qel
