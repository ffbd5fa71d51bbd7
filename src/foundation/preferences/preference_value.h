#pragma once
// The value kinds the preferences store keeps (text, boolean, 64-bit integer,
// real, list of texts) and the typed conversions between them and C++ types.

#include "foundation/utils/result.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <type_traits>
#include <variant>

namespace qel {

using PreferenceValue = std::variant<QString, bool, qint64, double, QStringList>;

// "String", "bool", "int", "double" or "List<String>".
QString preferenceKindName(const PreferenceValue& value);

// A stored value of another kind than the reader asked for.
class PreferenceTypeError : public QelError {
public:
    using QelError::QelError;
};

// A value of no storable kind (none included): its message is "Invalid Type".
class PreferenceFormatError : public QelError {
public:
    PreferenceFormatError();
};

namespace prefs_detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct StripOptional {
    using type = T;
};
template <class T>
struct StripOptional<std::optional<T>> {
    using type = T;
};
template <class T>
concept HasPreferenceTypeName = requires {
    { T::preferenceTypeName() } -> std::convertible_to<QString>;
};
QString stripNamespace(const char* name);
}  // namespace prefs_detail

template <class T>
inline constexpr bool isOptionalV = prefs_detail::IsOptional<std::remove_cvref_t<T>>::value;
template <class T>
using StripOptionalT = typename prefs_detail::StripOptional<std::remove_cvref_t<T>>::type;

// The printed name of a value type, without its none-allowed mark: the kind
// names above for the stored kinds, T::preferenceTypeName() when a type
// offers it, else the C++ type name without its namespace.
template <class T>
QString preferenceTypeName()
{
    using U = StripOptionalT<T>;
    if constexpr (std::is_same_v<U, QString>)
        return QStringLiteral("String");
    else if constexpr (std::is_same_v<U, bool>)
        return QStringLiteral("bool");
    else if constexpr (std::is_integral_v<U>)
        return QStringLiteral("int");
    else if constexpr (std::is_floating_point_v<U>)
        return QStringLiteral("double");
    else if constexpr (std::is_same_v<U, QStringList>)
        return QStringLiteral("List<String>");
    else if constexpr (prefs_detail::HasPreferenceTypeName<U>)
        return U::preferenceTypeName();
    else
        return prefs_detail::stripNamespace(QMetaType::fromType<U>().name());
}

// Reads a stored value as X (X may be optional; the kind must match exactly,
// an integer is no real). Throws PreferenceTypeError otherwise.
template <class X>
StripOptionalT<X> preferenceValueAs(const PreferenceValue& value)
{
    using U = StripOptionalT<X>;
    auto mismatch = [&]() {
        return PreferenceTypeError(QStringLiteral("type '%1' is not a subtype of type '%2?'")
                                       .arg(preferenceKindName(value), preferenceTypeName<U>()));
    };
    if constexpr (std::is_same_v<U, bool>) {
        if (auto p = std::get_if<bool>(&value))
            return *p;
        throw mismatch();
    } else if constexpr (std::is_integral_v<U>) {
        if (auto p = std::get_if<qint64>(&value)) {
            if (!std::in_range<U>(*p))
                throw PreferenceTypeError(QStringLiteral("%1 is out of range of %2").arg(*p).arg(preferenceTypeName<U>()));
            return static_cast<U>(*p);
        }
        throw mismatch();
    } else if constexpr (std::is_floating_point_v<U>) {
        if (auto p = std::get_if<double>(&value))
            return static_cast<U>(*p);
        throw mismatch();
    } else if constexpr (std::is_same_v<U, QString> || std::is_same_v<U, QStringList>) {
        if (auto p = std::get_if<U>(&value))
            return *p;
        throw mismatch();
    } else {
        throw mismatch();
    }
}

// The storable form of a value, tested in the order text, boolean, integer,
// real, list of texts; none (an empty optional) and every other type have
// no storable form.
template <class X>
std::optional<PreferenceValue> toPreferenceValue(const X& value)
{
    if constexpr (isOptionalV<X>) {
        if (!value.has_value())
            return std::nullopt;
        return toPreferenceValue(*value);
    } else if constexpr (std::is_same_v<X, QString>)
        return PreferenceValue(value);
    else if constexpr (std::is_same_v<X, bool>)
        return PreferenceValue(value);
    else if constexpr (std::is_integral_v<X>)
        return PreferenceValue(static_cast<qint64>(value));
    else if constexpr (std::is_floating_point_v<X>)
        return PreferenceValue(static_cast<double>(value));
    else if constexpr (std::is_same_v<X, QStringList>)
        return PreferenceValue(value);
    else
        return std::nullopt;
}

// The value for a log line.
QString printPreferenceValue(const PreferenceValue& value);

}  // namespace qel
