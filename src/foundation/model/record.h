/*
 * Gives a struct printing, comparison, copying and JSON mapping from one macro line. QEL_RECORD
 * exposes the fields as a tuple of references and their names as a list in the same order, and
 * printFields(), toJson() and fromJson() walk the two side by side. Each value then passes a chain
 * of compile-time type tests that recurses into optionals and lists. Where a type fits several
 * tests the first one wins, so their order matters. A type that fits none stops the build.
 */
#pragma once
// Value records: equality, the printed form "TypeName(field: value, ...)",
// copy-with-changes and JSON mapping with snake_case keys in declared order.
//
//   struct Sample {
//       QString name;
//       std::optional<int> port;
//       QEL_RECORD(Sample, name, port)
//   };

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cmath>
#include <concepts>
#include <nlohmann/json.hpp>
#include <optional>
#include <tuple>
#include <vector>

namespace qel {

using Json = nlohmann::ordered_json;

namespace record {

// Name number i must belong to tuple element i, because callers pair the two by position.
QStringList splitFieldNames(const char* joined);
QString toSnakeCase(const QString& camel);
QString formatDouble(double v);

// Types using QEL_RECORD satisfy this through their generated toString(), which is how nested
// records print.
template <class T>
concept Printable = requires(const T& v) {
    { v.toString() } -> std::convertible_to<QString>;
};

// enumName() is found through the enum's own namespace when the template is instantiated, so it
// may be declared after this header but must live beside its enum.
template <class T>
concept EnumNamed = requires(const T& v) {
    { enumName(v) } -> std::convertible_to<QString>;
};

// Enumerations whose printed form differs from their stored name
// ("LogLevel.warn" against "warn") say so with printedForm().
template <class T>
concept HasPrintedForm = std::is_enum_v<T> && requires(const T& v) {
    { printedForm(v) } -> std::convertible_to<QString>;
};

template <class T>
QString print(const T& v);

// The order of the tests carries meaning. bool is also an integral type and would print as 1 or 0
// if tested later, and QString is also a range and would print as a list of characters.
// printedForm() comes before enumName() so that it can override the stored name. Durations are cut
// to whole milliseconds, so 2 s prints "2000ms" and 1500 us prints "1ms".
template <class T>
QString printOne(const T& v)
{
    if constexpr (std::is_same_v<T, QString>)
        return v;
    else if constexpr (std::is_same_v<T, bool>)
        return v ? QStringLiteral("true") : QStringLiteral("false");
    else if constexpr (std::is_floating_point_v<T>)
        return formatDouble(double(v));
    else if constexpr (std::is_integral_v<T>)
        return QString::number(v);
    else if constexpr (std::is_same_v<T, QDateTime>)
        return v.isValid() ? v.toString(Qt::ISODateWithMs) : QStringLiteral("null");
    else if constexpr (Printable<T>)
        return v.toString();
    else if constexpr (HasPrintedForm<T>)
        return printedForm(v);
    else if constexpr (EnumNamed<T>)
        return enumName(v);
    else if constexpr (requires { std::chrono::duration_cast<std::chrono::milliseconds>(v); })
        return QString::number(std::chrono::duration_cast<std::chrono::milliseconds>(v).count()) + QStringLiteral("ms");
    else if constexpr (requires { v.has_value(); *v; })
        return v.has_value() ? printOne(*v) : QStringLiteral("null");
    else if constexpr (requires { v.begin(); v.end(); }) {
        // Elements follow the same rules: an optional 1 and an empty optional print as "[1,
        // null]", and an empty list prints as "[]".
        QStringList parts;
        for (const auto& e : v)
            parts << printOne(e);
        return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
    } else
        static_assert(sizeof(T) == 0, "no printed form for this type");
}

// The comma fold runs left to right, which keeps the declared order. A Sample with name "a" and no
// port prints "Sample(name: a, port: null)".
template <class Tuple, std::size_t... I>
QString printFields(const QString& type, const QStringList& names, const Tuple& t, std::index_sequence<I...>)
{
    QStringList parts;
    ((parts << names[I] + QStringLiteral(": ") + printOne(std::get<I>(t))), ...);
    return type + u'(' + parts.join(QStringLiteral(", ")) + u')';
}

// JSON of one value.
template <class T>
Json toJsonValue(const T& v)
{
    // A nested record needs its own toJson() member to be accepted here, since QEL_RECORD does not
    // add one. Enums are written by enumName(), not by printedForm(), so the stored name stays
    // separate from the printed one.
    if constexpr (std::is_same_v<T, QString>)
        return v.toStdString();
    else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T>)
        return v;
    else if constexpr (std::is_same_v<T, QDateTime>)
        return v.isValid() ? Json(v.toString(Qt::ISODateWithMs).toStdString()) : Json(nullptr);
    else if constexpr (requires { v.toJson(); })
        return v.toJson();
    else if constexpr (EnumNamed<T>)
        return enumName(v).toStdString();
    else if constexpr (requires { v.has_value(); *v; })
        return v.has_value() ? toJsonValue(*v) : Json(nullptr);
    else if constexpr (requires { v.begin(); v.end(); }) {
        // Json::array() makes an empty list come out as []; a default Json would be null.
        Json arr = Json::array();
        for (const auto& e : v)
            arr.push_back(toJsonValue(e));
        return arr;
    } else
        static_assert(sizeof(T) == 0, "no JSON form for this type");
}

template <class T>
void fromJsonValue(const Json& j, T& out);

// Writes into out so that the type is deduced from the field. Numbers are converted by a plain
// cast, so 3.7 read into an int gives 3. A date text that cannot be parsed gives an invalid
// QDateTime instead of throwing, and that is written back as null.
template <class T>
void fromJsonValue(const Json& j, T& out)
{
    if constexpr (std::is_same_v<T, QString>)
        out = QString::fromStdString(j.get<std::string>());
    else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T>)
        out = j.get<T>();
    else if constexpr (std::is_same_v<T, QDateTime>)
        out = j.is_null() ? QDateTime() : QDateTime::fromString(QString::fromStdString(j.get<std::string>()), Qt::ISODateWithMs);
    else if constexpr (requires { T::fromJson(j); })
        out = T::fromJson(j);
    else if constexpr (requires { out.has_value(); out.reset(); typename T::value_type; }) {
        if (j.is_null()) {
            out.reset();
        } else {
            // The value is read into a temporary first, so out keeps its old content if reading
            // throws. The value type must be default-constructible.
            typename T::value_type v{};
            fromJsonValue(j, v);
            out = std::move(v);
        }
    } else if constexpr (requires { out.push_back(std::declval<typename T::value_type>()); }) {
        // Elements are appended, so old ones must go first. If an element throws, out keeps those
        // read before it. A JSON null has no elements and gives an empty list.
        out.clear();
        for (const auto& e : j) {
            typename T::value_type v{};
            fromJsonValue(e, v);
            out.push_back(std::move(v));
        }
    } else
        static_assert(sizeof(T) == 0, "no JSON reader for this type");
}

