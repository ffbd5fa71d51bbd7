/*
 * Gathers account, membership, tunnel and device data from several providers into the values the
 * account page binds to. Each watched provider leads to updateAccount(), updateDevices() or a
 * direct assignment, and both update methods recompute their whole group and emit one signal if
 * something differs. Refresh and sign-out run as free coroutines that hold the container by
 * QPointer, so they do not depend on the page staying open.
 */
#include "feature/profile/profile_view_model.h"

#include "core/account/current_user_info.h"
#include "core/account/login_state.h"
#include "core/account_display/account_display.h"
#include "core/account_display/account_labels.h"
#include "core/connect/connect_notifier.h"
#include "core/localization/locale_preferences.h"
#include "core/ui/toast.h"
#include "feature/app/app_notifier.h"
#include "feature/auth/data/auth_repository.h"
#include "feature/auth/data/vip_status_summary.h"
#include "foundation/logger/logger.h"
#include "gen/translations.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qel {

namespace {

const QString kNoId = QStringLiteral("—");
const QString kStillLoading = QStringLiteral("…");

// Tier of a level: none for the free level, else by its group number.
int tierOf(const QString& level)
{
    const int group = account_labels::levelGroupId(level);
    // Zero and negative group numbers count as the free level.
    if (group <= 0)
        return 0;
    // Group 50 gives tier 1, 51 and 199 give tier 2, and 200 gives tier 3.
    return group <= 50 ? 1 : group < 200 ? 2 : 3;
}

QCoro::Task<void> refreshAccount(QPointer<ProviderContainer> c, std::function<void()> done)
{
    try {
        const auto result = co_await c->read(authRepositoryProvider)->getUserInfo();
        // The container may be gone after the await. A result without a value is treated like an
        // exception: the account shown stays.
        if (c && result)
            c->read(currentUserInfoProvider)->updateUserInfo(*result);
    } catch (...) {
        // A failed refresh keeps the account shown; nothing to tell.
    }
    // Runs after success and failure alike, because it switches the page's refreshing flag off.
    done();
}

QCoro::Task<void> signOutOf(QPointer<ProviderContainer> c)
{
    try {
        co_await logout(*c);
    } catch (...) {
        // A sign-out that fails part way is logged and goes no further than that: the local
        // account is still cleared below, so the user is not kept signed in by a failed request.
        Logger::named(QStringLiteral("ProfilePage")).warning(QStringLiteral("sign-out did not complete: ") + currentErrorInfo().error);
    }
    if (!c)
        co_return;
    // The account is emptied before the app state changes to logged out, so listeners of that
    // change no longer find the old account.
    c->read(currentUserInfoProvider)->clear();
    c->read(appNotifierProvider)->logOut();
}

}  // namespace

void ProfileViewModel::bind(ProviderContainer&)
{
    // The account, the user id and the level names each feed several labels, so a change of one
    // recomputes the group.
    watch(currentUserInfoProvider, [this](CurrentUserInfo*) { updateAccount(); });
    watch(userIdProvider, [this](ValueHolder<std::optional<QString>>*) { updateAccount(); });
    watch(levelNamesProvider, [this](ValueHolder<QMap<int, QString>>*) { updateAccount(); });
    watch(connectNotifierProvider, [this](ConnectNotifier* n) {
        assign(m_protected, n->state().isConnected(), &ProfileViewModel::protectionChanged);
    });
    watch(deviceQuotaProvider, [this](AsyncHolder<DeviceQuota>* holder) {
        const AsyncValue<DeviceQuota>& state = holder->state();
        // A fetch again after a refresh keeps the figure it had; a failure
        // takes it away.
        if (state.hasValue())
            m_quota = state.value();
        else if (state.hasError())
            m_quota.reset();
        m_quotaLoading = state.isLoading();
        m_quotaFailed = state.hasError();
        updateDevices();
    });
    // The labels are stored as finished text, so a change of language has to build both groups
    // again.
    watch(translationsProvider, [this](TranslationsHolder*) {
        updateAccount();
        updateDevices();
    });
}

void ProfileViewModel::updateAccount()
{
    ProviderContainer* c = container();
    if (!c)
        return;
    const Translations& t = c->read(translationsProvider)->translations();
    const std::optional<UserInfo>& account = c->read(currentUserInfoProvider)->state();
    // Without an account the display is built from the user id alone, so the page still has an id
    // to show when one is known.
    const AccountDisplay display = AccountDisplay::of(account ? std::optional<AccountFacts>(accountFactsOf(*account)) : std::nullopt,
                                                      c->read(userIdProvider)->value());
    bool changed = false;
    // Writes a field only when its value differs and remembers that something did, so eight
    // assignments lead to at most one accountChanged().
    auto set = [&changed](auto& field, auto value) {
        if (field != value) {
            field = std::move(value);
            changed = true;
        }
    };
    set(m_canBind, !display.hasContact());
    set(m_displayName, display.hasContact() ? display.contact : t.drawer().guestUser());
    set(m_initial, display.initial());
    set(m_shownId, display.fallbackId.isEmpty() ? kNoId : display.fallbackId);
    set(m_level, display.level);
    set(m_tier, tierOf(display.level));
    set(m_planLabel, account_labels::planLabel(t, display, c->read(levelNamesProvider)->value()));
    set(m_expiryLabel, account_labels::expiryLabel(t, display).value_or(QString()));
    if (changed)
        emit accountChanged();
}

void ProfileViewModel::updateDevices()
{
    ProviderContainer* c = container();
    if (!c)
        return;
    const Translations& t = c->read(translationsProvider)->translations();
    QString pill;
    QString subtitle;
    // A known figure goes before a failure, and a failure before the loading sign. During the
    // first fetch the pill is therefore "" and the subtitle "…".
    if (m_quota) {
        pill = account_labels::devicesLabel(t, *m_quota);
        // A quota without a rule sentence repeats the pill's figure in the subtitle.
        subtitle = m_quota->ruleText().value_or(pill);
    } else if (m_quotaFailed) {
        subtitle = t.realData().loadFailed();
    } else {
        subtitle = kStillLoading;
    }
    const bool changed = pill != m_devicesPill || subtitle != m_devicesSubtitle;
    m_devicesPill = pill;
    m_devicesSubtitle = subtitle;
    if (changed)
        emit devicesChanged();
}

void ProfileViewModel::copyUserId()
{
    ProviderContainer* c = container();
    if (!c)
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_shownId);
    assign(m_copied, true, &ProfileViewModel::copiedChanged);
    c->read(toastProvider)->floating(c->read(translationsProvider)->translations().common().copied());
}

void ProfileViewModel::refresh()
{
    ProviderContainer* c = container();
    if (!c || m_refreshing)
        return;
    // Set before the work starts, because the coroutine could finish within the call, and its
    // done() must come after this.
    setRefreshing(true);
    // Drops the cached figures so that they are fetched again. The refreshing flag does not wait
    // for them; it ends with the account fetch.
    c->invalidate(deviceQuotaProvider);
    QPointer<ProfileViewModel> self(this);
    // The page may close during the fetch, and then there is no flag left to reset.
    std::function<void()> done = [self] {
        if (self)
            self->setRefreshing(false);
    };
    refreshAccount(QPointer<ProviderContainer>(c), std::move(done));
}

void ProfileViewModel::signOut()
{
    // The container is handed over instead of this view model, so the sign-out goes on after the
    // page has disappeared.
    if (ProviderContainer* c = container())
        signOutOf(QPointer<ProviderContainer>(c));
}

}  // namespace qel

#include "moc_profile_view_model.cpp"
