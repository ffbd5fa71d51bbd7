/*
 * Keeps each profile as a database row plus a configuration file and turns errors into
 * ProfileFailure values. New text goes to a temporary file, the core checks it and writes a
 * staging file, that file is renamed to its final name, and only then is the row inserted. init()
 * has to run first, because the other methods do not create the directory. Most methods run their
 * body inside exceptionHandler, so throwing QelError is how a step reports failure; getByName does
 * not and lets errors reach its caller.
 */
#include "vpn_core/features/profile/profile_repository_impl.h"

#include "foundation/logger/logger.h"
#include "foundation/utils/clock.h"
#include "foundation/utils/exception_handler.h"
#include "vpn_core/features/profile/profile_mappers.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <filesystem>

namespace qel {

namespace {

const Logger& log() { return Logger::named(QStringLiteral("ProfileRepositoryImpl")); }

ProfileFailure unexpectedFailure(const QString& error, const QString& stackTrace)
{
    return ProfileFailure::unexpected(error, stackTrace);
}

constexpr QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
// A directory needs the execute bit for its owner to reach the files inside.
constexpr QFile::Permissions kOwnerOnlyDir = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Configuration files hold node credentials: created owner-only before any
// byte is written.
void writeOwnerOnly(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw QelError(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
    if (!f.setPermissions(kOwnerOnlyFile))
        throw QelError(QStringLiteral("cannot restrict %1").arg(path));
    // write() may just fill QFile's buffer, so flush() is needed for an error such as a full disk
    // to show up here.
    if (f.write(bytes) != bytes.size() || !f.flush())
        throw QelError(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
}

// The result of the removal is ignored, so cleanup in a catch block does not replace the error
// being handled.
void removeIfPresent(const QString& path)
{
    if (QFile::exists(path))
        QFile::remove(path);
}

}  // namespace

ProfileRepositoryImpl::ProfileRepositoryImpl(ProfileDataSource& dataSource, ProfilePathResolver paths,
                                             ConfigValidator validator)
    : m_dataSource(dataSource), m_paths(std::move(paths)), m_validator(std::move(validator))
{
}

Deferred<Unit, ProfileFailure> ProfileRepositoryImpl::init()
{
    return exceptionHandler<Unit, ProfileFailure>(
        [this]() -> Deferred<Unit, ProfileFailure> {
            const QString dir = m_paths.directory();
            // mkpath also succeeds when the directory exists, so init() can be repeated; the
            // permissions are then set again.
            if (!QDir().mkpath(dir))
                throw QelError(QStringLiteral("cannot create %1").arg(dir));
            if (!QFile::setPermissions(dir, kOwnerOnlyDir))
                throw QelError(QStringLiteral("cannot restrict %1").arg(dir));
            // A database that cannot be used (newer schema, damaged file)
            // is reported here rather than at the first profile operation.
            m_dataSource.open();
            co_return Unit{};
        },
        unexpectedFailure);
}

QCoro::Task<std::optional<ProfileEntity>> ProfileRepositoryImpl::getByName(QString name)
{
    const auto row = m_dataSource.getByName(name);
    if (!row)
        co_return std::nullopt;
    // toEntity throws for a remote row without a url, and that reaches the caller as well.
    co_return ProfileEntryMapper::toEntity(*row);
}

Stream<ActiveProfileResult> ProfileRepositoryImpl::watchActiveProfile()
{
    const Stream<std::optional<ProfileEntity>> profiles =
        m_dataSource.watchActiveProfile().map([](const std::optional<ProfileEntry>& row) -> std::optional<ProfileEntity> {
            if (!row)
                return std::nullopt;
            return ProfileEntryMapper::toEntity(*row);
        });
    return handleExceptions<std::optional<ProfileEntity>, ProfileFailure>(
        profiles, [](const QString& error, const QString& stackTrace) {
            log().error(QStringLiteral("error watching active profile"), error, stackTrace);
            return ProfileFailure::unexpected(error, stackTrace);
        });
}

Deferred<Unit, ProfileFailure> ProfileRepositoryImpl::deleteById(QString id)
{
    return exceptionHandler<Unit, ProfileFailure>(
        [this, id]() -> Deferred<Unit, ProfileFailure> {
            // Resolved first, so an id the resolver refuses throws before the row is deleted.
            const QString file = m_paths.file(id);
            m_dataSource.deleteById(id);
            QFile f(file);
            // The row is already gone here, so this failure concerns the file alone; a file that
            // does not exist counts as one too.
            if (!f.remove())
                throw QelError(QStringLiteral("cannot delete %1: %2").arg(file, f.errorString()));
            co_return Unit{};
        },
        unexpectedFailure);
}

// tempPath stays the caller's: this method does not remove it, whether the configuration is
// accepted or not.
Deferred<Unit, ProfileFailure> ProfileRepositoryImpl::validateConfig(QString path, QString tempPath)
{
    return exceptionHandler<Unit, ProfileFailure>(
        [this, path, tempPath]() -> Deferred<Unit, ProfileFailure> {
            // The core writes beside the final name; only a validated file
            // is moved into place, so a refused or broken output never
            // replaces a good configuration.
            const QString staging = path + QStringLiteral(".part");
            // A leftover from an interrupted run would otherwise pass the exists() test below
            // although the core wrote nothing this time.
            removeIfPresent(staging);
            QString error;
            try {
                error = co_await m_validator(staging, tempPath, false);
            } catch (...) {
                removeIfPresent(staging);
                throw;
            }
            // The validator answers with an error text; empty means the configuration was
            // accepted.
            if (!error.isEmpty()) {
                removeIfPresent(staging);
                co_return std::unexpected(ProfileFailure::invalidConfig(error));
            }
            if (!QFile::exists(staging))
                throw QelError(QStringLiteral("the core wrote no validated configuration"));
            // Set before the rename, so the file has these permissions from the moment it carries
            // its final name.
            if (!QFile::setPermissions(staging, kOwnerOnlyFile))
                throw QelError(QStringLiteral("cannot restrict %1").arg(staging));
            std::error_code ec;
            // Replaces an existing file at path, which QFile::rename would refuse; staging is in
            // the same directory, so no copy between file systems is involved.
            std::filesystem::rename(staging.toStdString(), path.toStdString(), ec);
            if (ec) {
                removeIfPresent(staging);
                throw QelError(QStringLiteral("cannot move the configuration into place: %1")
                                   .arg(QString::fromStdString(ec.message())));
            }
            co_return Unit{};
        },
        unexpectedFailure);
}

Deferred<Unit, ProfileFailure> ProfileRepositoryImpl::addByContent(QString content, QString name, bool markAsActive)
{
    return exceptionHandler<Unit, ProfileFailure>(
        [this, content, name, markAsActive]() -> Deferred<Unit, ProfileFailure> {
            // Without braces the id is hex digits and hyphens, which the path resolver accepts; a
            // leading "{" would be refused.
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            const QString file = m_paths.file(id);
            const QString temp = m_paths.tempFile(id);
            // Exactly one of these two is set after the try block, which lets the temporary file
            // be removed at one place for every result.
            std::optional<Result<Unit, ProfileFailure>> outcome;
            std::optional<ErrorInfo> thrown;
            try {
                writeOwnerOnly(temp, content.toUtf8());
                auto validated = co_await validateConfig(file, temp);
                if (validated) {
                    const LocalProfileEntity profile{id, markAsActive, name, Clock::instance().now()};
                    try {
                        m_dataSource.insert(ProfileEntityMapper::toEntry(profile));
                    } catch (...) {
                        // No row, so no file either.
                        removeIfPresent(file);
                        throw;
                    }
                }
                outcome = std::move(validated);
            } catch (...) {
                thrown = currentErrorInfo();
            }
            removeIfPresent(temp);
            if (thrown) {
                log().warning(QStringLiteral("error adding profile by content"), thrown->error, thrown->stackTrace);
                co_return std::unexpected(ProfileFailure::unexpected(thrown->error, thrown->stackTrace));
            }
            co_return std::move(*outcome);
        },
        unexpectedFailure);
}

}  // namespace qel