// Json is an ordered type, so keys stay in declared order: name "a" and port 80 give
// {"name":"a","port":80}. Two fields whose names map to the same key, such as lineId and line_id,
// would leave only the later value.
template <class R>
Json toJson(const R& r)
{
    Json j = Json::object();
    const auto& names = R::qelFieldNames();
    std::apply(
        [&](const auto&... f) {
            // The fold evaluates its operands left to right, so i++ moves in step with the fields.
            int i = 0;
            ((j[toSnakeCase(names[i++]).toStdString()] = toJsonValue(f)), ...);
        },
        r.qelFields());
    return j;
}

// Reads every field by its snake_case key; a missing key or a value of the
// wrong kind throws (nlohmann::json::exception), which callers' wrappers map.
template <class R>
R fromJson(const Json& j)
{
    // R must be default-constructible. The non-const qelFields() refers into r, so the fold fills
    // it in place, and a throw discards r whole. at() also demands the key of an optional field:
    // it must be present, with null for no value.
    R r{};
    const auto& names = R::qelFieldNames();
    std::apply(
        [&](auto&... f) {
            int i = 0;
            ((fromJsonValue(j.at(toSnakeCase(names[i++]).toStdString()), f)), ...);
        },
        r.qelFields());
    return r;
}

}  // namespace record
}  // namespace qel

// The field list is used twice, as arguments of std::tie and as text for the names, so it must
// hold plain member names only. The names are split once per type, in a function-local static. A
// member left off the list is ignored by ==, toString() and the JSON functions, though copyWith()
// still copies it. copyWith() hands change a copy by reference and returns it, so the original
// stays as it was: a change that sets port to 80 affects only the result.
#define QEL_RECORD(Type, ...)                                                                                  \
    auto qelFields() const { return std::tie(__VA_ARGS__); }                                                   \
    auto qelFields() { return std::tie(__VA_ARGS__); }                                                         \
    static const QStringList& qelFieldNames()                                                                  \
    {                                                                                                          \
        static const QStringList names = ::qel::record::splitFieldNames(#__VA_ARGS__);                         \
        return names;                                                                                          \
    }                                                                                                          \
    QString toString() const                                                                                   \
    {                                                                                                          \
        auto t = qelFields();                                                                                  \
        return ::qel::record::printFields(QStringLiteral(#Type), qelFieldNames(), t,                            \
                                          std::make_index_sequence<std::tuple_size_v<decltype(t)>>{});        \
    }                                                                                                          \
    template <class F>                                                                                         \
    Type copyWith(F&& change) const                                                                            \
    {                                                                                                          \
        Type copy = *this;                                                                                     \
        change(copy);                                                                                          \
        return copy;                                                                                           \
    }                                                                                                          \
    friend bool operator==(const Type& a, const Type& b) { return a.qelFields() == b.qelFields(); }           \
    friend bool operator!=(const Type& a, const Type& b) { return !(a == b); }
