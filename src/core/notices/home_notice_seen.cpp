#include "core/notices/home_notice_seen.h"

#include "foundation/preferences/api_config.h"

namespace qel {

QString HomeNoticeSeen::key()
{
    return ApiConfig::key(QStringLiteral("home_notice_seen"));
}

QCoro::Task<void> HomeNoticeSeen::mark(PreferencesStorePtr preferences, qint64 id)
{
    if (!preferences)
        co_return;
    co_await preferences->setInt(key(), id);
}

bool HomeNoticeSeen::contains(const PreferencesStorePtr& preferences, qint64 id)
{
    if (!preferences)
        return false;
    try {
        const auto stored = preferences->getInt(key());
        return stored && *stored == id;
    } catch (const std::exception&) {
        // A value of another kind under the key counts as nothing seen.
        return false;
    }
}

}  // namespace qel
