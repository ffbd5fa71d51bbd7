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

QVariantMap rowMap(const DrawerVipRow& row)
{
    return {{QStringLiteral("level"), row.level},   {QStringLiteral("tier"), row.tier},
            {QStringLiteral("name"), row.name},     {QStringLiteral("days"), row.days},
            {QStringLiteral("daysUnit"), row.daysUnit}, {QStringLiteral("expiry"), row.expiry},
            {QStringLiteral("left"), row.left}};
}

}  // namespace

void SideDrawerModel::bind(ProviderContainer&)
{
    auto again = [this](auto*) { recompute(); };
    watch(appNotifierProvider, again);
    watch(translationsProvider, again);
    watch(currentUserInfoProvider, again);
    watch(userIdProvider, again);
    watch(levelNamesProvider, again);
    watch(appInfoProvider, again);
    watch(bulletinUnreadCountProvider, again);
    watch(vipStatusSummaryProvider, again);
}

void SideDrawerModel::recompute()
{
    ProviderContainer* c = container();
    if (!c)
        return;
    const Translations& t = c->read(translationsProvider)->translations();
    const AppState& app = c->read(appNotifierProvider)->state();
    const auto& account = c->read(currentUserInfoProvider)->state();
    const auto& storedId = c->read(userIdProvider)->value();

    const AccountDisplay display =
        AccountDisplay::of(account ? std::optional<AccountFacts>(accountFactsOf(*account)) : std::nullopt, storedId);

    QString version = app.currentVersion;
    if (version.isEmpty()) {
        const auto& info = c->read(appInfoProvider)->state();
        if (info.hasValue())
            version = info.value().version;
    }
    std::optional<UpdateAnswer> answer;
    if (app.versionUpdate)
        answer = UpdateAnswer{app.versionUpdate->needUpdate, app.versionUpdate->latestVersion.value_or(QString())};
    const auto& unread = c->read(bulletinUnreadCountProvider)->state();
    const qint64 unreadCount = unread.kind() == AsyncValue<qint64>::Kind::Data ? unread.value() : 0;

    QVariantList entries;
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
                                             ? drawerVersionSubtitle(t, version, answer)
                                             : QString()},
            {QStringLiteral("check"), e.extra == DrawerEntry::Extra::versionCheck},
            {QStringLiteral("divider"), e.dividerBefore},
        };
    }

    QVariantMap main;
    QVariantList others;
    if (const auto card = drawerVipCard(c->read(vipStatusSummaryProvider)->value(),
                                        c->read(levelNamesProvider)->value(), t)) {
        main = rowMap(card->main);
        for (const DrawerVipRow& row : card->others)
            others << rowMap(row);
    }

    bool any = false;
    any |= assign(m_accountName, drawerAccountName(display, t), &SideDrawerModel::changed);
    any |= assign(m_accountId, display.fallbackId, &SideDrawerModel::changed);
    any |= assign(m_entries, entries, &SideDrawerModel::changed);
    any |= assign(m_vipMain, main, &SideDrawerModel::changed);
    any |= assign(m_vipOthers, others, &SideDrawerModel::changed);
    Q_UNUSED(any);
}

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
            router->push(inviteActivityLocation());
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
    if (m_checking || !container())
        return;
    runCheck();
}

QCoro::Task<void> SideDrawerModel::runCheck()
{
    QPointer<SideDrawerModel> self(this);
    QPointer<ProviderContainer> c = container();
    m_checking = true;
    ++m_checks;
    emit changed();
    const UpdateCheckResult result = co_await c->read(appNotifierProvider)->checkForUpdate();
    if (!self || !c)
        co_return;
    self->m_checking = false;
    emit self->changed();
    const Translations& t = c->read(translationsProvider)->translations();
    if (result == UpdateCheckResult::failed)
        c->read(toastProvider)->error(t.settings().updateCheckFailed());
    else if (result == UpdateCheckResult::latest)
        c->read(toastProvider)->success(t.settings().upToDate());
}

}  // namespace qel
