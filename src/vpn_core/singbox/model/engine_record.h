#pragma once
// Value records of the engine layer. Like QEL_RECORD (equality, copyWith,
// "Type(field: value, ...)"), but enumeration fields print as
// "Enumeration.value" through printedForm(), which the option enumerations
// shared with the preferences (LogLevel) define beside their wire names.

#include "core/model/record.h"

#include <QStringList>
#include <chrono>

namespace qel::engine_record {

template <class T>
concept HasPrintedForm = requires(const T& v) {
    { printedForm(v) } -> std::convertible_to<QString>;
};

template <class T>
QString printOne(const T& v)
{
    if constexpr (std::is_enum_v<T> && HasPrintedForm<T>)
        return printedForm(v);
    else if constexpr (requires { std::chrono::duration_cast<std::chrono::milliseconds>(v); })
        return QString::number(std::chrono::duration_cast<std::chrono::milliseconds>(v).count()) + QStringLiteral("ms");
    else if constexpr (requires { v.has_value(); *v; } && !std::is_same_v<T, QString>)
        return v.has_value() ? printOne(*v) : QStringLiteral("null");
    else if constexpr (requires { v.begin(); v.end(); typename T::value_type; } && !std::is_same_v<T, QString>) {
        QStringList parts;
        for (const auto& e : v)
            parts << printOne(e);
        return u'[' + parts.join(QStringLiteral(", ")) + u']';
    } else
        return record::printOne(v);
}

template <class Tuple, std::size_t... I>
QString printFields(const QString& type, const QStringList& names, const Tuple& t, std::index_sequence<I...>)
{
    QStringList parts;
    ((parts << names[I] + QStringLiteral(": ") + printOne(std::get<I>(t))), ...);
    return type + u'(' + parts.join(QStringLiteral(", ")) + u')';
}

}  // namespace qel::engine_record

#define QEL_ENGINE_RECORD(Type, ...)                                                                          \
    auto qelFields() const { return std::tie(__VA_ARGS__); }                                                  \
    auto qelFields() { return std::tie(__VA_ARGS__); }                                                        \
    static const QStringList& qelFieldNames()                                                                 \
    {                                                                                                         \
        static const QStringList names = ::qel::record::splitFieldNames(#__VA_ARGS__);                        \
        return names;                                                                                         \
    }                                                                                                         \
    QString toString() const                                                                                  \
    {                                                                                                         \
        auto t = qelFields();                                                                                 \
        return ::qel::engine_record::printFields(QStringLiteral(#Type), qelFieldNames(), t,                   \
                                                 std::make_index_sequence<std::tuple_size_v<decltype(t)>>{}); \
    }                                                                                                         \
    template <class F>                                                                                        \
    Type copyWith(F&& change) const                                                                           \
    {                                                                                                         \
        Type copy = *this;                                                                                    \
        change(copy);                                                                                         \
        return copy;                                                                                          \
    }                                                                                                         \
    friend bool operator==(const Type& a, const Type& b) { return a.qelFields() == b.qelFields(); }          \
    friend bool operator!=(const Type& a, const Type& b) { return !(a == b); }
