/*
 * Downloads subscription links and stores them as remote profiles. addByUrl() looks for a row with
 * the same url and hands it to updateSubscription(), or makes a new id and inserts a row. Both
 * rely on fetch(), which downloads to a temporary file, collects headers, has the profile
 * repository validate the file into place, and parses the headers into a profile. fetch() returns
 * a refused configuration as a failure but throws for caught exceptions, and the exceptionHandler
 * around both callers logs those and turns them into failures.
 */
#include "vpn_core/features/profile_add/subscription_repository.h"

#include "foundation/logger/logger.h"
#include "foundation/utils/exception_handler.h"
#include "vpn_core/features/profile/profile_mappers.h"

#include <QFile>
#include <QUuid>

namespace qel {

namespace {

const Logger& log() { return Logger::named(QStringLiteral("ProfileRepositoryImpl")); }

void removeIfPresent(const QString& path)
{
    if (QFile::exists(path))
        QFile::remove(path);
}

// The download holds node credentials: its file exists owner-only before
// the first byte arrives.
void prepareOwnerOnly(const QString& path)
{
    QFile f(path);
    // Truncates whatever an earlier run left; the file is closed again on return, before the
    // download starts.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        throw QelError(QStringLiteral("cannot prepare %1: %2").arg(path, f.errorString()));
}

SubscriptionHeaders headerMap(const HttpResponse& response)
{
    SubscriptionHeaders headers;
    // Names are lower-cased, since HTTP header names ignore case, and a repeated header adds to
    // the list under its name: two "X-A" lines give "x-a" with two values.
    for (const auto& [name, value] : response.headers)
        headers[QString::fromLatin1(name).toLower()] << QString::fromUtf8(value);
    return headers;
}

}  // namespace

SubscriptionRepository::SubscriptionRepository(ProfileDataSource& dataSource, ProfileRepository& profiles,
                                               ProfilePathResolver paths, CoreHttpClient& http)
    : m_dataSource(dataSource), m_profiles(profiles), m_paths(std::move(paths)), m_http(&http)
{
}

SubscriptionHeaders SubscriptionRepository::populateHeaders(SubscriptionHeaders headers, const QString& filePath)
{
    const auto& names = ProfileParser::subscriptionHeaderNames();
    const auto carried = std::count_if(names.begin(), names.end(), [&](const QString& n) { return headers.contains(n); });
    // Four known headers in the response are enough to skip the file; with three, its content is
    // read and fills the gaps.
    if (carried >= 4)
        return headers;
    log().debug(QStringLiteral("only [%1] headers found, checking file content for possible information").arg(carried));
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw QelError(QStringLiteral("cannot read %1: %2").arg(filePath, file.errorString()));
    const auto fromContent = ProfileParser::parseHeadersFromContent(QString::fromUtf8(file.readAll()));
    for (auto it = fromContent.begin(); it != fromContent.end(); ++it) {
        // A header from the response wins over the one in the content, and an empty value is not
        // taken.
        if (!headers.contains(it.key()) && !it.value().isEmpty())
            headers.insert(it.key(), it.value());
    }
    return headers;
}

// parse() sees just the url and headers, not the id, so callers go on using the id they passed in.
Deferred<RemoteProfileEntity, ProfileFailure> SubscriptionRepository::fetch(QString url, QString id,
                                                                           std::shared_ptr<CancelToken> cancel)
{
    const QString file = m_paths.file(id);
    const QString temp = m_paths.tempFile(id);
    std::optional<Result<RemoteProfileEntity, ProfileFailure>> outcome;
    std::optional<ErrorInfo> thrown;
    try {
        if (!m_http)
            throw QelError(QStringLiteral("HTTP client gone"));
        prepareOwnerOnly(temp);
        // Trimmed for the request; parse() below gets the url as it was given.
        const HttpResponse response = co_await m_http->download(QUrl(url.trimmed()), temp, cancel);
        QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner);
        const SubscriptionHeaders headers = populateHeaders(headerMap(response), temp);
        const auto validated = co_await m_profiles.validateConfig(file, temp);
        if (validated)
            outcome = ProfileParser::parse(url, headers);
        else
            outcome = std::unexpected(validated.error());
    } catch (...) {
        thrown = currentErrorInfo();
    }
    // Runs for success, refusal and exception alike, which is why the exception was kept instead
    // of leaving the function.
    removeIfPresent(temp);
    // Only the error text is carried over; callers get a new QelError.
    if (thrown)
        throw QelError(thrown->error);
    co_return std::move(*outcome);
}

