#pragma once
// One column of a partial row: either a value or absent. A nullable column
// holds Value<std::optional<T>>, so "absent" and "NULL" stay distinct.

#include "foundation/model/record.h"

#include <utility>

namespace qel {

template <class T>
class Value {
public:
    Value() = default;
    Value(T value) : m_present(true), m_value(std::move(value)) {}
    static Value absent() { return Value(); }

    bool present() const { return m_present; }
    const T& value() const { return m_value; }

    // "Value(x)" or "Value.absent()".
    QString toString() const
    {
        return m_present ? QStringLiteral("Value(") + record::printOne(m_value) + u')' : QStringLiteral("Value.absent()");
    }

    bool operator==(const Value& o) const { return m_present == o.m_present && (!m_present || m_value == o.m_value); }

private:
    bool m_present = false;
    T m_value{};
};

}  // namespace qel
