#pragma once
// A failure shown to the user: a short kind and an optional detail.

#include <QString>
#include <optional>

namespace qel {

struct PresentablePair {
    QString type;
    std::optional<QString> message;
    bool operator==(const PresentablePair&) const = default;
};

}  // namespace qel
