#pragma once
// A length of time with millisecond precision, printable inside records.

#include <QString>
#include <QtGlobal>

namespace qel {

struct TimeSpan {
    qint64 ms = 0;

    static TimeSpan fromMilliseconds(qint64 ms) { return TimeSpan{ms}; }
    static TimeSpan fromSeconds(qint64 s) { return TimeSpan{s * 1000}; }
    // Whole seconds, truncated toward zero.
    qint64 wholeSeconds() const { return ms / 1000; }
    // "90s", or "90.500s" when there is a fraction.
    QString toString() const;

    bool operator==(const TimeSpan&) const = default;
};

}  // namespace qel
