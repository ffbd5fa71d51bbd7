/*
 * Checks whether the free membership can be claimed, asks the page to show a dialog and waits for
 * its answer before claiming. The page and the coroutine talk through signals: offerRequested
 * carries a token out, and answer() brings it back through answered. The claim itself and its
 * message come from claimFreeMemberMessage.
 */
#include "feature/rewards/free_member_offer.h"

#include "core/api/qel_api_exception.h"
#include "core/network/http_client_provider.h"
#include "core/rewards/reward_records.h"
#include "core/ui/toast.h"
#include "feature/rewards/free_member_claim.h"
#include "feature/rewards/reward_format.h"

#include <QCoro/QCoroSignal>

namespace qel {

FreeMemberOfferModel::FreeMemberOfferModel(QObject* parent) : ViewModel(parent) {}

void FreeMemberOfferModel::start()
{
    // offer() uses the model and its container without a test before its first wait, so it relies
    // on this check.
    if (container())
        offer(QPointer<FreeMemberOfferModel>(this));
}

// Wakes the coroutine waiting in offer(); without one, the signal has no effect there.
void FreeMemberOfferModel::answer(int token, const QVariant& result) { emit answered(token, result); }

// Static, with a guarded pointer instead of this, so the coroutine can tell after a wait that the
// model was destroyed.
QCoro::Task<void> FreeMemberOfferModel::offer(QPointer<FreeMemberOfferModel> self)
{
    QPointer<ProviderContainer> c = self->container();
    std::optional<FreeMemberStatus> status;
    try {
        // Asked directly, not through the page's status holder.
        std::shared_ptr<QelApi> api = c->read(httpClientProvider)->client()->api();
        ApiCall call{.path = QStringLiteral("/api/free_member_claim_status")};
        const auto data = co_await api->call(std::move(call));
        status = FreeMemberStatus::fromJson(data.value_or(api::Json()));
    } catch (...) {
        // No offer, and nothing to say about it.
        co_return;
    }
    if (!self || !c || !status->canClaim)
        co_return;
    // Offers are numbered 1, 2 and so on, so an answer to one dialog can't end the wait for
    // another.
    const int token = self->m_nextToken++;
    emit self->offerRequested({{QStringLiteral("token"), token},
                               {QStringLiteral("title"), apiText(QStringLiteral("services.rewards.freeDialogTitle"))},
                               {QStringLiteral("amount"), reward_format::rewardMinutesLabel(status->durationMinutes)},
                               {QStringLiteral("caption"), apiText(QStringLiteral("services.rewards.rewardCaption"))},
                               {QStringLiteral("actionLabel"), apiText(QStringLiteral("services.rewards.claim"))},
                               {QStringLiteral("secondaryLabel"), apiText(QStringLiteral("services.rewards.later"))}});
    QVariant result;
    // Answers with another token are passed over and the wait starts again. It begins only after
    // offerRequested has been emitted, so the page has to answer later than that emit.
    for (;;) {
        const auto [answered, value] = co_await qCoro(self.data(), &FreeMemberOfferModel::answered);
        if (!self)
            co_return;
        if (answered == token) {
            result = value;
            break;
        }
    }
    // Only the main button claims; "Later" or a dismissal ends the offer.
    if (result.typeId() != QMetaType::Bool || !result.toBool())
        co_return;
    // The claim works with the container alone and finishes even if the page closes meanwhile;
    // only the message then has nowhere to go.
    const QString message = co_await claimFreeMemberMessage(c);
    if (self && self->container())
        self->container()->read(toastProvider)->floating(message);
}

}  // namespace qel

#include "moc_free_member_offer.cpp"
