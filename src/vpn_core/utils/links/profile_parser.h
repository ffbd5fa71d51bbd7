#pragma once
// The subscription headers of a downloaded profile: title, file name, usage
// and expiry, refresh interval and two web addresses, taken from the
// response or from comment lines at the top of the downloaded text.

#include "vpn_core/features/profile/profile_entity.h"

#include <QMap>
#include <QStringList>
#include <optional>

namespace qel {

// Lower-case header name -> its values.
using SubscriptionHeaders = QMap<QString, QStringList>;

class ProfileParser {
public:
    // "profile-title", "content-disposition", "subscription-userinfo",
    // "profile-update-interval", "support-url", "profile-web-page-url".
    static const QStringList& subscriptionHeaderNames();

    // Total traffic meaning "unlimited", and the expiry meaning "never"
    // (seconds since the epoch).
    static constexpr qint64 kUnlimitedTotal = 9223372036854775807LL;
    static constexpr qint64 kNoExpirySeconds = 92233720368LL;

    // A new inactive remote profile for url described by headers (a header
    // counts only with exactly one value). Throws QelError for a header
    // value that cannot be read.
    static RemoteProfileEntity parse(const QString& url, const SubscriptionHeaders& headers);
    // "upload=1; download=2; total=3; expire=4"; none without upload and
    // download values or without total and expire. Throws QelError for a
    // part without "=" and for an expiry out of range.
    static std::optional<SubscriptionInfo> parseSubscriptionInfo(const QString& text);
    // Comment lines ("#name: value" or "//name: value") among the first ten
    // lines of the (possibly Base64-wrapped) text; first line wins.
    static SubscriptionHeaders parseHeadersFromContent(const QString& text);
};

}  // namespace qel
