/*
 * Drives the home page's prompts, notices and refused-line dialogs. Changes in the application
 * state, preferences or login are gathered into one set of inputs, m_rules answers what is due,
 * and that starts on a later turn of the event loop. A dialog is requested by a signal carrying a
 * token from one shared counter, and the page answers with the same token: a notice answer resumes
 * the coroutine waiting for it, a line answer looks up the plan stored under it. Timers and
 * coroutines hold weak pointers and test them again after each wait, since the page may have gone.
 */
#include "feature/home/home_view_model.h"

#include "core/account/login_state.h"
#include "core/api/qel_api_exception.h"
#include "core/connect/line_permission.h"
#include "core/links/app_links.h"
#include "core/links/link_host.h"
#include "core/links/link_providers.h"
#include "core/localization/locale_preferences.h"
#include "core/node/country_notifier.h"
#include "core/notices/home_notice_seen.h"
#include "core/notices/notice_providers.h"
#include "core/router/app_router.h"
#include "core/router/route_table.h"
#include "core/ui/page_link_context.h"
#include "core/ui/toast.h"
#include "feature/app/app_notifier.h"
#include "feature/home/home_links.h"
#include "foundation/logger/logger.h"
#include "foundation/preferences/preferences_provider.h"
#include "foundation/providers/holder_await.h"
#include "gen/translations.h"

#include <QCoro/QCoroSignal>
#include <QTimer>

namespace qel {

namespace {

const Logger& log() { return Logger::named(QStringLiteral("HomeViewModel")); }

bool chineseShown(AppLocale locale) { return locale == AppLocale::zh || locale == AppLocale::zhTw; }

// Links of the home screen: shown while the page lives. Web pages open in
// the in-app web page; its toasts are the floating message.
class HomeLinkContext final : public LinkContext {
public:
    HomeLinkContext(ProviderContainer& container, QObject* page) : LinkContext(page), m_container(&container) {}
    // The weak pointer clears itself when the container is destroyed, and from then on the context
    // counts as not shown.
    bool isShown() const override { return m_container != nullptr; }
    QCoro::Task<void> pushWebPage(WebPageRequest page) override
    {
        co_await openWebPage(m_container, std::move(page));
    }
    void showToast(const QString& message) override
    {
        if (m_container)
            m_container->read(toastProvider)->floating(message);
    }

private:
    QPointer<ProviderContainer> m_container;
};

// The arguments are copies because callers may drop the task and return while the link is still
// opening.
QCoro::Task<void> openQuietly(QPointer<LinkContext> context, QPointer<ProviderContainer> container, QString url,
                              QString title)
{
    // Stays false when opening throws, so a failure and a plain refusal end in the same message
    // below.
    bool opened = false;
    try {
        opened = co_await app_links::openUrl(context, container, url, title);
    } catch (...) {
        log().warning(QStringLiteral("a notice link could not be opened: ") + currentErrorInfo().error);
    }
    if (!opened && context && context->isShown() && container)
        context->showToast(apiText(QStringLiteral("services.links.unavailable")));
}

}  // namespace

HomeViewModel::HomeViewModel(QObject* parent) : ViewModel(parent) {}

HomeViewModel::~HomeViewModel() = default;

QString HomeViewModel::noticeTitle() const
{
    if (!m_banner)
        return QString();
    // A title of nothing but spaces counts as missing and gives way to the general one.
    if (!m_banner->title.trimmed().isEmpty())
        return m_banner->title;
    ProviderContainer* c = container();
    return c ? c->read(translationsProvider)->translations().services().notice().title() : QString();
}

void HomeViewModel::bind(ProviderContainer& container)
{
    m_links = new HomeLinkContext(container, this);
    auto review = [this](auto*) { reviewPrompts(); };
    watch(appNotifierProvider, review);
    watch(sharedPreferencesProvider, review);
    // The login flag reads the stored credentials: until the preferences
    // have loaded it cannot be built and counts as signed out.
    try {
        watch(loginStateProvider, review);
    } catch (...) {
        log().warning(QStringLiteral("login flag not followed: ") + currentErrorInfo().error);
    }
    // The reset in onRefusedLine() changes this same holder; the empty value is passed over here,
    // so it raises no second dialog.
    watch(linePermissionPromptProvider, [this](ValueHolder<std::optional<int>>* prompt) {
        if (const auto code = prompt->value())
            onRefusedLine(*code);
    });
    watch(homeNoticeProvider, [this](HomeNoticeHolder* holder) {
        std::optional<HomeNotice> notice;
        // While the notice is loading or has failed there is no value to read; both count as no
        // notice and take the banner away.
        if (holder->state().kind() == AsyncValue<std::optional<HomeNotice>>::Kind::Data)
            notice = holder->state().value();
        // Compared by value, so a holder that reports the same notice again does not disturb the
        // page.
        if (notice == m_banner)
            return;
        m_banner = notice;
        emit noticeChanged();
    });
    // The server lines, once per page, right after the page is built.
    QPointer<HomeViewModel> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->container())
            return;
        QPointer<CountryNotifier> lines(self->container()->read(countryNotifierProvider));
        // The pointer is a parameter and not a capture: the closure is gone once the timer handler
        // returns, while a parameter is kept in the coroutine's frame.
        auto load = [](QPointer<CountryNotifier> notifier) -> QCoro::Task<void> {
            if (notifier)
                co_await notifier->loadServers();
        };
        load(lines);
    });
}

