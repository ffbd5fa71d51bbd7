/*
 * Claims the free membership and turns every outcome into one text, reloading the account only
 * after a successful claim. The request's exceptions are first reduced to a refusal text, and the
 * reply is read only when there is none. The container is held by a guarded pointer because it may
 * go away during a wait.
 */
#include "feature/rewards/free_member_claim.h"

#include "core/api/qel_api_exception.h"
#include "core/localization/locale_settings.h"
#include "core/network/http_client_provider.h"
#include "core/rewards/rewards_service.h"
#include "core/session/qel_session_provider.h"
#include "feature/rewards/reward_format.h"
#include "gen/translations.h"

namespace qel {

QCoro::Task<void> refreshAccountQuietly(QPointer<ProviderContainer> container)
{
    // An error from the awaited refresh is rethrown inside this block and ends here, so callers
    // can await the refresh without a handler of their own.
    try {
        QPointer<QelSession> session(container ? container->read(qelSessionProvider) : nullptr);
        if (session)
            co_await session->refreshAccount();
    } catch (...) {
    }
}

QCoro::Task<QString> claimFreeMemberMessage(QPointer<ProviderContainer> container)
{
    const QString failed = apiText(QStringLiteral("services.rewards.failed"));
    const QString alreadyClaimed = apiText(QStringLiteral("services.rewards.freeMemberClaimed"));
    if (!container)
        co_return failed;
    std::optional<FreeMemberClaim> claim;
    // Set exactly when the request threw. The claim is empty then, so this has to be tested before
    // the claim is read.
    std::optional<QString> refused;
    try {
        std::shared_ptr<QelApi> api = container->read(httpClientProvider)->client()->api();
        claim = co_await rewards::claimFreeMember(api);
    } catch (const QelApiException& e) {
        // The client writes its generic "Request failed" for a service
        // error without a message; that is no message of the service's.
        const bool noMessage = e.message().isEmpty() || e.message() == apiText(QStringLiteral("errors.requestFailed"));
        // The already-claimed code wins over any message that came with it.
        refused = e.code() == rewards::kFreeMemberAlreadyClaimed ? alreadyClaimed : noMessage ? failed : e.message();
    } catch (...) {
        refused = failed;
    }
    if (refused)
        co_return *refused;
    // A reply without an error can still say that nothing was claimed; the account is not reloaded
    // then.
    if (!claim->claimed)
        co_return alreadyClaimed;
    co_await refreshAccountQuietly(container);
    const QString reward = reward_format::rewardMinutesLabel(claim->durationMinutes);
    // If the sentence can't be formatted, the bare amount is returned: for 4320 minutes, the label
    // for 3 days.
    co_return LocaleSettings::instance()
        .currentTranslations()[u"services.rewards.claimSuccess"]
        .call({{QStringLiteral("reward"), reward}})
        .value_or(reward);
}

}  // namespace qel
