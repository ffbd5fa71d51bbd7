/*
 * Carries what an activity page needs between its launcher and a route location, in both
 * directions. toQuery() writes the fields as text pairs and formEncode() turns them into the query
 * text; formDecode() splits such a text into pairs again, and fromQuery() rebuilds arguments from
 * pairs and marks them as coming from a location. The constructor makes one shared, constant data
 * object with its own serial, so copies keep their identity while a rebuilt object gets a new one.
 */
#include "feature/activity_webview/activity_args.h"

#include <nlohmann/json.hpp>

#include <atomic>

namespace qel {

namespace {

using Json = nlohmann::ordered_json;

// Starts at 1 because serial() gives 0 for null arguments. fetch_add() hands out the old value:
// the first object gets 1, the next 2.
std::atomic<quint64> nextSerial{1};

// Keys unique, each at its first place with its last value.
TextPairs uniqueKeys(const TextPairs& pairs)
{
    TextPairs out;
    for (const auto& [key, value] : pairs) {
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& p) { return p.first == key; });
        if (it != out.end())
            it->second = value;
        else
            out.append({key, value});
    }
    return out;
}

QString valueOf(const TextPairs& query, const char* key, bool* present = nullptr)
{
    const QString name = QLatin1String(key);
    QString value;
    bool found = false;
    for (const auto& [k, v] : query) {
        if (k == name) {
            // No early exit: with a repeated key the last value wins, as in uniqueKeys().
            value = v;
            found = true;
        }
    }
    if (present)
        *present = found;
    return value;
}

// A JSON value as the text an extra value holds: a text as it is, a number
// in its decimal form, true, false and null as words, lists and objects as
// their JSON text.
QString textOf(const Json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

TextPairs extraFromText(const QString& text)
{
    if (text.isEmpty())
        return {};
    const Json parsed = Json::parse(text.toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return {};
    TextPairs extra;
    for (const auto& [key, value] : parsed.items())
        extra.append({QString::fromStdString(key), textOf(value)});
    return extra;
}

QString extraToText(const TextPairs& extra)
{
    Json object = Json::object();
    // Every value is written as a JSON string. An extra read as the number 5 is held as "5", goes
    // out quoted and is read back as the same text.
    for (const auto& [key, value] : extra)
        object[key.toStdString()] = value.toStdString();
    return QString::fromStdString(object.dump());
}

}  // namespace

ActivityArgs::ActivityArgs(Fields fields)
{
    fields.extra = uniqueKeys(fields.extra);
    m_d = std::make_shared<const Data>(Data{std::move(fields), nextSerial.fetch_add(1)});
}

const ActivityArgs::Fields& ActivityArgs::fields() const
{
    static const Fields none;
    return m_d ? m_d->fields : none;
}

TextPairs ActivityArgs::toQuery() const
{
    TextPairs query;
    query.append({QStringLiteral("bizCode"), bizCode()});
    query.append({QStringLiteral("url"), url()});
    if (title())
        query.append({QStringLiteral("title"), *title()});
    query.append({QStringLiteral("needLogin"), needLogin() ? QStringLiteral("1") : QStringLiteral("0")});
    query.append({QStringLiteral("needSignature"), needSignature() ? QStringLiteral("1") : QStringLiteral("0")});
    if (!extra().isEmpty())
        query.append({QStringLiteral("extra"), extraToText(extra())});
    return query;
}

ActivityArgs ActivityArgs::fromQuery(const TextPairs& query)
{
    Fields f;
    f.extra = extraFromText(valueOf(query, "extra"));
    f.bizCode = valueOf(query, "bizCode");
    f.url = valueOf(query, "url");
    bool hasTitle = false;
    const QString title = valueOf(query, "title", &hasTitle);
    if (hasTitle)
        f.title = title;
    f.needLogin = valueOf(query, "needLogin") == u"1";
    f.needSignature = valueOf(query, "needSignature") == u"1";
    f.fromLocation = true;
    return ActivityArgs(std::move(f));
}

ActivityArgs ActivityArgs::fromQuery(const QVariantMap& query)
{
    TextPairs pairs;
    // A QVariantMap runs in key order, so the original order of the query is gone here;
    // fromQuery() looks values up by name and doesn't depend on it.
    for (auto it = query.begin(); it != query.end(); ++it)
        pairs.append({it.key(), it.value().toString()});
    return fromQuery(pairs);
}

QString ActivityArgs::location() const
{
    return QStringLiteral("/activity?") + formEncode(toQuery());
}

QString formEncode(const QString& text)
{
    QByteArray out;
    for (const char c : text.toUtf8()) {
        // char may be signed; without the cast a byte from 0x80 on could be negative and hex[u >>
        // 4] would index before the table.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.' ||
            u == '_' || u == '~') {
            out += c;
        } else if (u == ' ') {
            out += '+';
        } else {
            static const char hex[] = "0123456789ABCDEF";
            out += '%';
            // Upper four bits first, then the lower: "é" is the bytes C3 A9 and becomes "%C3%A9".
            out += hex[u >> 4];
            out += hex[u & 0xF];
        }
    }
    return QString::fromLatin1(out);
}

QString formEncode(const TextPairs& pairs)
{
    QStringList items;
    for (const auto& [key, value] : pairs)
        items << formEncode(key) + u'=' + formEncode(value);
    return items.join(u'&');
}

TextPairs formDecode(const QString& query)
{
    auto decode = [](QString part) {
        // "+" is replaced before the escapes are decoded; the other way round, "%2B" would turn
        // into a blank.
        part.replace(u'+', u' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(part.toUtf8()));
    };
    TextPairs pairs;
    for (const QString& item : query.split(u'&', Qt::SkipEmptyParts)) {
        // Split at the first "=" only: "a=b=c" gives the key "a" and the value "b=c".
        const qsizetype eq = item.indexOf(u'=');
        if (eq < 0)
            pairs.append({decode(item), QString()});
        else
            pairs.append({decode(item.left(eq)), decode(item.mid(eq + 1))});
    }
    return pairs;
}

}  // namespace qel
