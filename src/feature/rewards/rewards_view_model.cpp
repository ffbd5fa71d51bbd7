/*
 * Feeds the rewards page: three status cards, the list of past wins and the actions that check in,
 * claim and draw. Watched holders trigger rebuild(), which derives the card maps, and the do
 * methods read those same maps to decide whether an action may start. run() lets one action
 * through at a time, and its flow calls the service, invalidates the status it changed and shows a
 * dialog or a toast. The history is loaded page by page, apart from the holders. The coroutines
 * take guarded pointers, because the page can close during any wait.
 */
#include "feature/rewards/rewards_view_model.h"

#include "core/account/current_user_info.h"
#include "core/api/qel_api_exception.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/locale_settings.h"
#include "core/network/http_client_provider.h"
#include "core/rewards/rewards_service.h"
#include "core/ui/toast.h"
#include "feature/rewards/free_member_claim.h"
#include "feature/rewards/reward_format.h"
#include "gen/translations.h"

#include <QCoro/QCoroSignal>

namespace qel {

namespace {

// The values of the busy key while an action runs; an empty key means that none does.
const QString kCheckIn = QStringLiteral("checkin");
const QString kFree = QStringLiteral("free");
const QString kLottery = QStringLiteral("lottery");

QString text(const char* key) { return apiText(QString::fromLatin1(key)); }

// Gives an empty string when the sentence is missing or can't be formatted.
QString format(const char* key, const QVariantMap& args)
{
    return LocaleSettings::instance()
        .currentTranslations()[QString::fromLatin1(key)]
        .call(args)
        .value_or(QString());
}

// The holder's failure as the service worded it, else "Failed to load".
QString loadError(const ErrorInfo& error)
{
    return error.error.isEmpty() ? text("realData.loadFailed") : error.error;
}

QString failedText(const std::exception& e) { return apiErrorText(e, text("services.rewards.failed")); }

// A record without a title takes the translated name of the draw, and one without a valid time
// shows a dash. A win of 120 minutes reads as a plus sign and the label for 2 hours.
QVariantMap recordRow(const LotteryRecord& r)
{
    return {{QStringLiteral("title"), r.title.isEmpty() ? text("services.rewards.lottery") : r.title},
            {QStringLiteral("time"), r.wonAt && r.wonAt->isValid()
                                         ? r.wonAt->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                         : QStringLiteral("—")},
            {QStringLiteral("amount"), QStringLiteral("+") + reward_format::rewardMinutesLabel(r.rewardMinutes)}};
}

}  // namespace

RewardsViewModel::RewardsViewModel(QObject* parent) : ViewModel(parent) {}

void RewardsViewModel::bind(ProviderContainer&)
{
    // Watching starts the three status requests at once; the holders go
    // with the page, so every visit fetches them afresh.
    watch(translationsProvider, [this](TranslationsHolder*) { rebuild(); });
    // The check-in card falls back to the user's bonus of today, so it has to follow the user as
    // well.
    watch(currentUserInfoProvider, [this](CurrentUserInfo*) { rebuild(); });
    watch(checkInStatusProvider, [this](AsyncHolder<CheckInStatus>*) { rebuild(); });
    watch(freeMemberStatusProvider, [this](AsyncHolder<FreeMemberStatus>*) { rebuild(); });
    watch(lotteryInfoProvider, [this](AsyncHolder<LotteryInfo>*) { rebuild(); });
    // Until this is set, rebuild() returns at once, so a callback that arrives while the watches
    // are being set up does nothing. The call below makes the first build, with all holders
    // watched.
    m_bound = true;
    rebuild();
    // The first history page, right after the page is built.
    QPointer<RewardsViewModel> self(this);
    // Queued, so the request starts from the event loop after bind() has returned.
    QMetaObject::invokeMethod(
        this, [self] { loadRecords(self, true); }, Qt::QueuedConnection);
}

// Builds every map anew from the holders' present states instead of patching the old one, so it
// can be called at any time and after any change.
void RewardsViewModel::rebuild()
{
    ProviderContainer* c = container();
    if (!c || !m_bound)
        return;

    {
        const auto& state = c->read(checkInStatusProvider)->state();
        QVariantMap m;
        // This card shows loading or an error only while it has no value at all. Once a status has
        // arrived, it stays on screen through a reload or a later failure, unlike the other two
        // cards.
        if (!state.hasValue()) {
            m = {{QStringLiteral("visible"), true},
                 {QStringLiteral("loading"), !state.hasError()},
                 {QStringLiteral("error"), state.hasError() ? loadError(state.error()) : QString()},
                 {QStringLiteral("value"), 0},
                 {QStringLiteral("done"), false},
                 {QStringLiteral("description"), QString()}};
        } else {
            const CheckInStatus& status = state.value();
            // The amount comes from the status's reward, else from the user's bonus of today, else
            // it is 0. It is the plain number, not converted from the reward's unit.
            qint64 n = 0;
            if (status.reward)
                n = status.reward->duration;
            else if (const auto& user = c->read(currentUserInfoProvider)->state())
                n = user->todayCheckinBonus;
            // "status" 1 means today's check-in is still open.
            const bool done = !status.checkedIn;
            // Below 1 there is no amount worth naming, so the sentence without a number is used.
            QString description;
            if (done)
                description = n < 1 ? text("services.rewards.checkedInPlain")
                                    : format("services.rewards.checkedInDesc", {{QStringLiteral("n"), n}});
            else
                description = n < 1 ? text("services.rewards.checkInDesc")
                                    : format("services.rewards.checkInBonus", {{QStringLiteral("n"), n}});
            // Only a loaded status can hide the card; while loading or after a failure it is
            // visible, so there is a place for the state.
            m = {{QStringLiteral("visible"), status.enabled},
                 {QStringLiteral("loading"), false},
                 {QStringLiteral("error"), QString()},
                 {QStringLiteral("value"), n},
                 {QStringLiteral("done"), done},
                 {QStringLiteral("description"), description}};
        }
        assign(m_checkIn, m, &RewardsViewModel::checkInChanged);
    }

    {
        const auto& state = c->read(freeMemberStatusProvider)->state();
        // These are the values while nothing is known. Both flags are false then, so the card
        // neither says claimed nor lets a claim start.
        QVariantMap m{{QStringLiteral("loading"), state.isLoading()},
                      {QStringLiteral("error"), state.hasError() ? loadError(state.error()) : QString()},
                      {QStringLiteral("amount"), QString()},
                      {QStringLiteral("claimed"), false},
                      {QStringLiteral("claimable"), false}};
        if (state.hasValue() && !state.isLoading()) {
            const FreeMemberStatus& s = state.value();
            // The amount is left out after an error or when it is below one minute. The flags
            // below still follow the last value if the state holds both a value and an error.
            if (!state.hasError() && s.durationMinutes >= 1)
                m[QStringLiteral("amount")] = reward_format::rewardMinutesLabel(s.durationMinutes);
            m[QStringLiteral("claimed")] = !s.canClaim;
            m[QStringLiteral("claimable")] = s.canClaim;
        }
        assign(m_freeMember, m, &RewardsViewModel::freeMemberChanged);
    }

    {
        const auto& state = c->read(lotteryInfoProvider)->state();
        // Null while the status loads or after it failed, which leaves out the details of the
        // round.
        const LotteryInfo* info = state.hasValue() && !state.hasError() && !state.isLoading() ? &state.value() : nullptr;
        // The name needs only a value, so the title of a known draw stays during a reload instead
        // of switching to the general one and back.
        const bool named = state.hasValue() && state.value().activityName && !state.value().activityName->isEmpty();
        QVariantMap m{{QStringLiteral("title"), named ? *state.value().activityName : text("services.rewards.lottery")},
                      {QStringLiteral("loading"), state.isLoading()},
                      {QStringLiteral("error"), state.hasError() ? loadError(state.error()) : QString()},
                      {QStringLiteral("running"), false},
                      {QStringLiteral("winners"), QString()},
                      {QStringLiteral("winnersText"), QString()},
                      {QStringLiteral("wonText"), QString()},
                      {QStringLiteral("endsText"), QString()},
                      {QStringLiteral("claimable"), state.hasValue() && !state.isLoading() && state.value().canClaim}};
        // A missing id or one below 1 means that no round is running; the texts then stay empty.
        if (info && info->activityId && *info->activityId >= 1) {
            m[QStringLiteral("running")] = true;
            m[QStringLiteral("winners")] = QString::number(info->winnerCount);
            m[QStringLiteral("winnersText")] =
                format("services.rewards.lotteryWinners", {{QStringLiteral("n"), info->winnerCount}});
            // The line about today's winnings appears only when something was won; 0 minutes leave
            // it empty.
            if (info->claimedMinutes > 0)
                m[QStringLiteral("wonText")] =
                    format("services.rewards.lotteryClaimed",
                           {{QStringLiteral("reward"), reward_format::rewardMinutesLabel(info->claimedMinutes)}});
            if (info->cycleEnd)
                m[QStringLiteral("endsText")] = format(
                    "services.rewards.lotteryEndsAt",
                    {{QStringLiteral("date"),
                      reward_format::cycleEndLabel(*info->cycleEnd, LocaleSettings::instance().currentLocale())}});
        }
        assign(m_lottery, m, &RewardsViewModel::lotteryChanged);
    }

    // The record rows carry translated fallbacks and amounts.
    QVariantList rows;
    for (const LotteryRecord& r : m_recordList)
        rows << recordRow(r);
    // Most rebuilds come from a status change that leaves the rows as they are; comparing first
    // spares the page a needless list update. A change of language does alter them.
    if (rows != m_records) {
        m_records = rows;
        emit recordsChanged();
    }
}

void RewardsViewModel::setBusyKey(const QString& key) { assign(m_busyKey, key, &RewardsViewModel::busyKeyChanged); }

// Without a container there is no toast to reach, and the message is dropped.
void RewardsViewModel::showToast(const QString& message)
{
    if (container())
        container()->read(toastProvider)->floating(message);
}

void RewardsViewModel::run(const QString& key, Action action)
{
    // One action at a time: a second start is dropped.
    if (!m_busyKey.isEmpty() || !container())
        return;
    // Set before the flow starts, so a second tap is refused even while the first request is still
    // being prepared.
    setBusyKey(key);
    // Nobody awaits the task: the coroutine starts at once and goes on by itself after this method
    // returns.
    runAction(QPointer<RewardsViewModel>(this), action);
}

// The key is cleared only when the whole action has ended, its dialog included. An action has to
// deal with its own exceptions, as one that escaped would skip the clearing.
QCoro::Task<void> RewardsViewModel::runAction(QPointer<RewardsViewModel> self, Action action)
{
    co_await action(self);
    if (self)
        self->setBusyKey(QString());
}

void RewardsViewModel::doCheckIn()
{
    // The card's map is the gate: nothing starts when today's check-in is done, when the status is
    // still loading or when it failed to load.
    if (m_checkIn.value(QStringLiteral("done")).toBool() || m_checkIn.value(QStringLiteral("loading")).toBool() ||
        !m_checkIn.value(QStringLiteral("error")).toString().isEmpty())
        return;
    run(kCheckIn, &RewardsViewModel::checkInFlow);
}

void RewardsViewModel::doClaimFree()
{
    // This one flag is enough, as it is false while loading, without a value and after a claim.
    if (!m_freeMember.value(QStringLiteral("claimable")).toBool())
        return;
    run(kFree, &RewardsViewModel::claimFreeFlow);
}

void RewardsViewModel::doLottery()
{
    if (!m_lottery.value(QStringLiteral("claimable")).toBool())
        return;
    run(kLottery, &RewardsViewModel::lotteryFlow);
}

// Sends a dialog to the page and returns the answer that carries its token. It gives a null value
// if the view model is destroyed during the wait.
QCoro::Task<QVariant> RewardsViewModel::showDialog(bool won, QVariantMap dialog)
{
    QPointer<RewardsViewModel> self(this);
    // Both kinds of dialog share one counter, so a token names one dialog of this view model
    // whichever signal carried it.
    const int token = m_nextToken++;
    dialog.insert(QStringLiteral("token"), token);
    if (won)
        emit rewardDialogRequested(dialog);
    else
        emit lostDialogRequested(dialog);
    for (;;) {
        // The wait begins only after the request signal has been emitted, so the page has to
        // answer later than that. Answers for other dialogs start it again.
        const auto [answered, result] = co_await qCoro(this, &RewardsViewModel::dialogAnswered);
        if (!self)
            co_return QVariant();
        if (answered == token)
            co_return result;
    }
}

// The page calls this for both kinds of dialog; a token that nobody waits for has no effect.
void RewardsViewModel::answerDialog(int token, const QVariant& result) { emit dialogAnswered(token, result); }

QCoro::Task<void> RewardsViewModel::checkInFlow(QPointer<RewardsViewModel> self)
{
    std::optional<QString> failure;
    try {
        // Used without a test: run() has just checked the container, and the coroutine runs up to
        // its first wait straight from there.
        QPointer<ProviderContainer> c = self->container();
        std::shared_ptr<QelApi> api = c->read(httpClientProvider)->client()->api();
        const CheckInReward reward = co_await rewards::checkIn(std::move(api));
        // Done even if the page closed during the request, as the check-in changed the status
        // either way. The container itself may be gone by now, hence the test.
        if (c)
            c->invalidate(checkInStatusProvider);
        // Comes before the dialog, so the page behind it can already show the new membership time.
        // A failed refresh doesn't stop the dialog.
        co_await refreshAccountQuietly(c);
        if (!self)
            co_return;
        QVariantMap dialog{{QStringLiteral("title"), text("services.rewards.checkInWonTitle")},
                           {QStringLiteral("amount"), reward_format::checkInRewardLabel(reward)},
                           {QStringLiteral("caption"), text("services.rewards.rewardCaption")},
                           {QStringLiteral("message"), reward.levelName},
                           {QStringLiteral("actionLabel"), text("common.confirm")}};
        // The answer isn't used, but waiting for it keeps the check-in busy until the dialog has
        // closed.
        co_await self->showDialog(true, std::move(dialog));
    } catch (const std::exception& e) {
        // Only noted here; the toast follows after the block, once it is known that the page still
        // exists.
        failure = failedText(e);
    } catch (...) {
        failure = text("services.rewards.failed");
    }
    if (self && failure)
        self->showToast(*failure);
}

QCoro::Task<void> RewardsViewModel::claimFreeFlow(QPointer<RewardsViewModel> self)
{
    QPointer<ProviderContainer> c = self->container();
    // Needs no handler, because a failed claim comes back as the text to show.
    const QString message = co_await claimFreeMemberMessage(c);
    // Invalidated whatever the outcome: a claim refused as already made also means that the card
    // is out of date.
    if (c)
        c->invalidate(freeMemberStatusProvider);
    if (self)
        self->showToast(message);
}

QCoro::Task<void> RewardsViewModel::lotteryFlow(QPointer<RewardsViewModel> self)
{
    std::optional<QString> failure;
    try {
        QPointer<ProviderContainer> c = self->container();
        std::shared_ptr<QelApi> api = c->read(httpClientProvider)->client()->api();
        const LotteryResult result = co_await rewards::claimLottery(std::move(api));
        // Invalidated before the outcome is looked at, so a lost draw reloads the card as well.
        if (c)
            c->invalidate(lotteryInfoProvider);
        if (result.won) {
            co_await refreshAccountQuietly(c);
            // Not awaited, so the history reloads while the dialog is already open. A loss adds no
            // record and skips both this and the account refresh.
            if (self)
                loadRecords(self, true);
        }
        if (!self)
            co_return;
        if (result.won) {
            QVariantMap dialog{{QStringLiteral("title"), text("services.rewards.lotteryWonTitle")},
                               {QStringLiteral("amount"), reward_format::rewardMinutesLabel(result.rewardMinutes)},
                               {QStringLiteral("caption"), text("services.rewards.rewardCaption")},
                               {QStringLiteral("message"), QString()},
                               {QStringLiteral("actionLabel"), text("common.confirm")}};
            co_await self->showDialog(true, std::move(dialog));
        } else {
            // A lost draw has no amount and no caption, and showDialog sends it through its own
            // signal.
            QVariantMap dialog{{QStringLiteral("title"), text("services.rewards.lotteryLostTitle")},
                               {QStringLiteral("message"), text("services.rewards.lotteryLost")},
                               {QStringLiteral("actionLabel"), text("common.confirm")}};
            co_await self->showDialog(false, std::move(dialog));
        }
    } catch (const std::exception& e) {
        failure = failedText(e);
    } catch (...) {
        failure = text("services.rewards.failed");
    }
    if (self && failure)
        self->showToast(*failure);
}

// Asks for the page after the last one loaded; when there is none or a load is running,
// loadRecords returns at once.
void RewardsViewModel::loadMore() { loadRecords(QPointer<RewardsViewModel>(this), false); }

// Loads page 1 and replaces the list when reset is set, else appends the next page. The old rows
// stay until an answer arrives.
QCoro::Task<void> RewardsViewModel::loadRecords(QPointer<RewardsViewModel> self, bool reset)
{
    // One load at a time, as two would both write the list and the page number. A reset goes ahead
    // even when no further page is expected.
    if (!self || !self->container() || self->m_recordsLoading || (!reset && !self->m_hasMore))
        co_return;
    self->m_recordsLoading = true;
    self->m_recordsFailed = false;
    // Announces the loading flag and the cleared failure; the rows are unchanged at this point.
    emit self->recordsChanged();
    // After page 2 the next request asks for page 3.
    const int page = reset ? 1 : int(self->m_page) + 1;
    std::optional<LotteryRecordPage> answer;
    try {
        std::shared_ptr<QelApi> api = self->read(httpClientProvider)->client()->api();
        answer = co_await rewards::fetchLotteryRecords(std::move(api), page);
    } catch (...) {
    }
    // A page closed meanwhile keeps nothing.
    if (!self)
        co_return;
    // A failure leaves the list, the page number and the flag for more as they were, so the next
    // loadMore() asks for the same page again.
    if (answer) {
        if (reset)
            self->m_recordList = answer->records;
        else
            self->m_recordList += answer->records;
        // Taken from the service's answer, not from the number asked for, so the next request
        // counts on from what was really delivered.
        self->m_page = answer->page;
        self->m_hasMore = answer->hasMore;
    } else {
        self->m_recordsFailed = true;
    }
    self->m_recordsLoading = false;
    QVariantList rows;
    for (const LotteryRecord& r : self->m_recordList)
        rows << recordRow(r);
    self->m_records = rows;
    // Sent without comparing the rows, since the same signal also announces that loading has ended
    // or failed.
    emit self->recordsChanged();
}

void RewardsViewModel::refresh()
{
    if (m_refreshing || !container())
        return;
    // Set before the flow starts, so a second pull during the refresh is dropped.
    m_refreshing = true;
    emit refreshingChanged();
    refreshFlow(QPointer<RewardsViewModel>(this));
}

QCoro::Task<void> RewardsViewModel::refreshFlow(QPointer<RewardsViewModel> self)
{
    QPointer<ProviderContainer> c = self->container();
    // The page watches these three holders, so invalidating them brings new statuses, and each one
    // that arrives rebuilds the cards.
    c->invalidate(checkInStatusProvider);
    c->invalidate(freeMemberStatusProvider);
    c->invalidate(lotteryInfoProvider);
    // Never throws, and loadRecords catches errors of its request, so a failed refresh still
    // reaches the end and clears the flag.
    co_await refreshAccountQuietly(c);
    if (self)
        co_await loadRecords(self, true);
    if (!self)
        co_return;
    // Marks the end of the account and history reloads; the three statuses are not awaited and
    // show their own loading state.
    self->m_refreshing = false;
    emit self->refreshingChanged();
}

}  // namespace qel

#include "moc_rewards_view_model.cpp"
