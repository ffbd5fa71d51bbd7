/*
 * Builds configuration file paths from profile ids and throws for an id that does not fit the
 * pattern of a plain file name.
 */
#include "vpn_core/features/profile/profile_path_resolver.h"

#include "foundation/utils/result.h"

#include <QDir>
#include <QRegularExpression>

namespace qel {

ProfilePathResolver::ProfilePathResolver(QString workingDirectory) : m_workingDirectory(std::move(workingDirectory)) {}

QString ProfilePathResolver::directory() const { return QDir(m_workingDirectory).filePath(QStringLiteral("configs")); }

QString ProfilePathResolver::file(const QString& id) const
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_.-]*$"));
    // Dots are allowed by the pattern, so "a..b" passes it and needs the second test.
    if (!plainName.match(id).hasMatch() || id.contains(QStringLiteral("..")))
        throw QelError(QStringLiteral("not a valid profile id: \"%1\"").arg(id));
    return QDir(directory()).filePath(id + QStringLiteral(".json"));
}

// Goes through file(), so the same check applies: an empty id becomes ".tmp" and fails on its
// leading dot.
QString ProfilePathResolver::tempFile(const QString& id) const { return file(id + QStringLiteral(".tmp")); }

}  // namespace qel
