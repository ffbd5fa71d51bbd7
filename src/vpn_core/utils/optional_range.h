#pragma once
// An integer range whose ends may each be missing; text form "10-30", "10"
// or "".

#include "foundation/model/record.h"
#include "foundation/utils/result.h"

#include <QString>
#include <cstddef>
#include <optional>

namespace qel {

// A text that is not what its reader expects (e.g. a part of a range that is
// not a decimal integer).
class FormatError : public QelError {
public:
    using QelError::QelError;
};

struct OptionalRange {
    std::optional<int> min;
    std::optional<int> max;
    QEL_RECORD(OptionalRange, min, max)

    // The ends present, min then max, joined with "-".
    QString format() const;
    // "10-30", "10" (min only); "" only when allowEmpty (no ends). More than
    // two parts throw QelError("Invalid range: " + text); a part that is not a
    // decimal integer (an empty one too) throws FormatError.
    static OptionalRange parse(const QString& text, bool allowEmpty = false);
};

inline constexpr OptionalRange kEmptyRange{};

std::size_t qHash(const OptionalRange& range, std::size_t seed = 0);

// JSON form of a range: its text form.
struct OptionalRangeJsonConverter {
    static Json toJson(const OptionalRange& range) { return range.format().toStdString(); }
    static OptionalRange fromJson(const Json& json, bool allowEmpty = true)
    {
        return OptionalRange::parse(QString::fromStdString(json.get<std::string>()), allowEmpty);
    }
};

}  // namespace qel
