/*
 * Reads and writes ranges in their text form and hashes them; parse splits at "-" and leaves each
 * piece to parseDecimal.
 */
#include "vpn_core/utils/optional_range.h"

#include <QHashFunctions>
#include <QRegularExpression>

namespace qel {

namespace {

int parseDecimal(const QString& part)
{
    static const QRegularExpression decimal(QStringLiteral(R"(\A\+?[0-9]+\z)"));
    const QString text = part.trimmed();
    bool ok = false;
    // Text that fails the pattern leaves ok false, as does an overflow such as "2147483648".
    const int value = decimal.match(text).hasMatch() ? text.toInt(&ok, 10) : 0;
    if (!ok)
        throw FormatError(QStringLiteral("Invalid radix-10 number: \"") + part + u'"');
    return value;
}

}  // namespace

QString OptionalRange::format() const
{
    QStringList parts;
    if (min)
        parts << QString::number(*min);
    if (max)
        parts << QString::number(*max);
    return parts.join(u'-');
}

OptionalRange OptionalRange::parse(const QString& text, bool allowEmpty)
{
    // The minus sign is always a separator: "-5" splits into "" and "5", and the empty part throws
    // FormatError.
    const QStringList parts = text.split(u'-');
    if (parts.size() == 1) {
        if (parts[0].isEmpty() && allowEmpty)
            return {};
        return {parseDecimal(parts[0]), std::nullopt};
    }
    if (parts.size() == 2)
        return {parseDecimal(parts[0]), parseDecimal(parts[1])};
    throw QelError(QStringLiteral("Invalid range: ") + text);
}

std::size_t qHash(const OptionalRange& r, std::size_t seed)
{
    // Hashing has_value too keeps a missing end distinct from 0.
    return qHashMulti(seed, r.min.value_or(0), r.min.has_value(), r.max.value_or(0), r.max.has_value());
}

}  // namespace qel