void HomeViewModel::reviewPrompts()
{
    ProviderContainer* c = container();
    if (!c)
        return;
    const AppState& app = c->read(appNotifierProvider)->state();
    HomePromptInputs in;
    // Read only if the flag already exists, so that this pass does not try to build it; until then
    // the user counts as signed out.
    in.loggedIn = c->exists(loginStateProvider) && c->read(loginStateProvider)->value();
    if (const PreferencesStorePtr store = loadedSharedPreferences(*c)) {
        in.preferencesLoaded = true;
        try {
            in.storedAccepted = store->getBool(AppNotifier::firstUseKey);
        } catch (...) {
            // Another kind of value: not accepted.
        }
    }
    in.firstUseAccepted = app.firstUseAccepted;
    in.firstUseOpen = app.firstUseOpen;
    in.updateChecked = app.updateChecked;
    in.updateDialogOpen = app.updateDialogOpen;
    // next() has to run on every review, even when nothing comes of it, because it remembers the
    // inputs for the next comparison.
    for (HomePrompt prompt : m_rules.next(in))
        raise(prompt);
}

void HomeViewModel::raise(HomePrompt prompt)
{
    // Everything runs after the current change has settled; a page gone by
    // then does nothing.
    QPointer<HomeViewModel> self(this);
    QTimer::singleShot(0, this, [self, prompt] {
        if (!self || !self->container())
            return;
        AppNotifier* app = self->container()->read(appNotifierProvider);
        switch (prompt) {
        case HomePrompt::requestFirstUse:
            app->openFirstUse();
            break;
        case HomePrompt::homePrompts:
            self->runHomePrompts();
            break;
        }
    });
}

QCoro::Task<void> HomeViewModel::runHomePrompts()
{
    QPointer<HomeViewModel> self(this);
    // Returns normally also when there is no notice or loading it failed, so the offer follows in
    // those cases too. Only a page that has gone stops it.
    co_await showHomeNotice();
    if (self)
        emit self->freeMemberOfferDue();
}

QCoro::Task<void> HomeViewModel::showHomeNotice()
{
    QPointer<HomeViewModel> self(this);
    QPointer<ProviderContainer> c = container();
    if (!c)
        co_return;
    // Held while it is awaited: the holder goes when nobody watches it.
    Subscription hold = c->listen(pendingHomeNoticeProvider, [](HomeNoticeHolder*) {});
    std::optional<HomeNotice> notice;
    try {
        notice = co_await awaitHolderValue<std::optional<HomeNotice>>(
            QPointer<HomeNoticeHolder>(c->read(pendingHomeNoticeProvider)));
    } catch (...) {
        co_return;
    }
    // The page and the container may both have gone during the wait, so they are tested again
    // before use.
    if (!notice || !self || !c)
        co_return;
    // Marked before it shows: it comes by itself at most once.
    co_await HomeNoticeSeen::mark(loadedSharedPreferences(*c), notice->id);
    if (!self)
        co_return;
    co_await self->showNoticeDetail(*notice);
}

