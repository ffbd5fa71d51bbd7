#pragma once
// Whether the service offers a newer version: the answer of
// "/api/update_version" and the repository that asks for it.

#include "core/api/api_readers.h"
#include "core/api/response_failure.h"
#include "core/network/api_http_client.h"
#include "foundation/providers/provider_container.h"
#include "foundation/utils/result.h"

#include <QString>
#include <optional>

namespace qel {

struct VersionUpdateResponse {
    bool needUpdate = false;
    bool forceUpdate = false;
    std::optional<QString> latestVersion;
    std::optional<QString> downloadUrl;
    std::optional<QString> updateContent;

    bool operator==(const VersionUpdateResponse&) const = default;
    QString toString() const;

    // Reads the record's own keys ("is_update", "is_force_update",
    // "new_version", "url", "desc"). The flags are lenient (true only for
    // true, 1 or "1"); a text field that holds anything but a text or null
    // throws QelError, so a malformed answer fails the check.
    static VersionUpdateResponse fromJson(const api::Json& json);
    // The service's answer data, re-keyed onto the record's keys first: its
    // "update_info" becomes plain text and "download_url" wins over "url".
    static VersionUpdateResponse fromServiceData(const api::Json& data);
};

class VersionUpdateRepository : public Holder {
    Q_OBJECT
public:
    explicit VersionUpdateRepository(std::shared_ptr<ApiHttpClient> client) : m_client(std::move(client)) {}

    // POST "/api/update_version" {"version": version}, with the bearer token
    // when one is stored.
    Deferred<VersionUpdateResponse, ResponseFailure> checkUpdate(QString version) const;

private:
    std::shared_ptr<ApiHttpClient> m_client;
};

// Rebuilt with the HTTP client.
extern const Provider<VersionUpdateRepository> versionUpdateRepositoryProvider;

}  // namespace qel
