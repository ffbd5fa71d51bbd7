#pragma once
// The failure of the node feature: nodes were asked for while no line is
// stored. A node list fails either with it or with a service failure.

#include "core/api/presentable_pair.h"
#include "core/api/response_failure.h"

#include <variant>

namespace qel {

class Translations;

struct NodeFailure {
    static NodeFailure countryInvalid() { return {}; }
    // ("Please select a server first", kind "Select Server").
    PresentablePair present(const Translations& translations) const;
    QString toString() const { return QStringLiteral("NodeFailure.countryInvalid()"); }
    bool operator==(const NodeFailure&) const = default;
};

using NodesFailure = std::variant<ResponseFailure, NodeFailure>;

PresentablePair present(const NodesFailure& failure, const Translations& translations);
QString toString(const NodesFailure& failure);

}  // namespace qel