// The notice is taken by value: the banner it may come from can be replaced while the dialog is
// open.
QCoro::Task<void> HomeViewModel::showNoticeDetail(HomeNotice notice)
{
    QPointer<HomeViewModel> self(this);
    QPointer<ProviderContainer> c = container();
    if (!c)
        co_return;
    const int token = m_nextToken++;
    const QString title =
        notice.title.isEmpty() ? c->read(translationsProvider)->translations().services().notice().title() : notice.title;
    // Sent before the wait below begins, so the page must answer after its handler has returned;
    // an answer given inside the handler would find nobody waiting.
    emit noticeRequested({{QStringLiteral("token"), token},
                          {QStringLiteral("title"), title},
                          {QStringLiteral("html"), notice.contentHtml},
                          {QStringLiteral("link"), notice.h5Url.value_or(QString())}});
    bool accepted = false;
    // All open notices share one answer signal. A coroutine waiting for token 3 is also woken by
    // the answer to token 4, and then goes back to waiting.
    for (;;) {
        const auto [answered, yes] = co_await qCoro(this, &HomeViewModel::noticeAnswered);
        if (!self)
            co_return;
        if (answered == token) {
            accepted = yes;
            break;
        }
    }
    // The link is followed only on acceptance and only if the notice has one; otherwise the answer
    // just ends the wait.
    if (accepted && notice.h5Url && self && c)
        co_await openQuietly(self->m_links, c, *notice.h5Url, notice.title);
}

void HomeViewModel::answerNotice(int token, bool accepted) { emit noticeAnswered(token, accepted); }

void HomeViewModel::openBannerNotice()
{
    // Shows the same dialog as the notice that comes by itself, but does not mark it as seen.
    if (m_banner)
        showNoticeDetail(*m_banner);
}

void HomeViewModel::openNoticeLink(const QString& url, const QString& title)
{
    if (container())
        openQuietly(m_links, container(), url, title);
}

void HomeViewModel::onRefusedLine(int code)
{
    ProviderContainer* c = container();
    if (!c)
        return;
    // Reset first, so the same code raises the dialog again next time.
    c->read(linePermissionPromptProvider)->set(std::nullopt);
    const ServerSelection::Ptr selection = c->read(serverSelectionNotifierProvider)->value();
    const bool chinese = chineseShown(c->read(localePreferencesProvider)->value());
    const LinePermissionPlan plan =
        linePermissionPlan(code, c->read(countryNotifierProvider)->value(), *selection, chinese);
    const int token = m_nextToken++;
    // Kept until the answer comes, so that it acts on the line refused now even if the selection
    // changes while the dialog is open.
    m_linePlans.insert(token, plan);
    const Translations& t = c->read(translationsProvider)->translations();
    emit linePermissionRequested({{QStringLiteral("token"), token},
                                  {QStringLiteral("code"), plan.code},
                                  {QStringLiteral("invite"), plan.invite},
                                  {QStringLiteral("tier"), plan.tier},
                                  {QStringLiteral("tag"), linePermissionTag(plan, t)},
                                  {QStringLiteral("hasLine"), plan.line.has_value()},
                                  {QStringLiteral("lineCode"), plan.line ? plan.line->isoCode : QString()},
                                  {QStringLiteral("lineName"), plan.line ? plan.line->name : QString()}});
}

void HomeViewModel::answerLinePermission(int token, bool accepted)
{
    // Taking the plan out also on a refusal keeps the map from growing and makes each token good
    // for one answer. An unknown token yields a default-built plan, and a plan with code 0 is not
    // followed.
    const auto plan = m_linePlans.take(token);
    if (!accepted || !container() || plan.code == 0)
        return;
    followLinePermission(plan);
}

// The caller must have checked container(), which is used here without a test.
void HomeViewModel::followLinePermission(const LinePermissionPlan& plan)
{
    // Nothing follows the membership page's close: no need to wait for it.
    if (plan.invite)
        openInviteActivity(*container());
    else
        container()->read(appRouterProvider)->push(vipLocation(plan.targetGroup));
}

void HomeViewModel::scrolled(double offset)
{
    // The bar shows only beyond the limit, not exactly at it. The flag goes into the application
    // state, from where HomeConnectionModel picks it up as barShown.
    if (auto* app = read(appNotifierProvider))
        app->setShowFloatingButton(offset > kFloatingBarOffset);
}

void HomeViewModel::openSettings()
{
    if (auto* router = read(appRouterProvider))
        router->push(RoutePaths::settings);
}

}  // namespace qel

#include "moc_home_view_model.cpp"
