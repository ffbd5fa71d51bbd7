#pragma once
// The table "profile_entries": its schema, the checks made before rows are
// written and the reading of result rows.

#include "vpn_core/core/database/profile_entries_companion.h"
#include "vpn_core/core/database/profile_entry.h"

#include <QSqlRecord>
#include <QStringList>

namespace qel {

// Column problems found before a write, as (column, message).
using IntegrityProblems = QList<std::pair<QString, QString>>;

class ProfileEntriesTable {
public:
    static constexpr const char* kName = "profile_entries";
    static QString name() { return QString::fromLatin1(kName); }
    static QStringList columnNames();
    static QString createStatement();

    // Checks id, active, name, url, last_update, upload, download, total,
    // expire, web_page_url and support_url; an insert also needs the
    // required columns. type and update_interval come from converters.
    IntegrityProblems validateIntegrity(const ProfileEntriesCompanion& values, bool isInserting) const;

    // Reads a result row by column name (prefixed with "tablePrefix." when
    // given). A NULL in a NOT NULL column or an unknown type name throws.
    ProfileEntry map(const QSqlRecord& row, const QString& tablePrefix = {}) const;
};

}  // namespace qel
