/*
 * Translates between profile entities and database rows in both directions. Writing starts from
 * the companion's insert values and, for a remote profile, adds the url, interval and subscription
 * columns; reading rebuilds options and subscription data from whichever columns are set.
 * subInfoPatch serves both the full insert here and the later update of an existing row, so the
 * two write the subscription columns the same way.
 */
#include "vpn_core/features/profile/profile_mappers.h"

#include "foundation/utils/result.h"

namespace qel {

ProfileEntriesCompanion ProfileEntityMapper::toEntry(const ProfileEntity& profile)
{
    if (const auto* local = profile.local())
        return ProfileEntriesCompanion::insert(local->id, ProfileType::local, local->active, local->name,
                                               local->lastUpdate);
    // Not local, so remote: the variant has no third alternative.
    const RemoteProfileEntity& r = *profile.remote();
    ProfileEntriesCompanion c =
        ProfileEntriesCompanion::insert(r.id, ProfileType::remote, r.active, r.name, r.lastUpdate);
    c.url = std::optional<QString>(r.url);
    c.updateInterval = r.options ? std::optional<TimeSpan>(r.options->updateInterval) : std::nullopt;
    const ProfileEntriesCompanion sub = RemoteProfileEntityMapper::subInfoPatch(r);
    c.upload = sub.upload;
    c.download = sub.download;
    c.total = sub.total;
    c.expire = sub.expire;
    c.webPageUrl = sub.webPageUrl;
    c.supportUrl = sub.supportUrl;
    return c;
}

ProfileEntity ProfileEntryMapper::toEntity(const ProfileEntry& row)
{
    if (row.type == ProfileType::local)
        return LocalProfileEntity{row.id, row.active, row.name, row.lastUpdate};
    if (!row.url)
        throw QelError(QStringLiteral("remote profile %1 has no url").arg(row.id));
    RemoteProfileEntity r{row.id, row.active, row.name, *row.url, row.lastUpdate, std::nullopt, std::nullopt};
    if (row.updateInterval)
        r.options = ProfileOptions{*row.updateInterval};
    // Tests presence, not value: 0 for upload, download and total with an expire still gives a
    // subInfo, while one NULL among the four drops it, including the two addresses.
    if (row.upload && row.download && row.total && row.expire)
        r.subInfo = SubscriptionInfo{*row.upload, *row.download, *row.total, *row.expire, row.webPageUrl, row.supportUrl};
    return r;
}

ProfileEntriesCompanion RemoteProfileEntityMapper::subInfoPatch(const RemoteProfileEntity& profile)
{
    ProfileEntriesCompanion c;
    const auto& s = profile.subInfo;
    // Each column is assigned even without subInfo, so an update clears numbers left from an
    // earlier download.
    c.upload = s ? std::optional<qint64>(s->upload) : std::nullopt;
    c.download = s ? std::optional<qint64>(s->download) : std::nullopt;
    c.total = s ? std::optional<qint64>(s->total) : std::nullopt;
    c.expire = s ? std::optional<QDateTime>(s->expire) : std::nullopt;
    c.webPageUrl = s ? s->webPageUrl : std::nullopt;
    c.supportUrl = s ? s->supportUrl : std::nullopt;
    return c;
}

}  // namespace qel