Deferred<Unit, ProfileFailure> SubscriptionRepository::updateSubscription(RemoteProfileEntity profile,
                                                                          std::shared_ptr<CancelToken> cancel,
                                                                          bool markAsActive)
{
    return exceptionHandler<Unit, ProfileFailure>(
        [this, profile, cancel, markAsActive]() -> Deferred<Unit, ProfileFailure> {
            log().debug(QStringLiteral("updating profile [%1 (%2)]").arg(profile.name, profile.id));
            const auto fetched = co_await fetch(profile.url, profile.id, cancel);
            // The row stays as it was when the download or its check fails.
            if (!fetched)
                co_return std::unexpected(fetched.error());
            // Touches the subscription columns; name, url and update interval keep their stored
            // values.
            ProfileEntriesCompanion patch = RemoteProfileEntityMapper::subInfoPatch(*fetched);
            // active is set or left out, not written as false, so updating the active profile does
            // not deactivate it.
            if (markAsActive)
                patch.active = true;
            m_dataSource.edit(profile.id, patch);
            co_return Unit{};
        },
        [](const QString& error, const QString& stackTrace) {
            log().warning(QStringLiteral("error updating profile"), error, stackTrace);
            return ProfileFailure::unexpected(error, stackTrace);
        });
}

Deferred<Unit, ProfileFailure> SubscriptionRepository::addByUrl(QString url, std::shared_ptr<CancelToken> cancel,
                                                                bool markAsActive)
{
    return exceptionHandler<Unit, ProfileFailure>(
        [this, url, cancel, markAsActive]() -> Deferred<Unit, ProfileFailure> {
            std::optional<ProfileEntity> existing;
            if (const auto row = m_dataSource.getByUrl(url))
                existing = ProfileEntryMapper::toEntity(*row);
            if (existing && existing->isRemote()) {
                log().info(QStringLiteral("profile with same url already exists, updating"));
                // The stored id is reused, so the new download replaces that profile's
                // configuration file.
                co_return co_await updateSubscription(*existing->remote(), cancel, markAsActive);
            }
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            std::optional<Result<RemoteProfileEntity, ProfileFailure>> fetched;
            std::optional<ErrorInfo> thrown;
            try {
                fetched = co_await fetch(url, id, cancel);
                if (*fetched) {
                    RemoteProfileEntity profile = **fetched;
                    // Filled in here so the row matches the file that fetch() wrote under this id.
                    profile.id = id;
                    profile.active = markAsActive;
                    m_dataSource.insert(ProfileEntityMapper::toEntry(profile));
                }
            } catch (...) {
                thrown = currentErrorInfo();
            }
            // The id was made above for this add, so the removal does not hit the file of an
            // existing profile.
            if (thrown) {
                // A file validated before its headers failed has no row: drop it.
                removeIfPresent(m_paths.file(id));
                throw QelError(thrown->error);
            }
            if (!*fetched)
                co_return std::unexpected(fetched->error());
            co_return Unit{};
        },
        [](const QString& error, const QString& stackTrace) {
            log().warning(QStringLiteral("error adding profile by url"), error, stackTrace);
            return ProfileFailure::unexpected(error, stackTrace);
        });
}

}  // namespace qel
