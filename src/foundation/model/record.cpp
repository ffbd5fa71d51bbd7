/*
 * Text helpers for value records: they split a field list, derive JSON keys and print reals.
 */
#include "foundation/model/record.h"

namespace qel::record {

QStringList splitFieldNames(const char* joined)
{
    QStringList names;
    for (const QString& part : QString::fromLatin1(joined).split(u','))
        names << part.trimmed();
    return names;
}

QString toSnakeCase(const QString& camel)
{
    QString out;
    out.reserve(camel.size() + 4);
    for (qsizetype i = 0; i < camel.size(); ++i) {
        const QChar c = camel[i];
        // Each capital gets its own underscore: "lineId" becomes "line_id", but "userID" becomes
        // "user_i_d".
        if (c.isUpper()) {
            if (i > 0)
                out += u'_';
            out += c.toLower();
        } else {
            out += c;
        }
    }
    return out;
}

QString formatDouble(double v)
{
    // Whole numbers keep a ".0" so a real never prints like an integer.
    if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e15)
        return QString::number(v, 'f', 1);
    // 17 digits would show 0.1 as 0.10000000000000001; 15 digits print "0.1".
    return QString::number(v, 'g', 17).contains(u'e') ? QString::number(v) : QString::number(v, 'g', 15);
}

}  // namespace qel::record
