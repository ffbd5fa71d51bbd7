/*
 * Gathers what the side drawer shows from the app's providers and carries out its actions. bind
 * ties the sources to recompute, which reads them all afresh, lets the drawer rules shape names,
 * rows and card, and stores the results through assign. Navigation goes through the router, while
 * copying and the update check keep small flags of their own that recompute doesn't touch. Both
 * finish later, so their last steps depend on the drawer still being there.
 */
#include "feature/home/side_drawer_model.h"

#include "core/account/current_user_info.h"
#include "core/app_info/app_info_entity.h"
#include "core/localization/locale_preferences.h"
#include "core/notices/notice_providers.h"
#include "core/router/app_router.h"
#include "core/router/route_table.h"
#include "core/ui/toast.h"
#include "feature/app/app_notifier.h"
#include "feature/home/home_links.h"
#include "feature/home/side_drawer_rules.h"
#include "gen/translations.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qel {

namespace {

// The keys are the names QML reads, so renaming one here means changing the view too.
QVariantMap rowMap(const DrawerVipRow& row)
{
    return {{QStringLiteral("level"), row.level},   {QStringLiteral("tier"), row.tier},
            {QStringLiteral("name"), row.name},     {QStringLiteral("days"), row.days},
            {QStringLiteral("daysUnit"), row.daysUnit}, {QStringLiteral("expiry"), row.expiry},
            {QStringLiteral("left"), row.left}};
}

}  // namespace

QelGradient SideDrawerModel::gradient()
{
    return QelGradient::vertical({{0, QColor::fromRgba(0xFF4338CA)}, {0.5, QColor::fromRgba(0xFF6B21A8)},
                                  {1, QColor::fromRgba(0xFF9D174D)}});
}

void SideDrawerModel::bind(ProviderContainer&)
{
    // One handler serves all the sources; it ignores what changed, since recompute starts from
    // scratch.
    auto again = [this](auto*) { recompute(); };
    watch(appNotifierProvider, again);
    watch(translationsProvider, again);
    // The account holders read the stored user id: until the preferences
    // have loaded the drawer shows a guest.
    try {
        // The first of these that throws skips the others in the block, and the exception stops
        // here. The two sources after the block are still watched, so version and unread dot work
        // for a guest.
        watch(currentUserInfoProvider, again);
        watch(userIdProvider, again);
        watch(levelNamesProvider, again);
        watch(vipStatusSummaryProvider, again);
    } catch (...) {
    }
    watch(appInfoProvider, again);
    watch(bulletinUnreadCountProvider, again);
}

void SideDrawerModel::recompute()
{
    ProviderContainer* c = container();
    if (!c)
        return;
    const Translations& t = c->read(translationsProvider)->translations();
    const AppState& app = c->read(appNotifierProvider)->state();
    // All four account holders must exist before any of them is read. If one is missing the whole
    // account counts as unknown, so the drawer never mixes a known name with a missing membership.
    const bool known = c->exists(currentUserInfoProvider) && c->exists(userIdProvider) &&
                       c->exists(levelNamesProvider) && c->exists(vipStatusSummaryProvider);
    const std::optional<UserInfo> account =
        known ? c->read(currentUserInfoProvider)->state() : std::optional<UserInfo>();
    const std::optional<QString> storedId = known ? c->read(userIdProvider)->value() : std::optional<QString>();

    const AccountDisplay display =
        AccountDisplay::of(account ? std::optional<AccountFacts>(accountFactsOf(*account)) : std::nullopt, storedId);

    QString version = app.currentVersion;
    // The app state's version comes first; the package info fills in only when that is empty and
    // has itself loaded. Otherwise the version stays empty.
    if (version.isEmpty()) {
        const auto& info = c->read(appInfoProvider)->state();
        if (info.hasValue())
            version = info.value().version;
    }
    std::optional<UpdateAnswer> answer;
    // No answer is kept apart from an answer without an update, because the version line words
    // them differently. A missing latest version becomes an empty string.
    if (app.versionUpdate)
        answer = UpdateAnswer{app.versionUpdate->needUpdate, app.versionUpdate->latestVersion.value_or(QString())};
    const auto& unread = c->read(bulletinUnreadCountProvider)->state();
    // While the count is loading or has failed it reads as 0, so no dot is shown.
    const qint64 unreadCount = unread.kind() == AsyncValue<qint64>::Kind::Data ? unread.value() : 0;

    QVariantList entries;
    // The static table gives order, icons and label keys; texts, badge, dot and version line are
    // worked out again here, which is how a language change reaches the menu. The membership badge
    // is left empty for a premium user.
    for (const DrawerEntry& e : drawerEntries()) {
        entries << QVariantMap{
            {QStringLiteral("id"), e.id},
            {QStringLiteral("icon"), e.icon},
            {QStringLiteral("label"), t[e.labelKey].text()},
            {QStringLiteral("badge"), e.extra == DrawerEntry::Extra::vipBadge && !app.isPremium
                                          ? t.drawer().vipBadge()
                                          : QString()},
            {QStringLiteral("dot"), e.extra == DrawerEntry::Extra::unreadDot && unreadCount > 0},
            {QStringLiteral("subtitle"), e.extra == DrawerEntry::Extra::versionCheck
                                             ? drawerVersionShown(drawerVersionSubtitle(t, version, answer))
                                             : QString()},
            {QStringLiteral("check"), e.extra == DrawerEntry::Extra::versionCheck},
            {QStringLiteral("divider"), e.dividerBefore},
        };
    }

    QVariantMap main;
    QVariantList others;
    // An unknown account passes an empty summary and gets no card. The main map then stays empty,
    // which is what makes member() false.
    if (const auto card = drawerVipCard(known ? c->read(vipStatusSummaryProvider)->value() : VipStatusSummary{},
                                        known ? c->read(levelNamesProvider)->value() : QMap<int, QString>(), t)) {
        main = rowMap(card->main);
        for (const DrawerVipRow& row : card->others)
            others << rowMap(row);
    }

    bool any = false;
    // The |= runs each assign whatever the earlier ones returned; a short-circuiting || would stop
    // at the first true and leave later fields old.
    any |= assign(m_accountName, drawerAccountName(display, t), &SideDrawerModel::changed);
    any |= assign(m_accountId, display.fallbackId, &SideDrawerModel::changed);
    any |= assign(m_entries, entries, &SideDrawerModel::changed);
    any |= assign(m_vipMain, main, &SideDrawerModel::changed);
    any |= assign(m_vipOthers, others, &SideDrawerModel::changed);
    Q_UNUSED(any);
}

