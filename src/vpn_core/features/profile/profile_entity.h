/*
 * Models a profile as one value holding either a remote or a local record, so code can ask for the
 * shared fields without checking the kind. The address, options and subscription data are reached
 * through remote(), which is null for a local profile. The row mapper fills these structs by
 * position, so their field order matters.
 */
#pragma once
// A tunnel configuration profile: remote (from a subscription address) or
// local (from configuration text). The id names the configuration file.

#include "foundation/model/record.h"
#include "vpn_core/core/database/time_span.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <variant>

namespace qel {

struct ProfileOptions {
    TimeSpan updateInterval;
    QEL_RECORD(ProfileOptions, updateInterval)
};

struct SubscriptionInfo {
    // Three neighbours of the same type, filled by position in ProfileEntryMapper::toEntity:
    // swapping two would still compile and mix up the numbers.
    qint64 upload = 0;
    qint64 download = 0;
    qint64 total = 0;
    QDateTime expire;
    std::optional<QString> webPageUrl;
    std::optional<QString> supportUrl;
    QEL_RECORD(SubscriptionInfo, upload, download, total, expire, webPageUrl, supportUrl)
};

struct RemoteProfileEntity {
    QString id;
    bool active = false;
    QString name;
    QString url;
    QDateTime lastUpdate;
    std::optional<ProfileOptions> options;
    std::optional<SubscriptionInfo> subInfo;
    QEL_RECORD(RemoteProfileEntity, id, active, name, url, lastUpdate, options, subInfo)
};

struct LocalProfileEntity {
    QString id;
    bool active = false;
    QString name;
    QDateTime lastUpdate;
    QEL_RECORD(LocalProfileEntity, id, active, name, lastUpdate)
};

class ProfileEntity {
public:
    // Not explicit, so a function returning ProfileEntity can return either record directly, as
    // toEntity does.
    ProfileEntity(RemoteProfileEntity remote) : m_value(std::move(remote)) {}
    ProfileEntity(LocalProfileEntity local) : m_value(std::move(local)) {}

    bool isRemote() const { return std::holds_alternative<RemoteProfileEntity>(m_value); }
    bool isLocal() const { return !isRemote(); }
    // Points into this object: valid while the entity lives and keeps its value.
    const RemoteProfileEntity* remote() const { return std::get_if<RemoteProfileEntity>(&m_value); }
    const LocalProfileEntity* local() const { return std::get_if<LocalProfileEntity>(&m_value); }

    const QString& id() const;
    bool active() const;
    const QString& name() const;
    const QDateTime& lastUpdate() const;

    // "ProfileEntity.remote(id: ..., ...)" / "ProfileEntity.local(id: ..., ...)".
    QString toString() const;

    bool operator==(const ProfileEntity&) const = default;

private:
    std::variant<RemoteProfileEntity, LocalProfileEntity> m_value;
};

}  // namespace qel
