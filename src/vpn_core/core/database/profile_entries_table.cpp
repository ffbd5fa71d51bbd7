/*
 * Holds the profile table's schema and guards both directions of access to it. Before a write,
 * validateIntegrity inspects a companion and collects the problems in a list, so several can be
 * reported together. After a read, map builds a ProfileEntry from a result row and throws QelError
 * at the first column it cannot accept. The column names are repeated as text in each of these
 * steps, so renaming a column means changing them together.
 */
#include "vpn_core/core/database/profile_entries_table.h"

#include "foundation/utils/result.h"
#include "vpn_core/core/database/type_converters.h"

namespace qel {

namespace {

const QString kRequired = QStringLiteral("This value was required, but isn't present");
const QString kNotNull = QStringLiteral("This column may not be NULL");
const QString kTooShort = QStringLiteral("Must at least be 1 characters long.");

}  // namespace

QStringList ProfileEntriesTable::columnNames()
{
    // Same names and order as in createStatement; rowid, which a companion can carry, is not among
    // them.
    return {QStringLiteral("id"),     QStringLiteral("type"),         QStringLiteral("active"),
            QStringLiteral("name"),   QStringLiteral("url"),          QStringLiteral("last_update"),
            QStringLiteral("update_interval"), QStringLiteral("upload"), QStringLiteral("download"),
            QStringLiteral("total"),  QStringLiteral("expire"),       QStringLiteral("web_page_url"),
            QStringLiteral("support_url")};
}

QString ProfileEntriesTable::createStatement()
{
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS \"profile_entries\" ("
        "\"id\" TEXT NOT NULL, "
        "\"type\" TEXT NOT NULL, "
        "\"active\" INTEGER NOT NULL CHECK (\"active\" IN (0, 1)), "
        "\"name\" TEXT NOT NULL, "
        "\"url\" TEXT NULL, "
        "\"last_update\" INTEGER NOT NULL, "
        "\"update_interval\" INTEGER NULL, "
        "\"upload\" INTEGER NULL, "
        "\"download\" INTEGER NULL, "
        "\"total\" INTEGER NULL, "
        "\"expire\" INTEGER NULL, "
        "\"web_page_url\" TEXT NULL, "
        "\"support_url\" TEXT NULL, "
        "PRIMARY KEY (\"id\"))");
}

IntegrityProblems ProfileEntriesTable::validateIntegrity(const ProfileEntriesCompanion& v, bool isInserting) const
{
    IntegrityProblems problems;
    // A present null is a problem for inserts and updates alike. Absence is a problem only for an
    // insert, since an update leaves absent columns untouched.
    auto required = [&](const char* column, bool present, bool isNull) {
        if (present && isNull)
            problems.append({QString::fromLatin1(column), kNotNull});
        else if (!present && isInserting)
            problems.append({QString::fromLatin1(column), kRequired});
    };
    required("id", v.id.present(), v.id.value().isNull());
    // A bool has no null state, so only its absence can be reported.
    required("active", v.active.present(), false);
    required("name", v.name.present(), v.name.value().isNull());
    // The null test keeps a name from being reported twice: a null QString gives only kNotNull,
    // while an empty but non-null one gives kTooShort.
    if (v.name.present() && !v.name.value().isNull() && v.name.value().size() < 1)
        problems.append({QStringLiteral("name"), kTooShort});
    // The nullable columns accept any value of their type, NULL included.
    required("last_update", v.lastUpdate.present(), !v.lastUpdate.value().isValid());
    return problems;
}

ProfileEntry ProfileEntriesTable::map(const QSqlRecord& row, const QString& tablePrefix) const
{
    auto column = [&](const char* name) -> QVariant {
        // With the prefix "p", the column "id" is looked up as "p.id", which keeps equally named
        // columns of a joined result apart.
        const QString key = tablePrefix.isEmpty() ? QString::fromLatin1(name)
                                                  : tablePrefix + u'.' + QString::fromLatin1(name);
        const int index = row.indexOf(key);
        // A column missing from the query is kept distinct from NULL; otherwise a query that left
        // out url would read as a profile without one.
        if (index < 0)
            throw QelError(QStringLiteral("profile_entries: column %1 is missing from the result").arg(key));
        return row.value(index);
    };
    auto notNull = [&](const char* name) -> QVariant {
        QVariant v = column(name);
        if (v.isNull())
            throw QelError(QStringLiteral("profile_entries: NULL in NOT NULL column %1").arg(QString::fromLatin1(name)));
        return v;
    };
    // NULL becomes nullopt, so a stored empty string remains distinguishable from no value.
    auto text = [&](const char* name) -> std::optional<QString> {
        const QVariant v = column(name);
        return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
    };
    auto integer = [&](const char* name) -> std::optional<qint64> {
        const QVariant v = column(name);
        return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
    };

    ProfileEntry e;
    e.id = notNull("id").toString();
    const QString typeName = notNull("type").toString();
    const auto type = profileTypeFromName(typeName);
    if (!type)
        throw QelError(QStringLiteral("profile_entries: unknown profile type \"%1\"").arg(typeName));
    e.type = *type;
    e.active = sqlvalue::toBool(notNull("active"));
    e.name = notNull("name").toString();
    e.url = text("url");
    e.lastUpdate = sqlvalue::toDateTime(notNull("last_update"));
    e.updateInterval = DurationTypeConverter::fromSql(column("update_interval"));
    e.upload = integer("upload");
    e.download = integer("download");
    e.total = integer("total");
    // The condition tests presence, not the number: a stored 0 gives the epoch, and only NULL
    // leaves expire empty.
    if (const auto expire = integer("expire"))
        e.expire = QDateTime::fromSecsSinceEpoch(*expire);
    e.webPageUrl = text("web_page_url");
    e.supportUrl = text("support_url");
    return e;
}

}  // namespace qel