// Looks the id up in the same table that built the menu; an unknown id does nothing. An empty
// location marks the invite entry, which opens the activity instead of a route. Home replaces the
// page stack, and the others are pushed on top so that back returns here.
void SideDrawerModel::activate(const QString& id)
{
    ProviderContainer* c = container();
    if (!c)
        return;
    for (const DrawerEntry& e : drawerEntries()) {
        if (e.id != id)
            continue;
        AppRouter* router = c->read(appRouterProvider);
        if (e.location.isEmpty())
            openInviteActivity(*c);
        else if (e.replacesStack)
            router->go(e.location);
        else
            router->push(e.location);
        return;
    }
}

void SideDrawerModel::openProfile()
{
    if (auto* router = read(appRouterProvider))
        router->push(RoutePaths::profile);
}

void SideDrawerModel::openMembership()
{
    if (auto* router = read(appRouterProvider))
        router->push(RoutePaths::vip);
}

void SideDrawerModel::copyId()
{
    if (m_accountId.isEmpty())
        return;
    if (QGuiApplication::clipboard())
        QGuiApplication::clipboard()->setText(m_accountId);
    m_copied = true;
    emit changed();
    // The timer dies with the drawer: a closed drawer changes nothing later.
    m_copiedTimer.start(kCopiedMs, [this] {
        m_copied = false;
        emit changed();
    });
}

void SideDrawerModel::checkForUpdate()
{
    // runCheck sets the flag before it first waits, so a second press already finds it set.
    if (m_checking || !container())
        return;
    runCheck();
}

QCoro::Task<void> SideDrawerModel::runCheck()
{
    // The drawer or the container may be destroyed during the wait. These guarded pointers live in
    // the coroutine and turn null then, while a plain this would dangle.
    QPointer<SideDrawerModel> self(this);
    QPointer<ProviderContainer> c = container();
    m_checking = true;
    ++m_checks;
    emit changed();
    const UpdateCheckResult result = co_await c->read(appNotifierProvider)->checkForUpdate();
    // Must come before any member is touched: after the wait this may no longer exist.
    if (!self || !c)
        co_return;
    self->m_checking = false;
    emit self->changed();
    const Translations& t = c->read(translationsProvider)->translations();
    // Only a failure or an up-to-date answer raises a toast; other results end quietly here.
    if (result == UpdateCheckResult::failed)
        c->read(toastProvider)->error(t.settings().updateCheckFailed());
    else if (result == UpdateCheckResult::latest)
        c->read(toastProvider)->success(t.settings().upToDate());
}

}  // namespace qel

#include "moc_side_drawer_model.cpp"
