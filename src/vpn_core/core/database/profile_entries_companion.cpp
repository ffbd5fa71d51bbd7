/*
 * Turns a partly filled profile row into column names and bindable values for a write. Each field
 * passes through put, which skips an absent one and hands a present one to the converter for its
 * column. Absent and empty therefore differ: an absent url is left out of the list, while a url
 * present as nullopt is listed with NULL.
 */
#include "vpn_core/core/database/profile_entries_companion.h"

#include "vpn_core/core/database/type_converters.h"

namespace qel {

ProfileEntriesCompanion ProfileEntriesCompanion::insert(QString id, ProfileType type, bool active, QString name,
                                                        QDateTime lastUpdate)
{
    // These five fields are the NOT NULL columns of the table, so a row made here meets the schema
    // without further setters.
    ProfileEntriesCompanion c;
    c.id = std::move(id);
    c.type = type;
    c.active = active;
    c.name = std::move(name);
    c.lastUpdate = std::move(lastUpdate);
    return c;
}

namespace {

QVariant text(const std::optional<QString>& v) { return v ? QVariant(*v) : sqlvalue::null(); }
QVariant integer(const std::optional<qint64>& v) { return v ? QVariant(*v) : sqlvalue::null(); }

template <class T, class F>
void put(SqlColumns& out, const char* column, const Value<T>& v, F convert)
{
    if (v.present())
        out.append({QString::fromLatin1(column), convert(v.value())});
}

}  // namespace

SqlColumns ProfileEntriesCompanion::toColumns() const
{
    SqlColumns out;
    put(out, "id", id, [](const QString& v) { return QVariant(v); });
    put(out, "type", type, [](ProfileType v) { return QVariant(enumName(v)); });
    put(out, "active", active, sqlvalue::fromBool);
    put(out, "name", name, [](const QString& v) { return QVariant(v); });
    put(out, "url", url, text);
    put(out, "last_update", lastUpdate, sqlvalue::fromDateTime);
    put(out, "update_interval", updateInterval, DurationTypeConverter::toSql);
    put(out, "upload", upload, integer);
    put(out, "download", download, integer);
    put(out, "total", total, integer);
    put(out, "expire", expire, [](const std::optional<QDateTime>& v) {
        return v ? sqlvalue::fromDateTime(*v) : sqlvalue::null();
    });
    put(out, "web_page_url", webPageUrl, text);
    put(out, "support_url", supportUrl, text);
    // The schema declares no rowid: with a TEXT primary key, SQLite keeps its implicit rowid apart
    // from id.
    put(out, "rowid", rowid, [](qint64 v) { return QVariant(v); });
    return out;
}

}  // namespace qel
