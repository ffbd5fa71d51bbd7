#pragma once
// Remote profiles: adding one from a subscription address, downloading and
// validating it, and refreshing a stored one. A refresh replaces the
// configuration file only after the core has validated the new download.

#include "vpn_core/core/http_client/cancel_token.h"
#include "vpn_core/core/http_client/core_http_client.h"
#include "vpn_core/features/profile/profile_data_source.h"
#include "vpn_core/features/profile/profile_repository.h"
#include "vpn_core/features/profile/profile_path_resolver.h"
#include "vpn_core/utils/links/profile_parser.h"

#include <QPointer>

namespace qel {

class SubscriptionRepository {
public:
    // All four must outlive the repository.
    SubscriptionRepository(ProfileDataSource& dataSource, ProfileRepository& profiles, ProfilePathResolver paths,
                           CoreHttpClient& http);

    // Refreshes the stored remote profile of the same address, else adds a
    // new one; markAsActive makes it the active profile.
    Deferred<Unit, ProfileFailure> addByUrl(QString url, std::shared_ptr<CancelToken> cancel, bool markAsActive);
    Deferred<Unit, ProfileFailure> updateSubscription(RemoteProfileEntity profile, std::shared_ptr<CancelToken> cancel,
                                                      bool markAsActive = false);
    // Downloads url, validates it into the file of id and reads the
    // subscription headers. Throws for download and header errors.
    Deferred<RemoteProfileEntity, ProfileFailure> fetch(QString url, QString id, std::shared_ptr<CancelToken> cancel);

    // The response's headers completed from the downloaded file's comment
    // lines when fewer than four subscription headers came with it.
    static SubscriptionHeaders populateHeaders(SubscriptionHeaders headers, const QString& filePath);

private:
    ProfileDataSource& m_dataSource;
    ProfileRepository& m_profiles;
    ProfilePathResolver m_paths;
    QPointer<CoreHttpClient> m_http;
};

}  // namespace qel
