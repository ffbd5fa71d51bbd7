/*
 * Turns stored values and their kinds into text for log lines and error messages. Nothing here is
 * parsed back.
 */
#include "foundation/preferences/preference_value.h"

namespace qel {

QString preferenceKindName(const PreferenceValue& value)
{
    // The cases follow the order of the alternatives in PreferenceValue; reordering the variant
    // requires reordering them too.
    switch (value.index()) {
    case 0:
        return QStringLiteral("String");
    case 1:
        return QStringLiteral("bool");
    case 2:
        return QStringLiteral("int");
    case 3:
        return QStringLiteral("double");
    default:
        return QStringLiteral("List<String>");
    }
}

PreferenceFormatError::PreferenceFormatError() : QelError(QStringLiteral("Invalid Type")) {}

QString prefs_detail::stripNamespace(const char* name)
{
    QString text = QString::fromLatin1(name ? name : "Object");
    const qsizetype at = text.lastIndexOf(QStringLiteral("::"));
    // Keeps what follows the last "::": "qel::ConnectionMode" has it at 3, so the text from 5 on,
    // "ConnectionMode", remains.
    return at < 0 ? text : text.mid(at + 2);
}

QString printPreferenceValue(const PreferenceValue& value)
{
    return std::visit(
        [](const auto& v) -> QString {
            using V = std::decay_t<decltype(v)>;
            // Only the branch for the held type is compiled, which lets the last one call join.
            // Reals get 17 significant digits, enough to tell any two doubles apart: 0.1 prints as
            // 0.10000000000000001.
            if constexpr (std::is_same_v<V, QString>)
                return v;
            else if constexpr (std::is_same_v<V, bool>)
                return v ? QStringLiteral("true") : QStringLiteral("false");
            else if constexpr (std::is_same_v<V, qint64>)
                return QString::number(v);
            else if constexpr (std::is_same_v<V, double>)
                return QString::number(v, 'g', 17);
            else
                return QStringLiteral("[") + v.join(QStringLiteral(", ")) + QStringLiteral("]");
        },
        value);
}

}  // namespace qel
