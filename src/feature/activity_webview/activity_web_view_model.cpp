/*
 * Takes an activity page from its arguments to a loaded document with a bridge session. open()
 * brings the arguments and setWebView() the view, in either order, and initialise() does its work
 * once both are there. The preparation state reaches onState(), which hands a ready address to
 * loadAddress(); from then on the view's signals move the loading and error flags, while two
 * timers bound the load and the wait for the page's ready call. body() reduces state and flags to
 * what the page shows.
 */
#include "feature/activity_webview/activity_web_view_model.h"

#include "core/account/login_state.h"
#include "core/links/link_providers.h"
#include "core/links/link_schemes.h"
#include "core/localization/locale_settings.h"
#include "core/network/desktop_redirect_resolver.h"
#include "core/network/desktop_transport.h"
#include "core/network/http_client_provider.h"
#include "core/router/app_router.h"
#include "core/ui/theme.h"
#include "core/web_page/web_navigation.h"
#include "core/web_page/web_page_support.h"
#include "core/webview_bridge/diagnostic_log.h"
#include "core/webview_bridge/handlers/activity_bridge_handlers.h"
#include "feature/activity_webview/activity_launcher.h"
#include "feature/activity_webview/activity_web_view_notifier.h"
#include "foundation/logger/logger.h"
#include "gen/translations.h"

#include <QCoro/QCoroSignal>

namespace qel {

namespace {

const Logger& appLog() { return Logger::app(); }

const QString kTag = QStringLiteral("[ActivityWebView] ");
const QString kDiagnosticSource = QStringLiteral("ActivityWebView");

// The port as the origin check sees it: an https address without a port and one with port 443 both
// give 443. Other schemes without a port give -1.
int effectivePort(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1);
}

// Scheme and host compare without regard to case. An empty address equals nothing, not even
// another empty one.
bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return !a.isEmpty() && !b.isEmpty() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

// The application's router as the page and its bridge methods move on it.
class RouterNavigator final : public BridgeNavigator {
public:
    explicit RouterNavigator(AppRouter* router) : m_router(router) {}
    void push(const QString& location) override
    {
        if (m_router)
            m_router->push(location);
    }
    void replace(const QString& location) override
    {
        if (m_router)
            m_router->replace(location);
    }
    bool canPop() const override { return m_router && m_router->canPop(); }
    void pop() override
    {
        if (m_router)
            m_router->pop();
    }
    void go(const QString& location) override
    {
        if (m_router)
            m_router->go(location);
    }
    bool opensActivity(const QString& location) const override
    {
        // Compares the resolved route's path rather than the location's text, which may carry a
        // query.
        return m_router && m_router->resolve(location).path == RoutePaths::activity;
    }
    int activityPages() const override
    {
        if (!m_router)
            return 0;
        const auto& stack = m_router->stack();
        return int(std::count_if(stack.begin(), stack.end(),
                                 [](const RouteEntry* e) { return e->path() == RoutePaths::activity; }));
    }

private:
    QPointer<AppRouter> m_router;
};

}  // namespace

ActivityBridgeHost::ActivityBridgeHost(ActivityWebViewModel* page) : m_page(page) {}

// Shown means that the view model still exists, whichever body it displays.
bool ActivityBridgeHost::isShown() const { return !m_page.isNull(); }

bool ActivityBridgeHost::isDarkTheme() const { return m_page && m_page->isDarkTheme(); }

BridgeNavigator* ActivityBridgeHost::navigator() const { return m_page ? m_page->navigator() : nullptr; }

ActivityWebViewModel::ActivityWebViewModel(QObject* parent)
    : ViewModel(parent), m_host(std::make_unique<ActivityBridgeHost>(this))
{
}

ActivityWebViewModel::~ActivityWebViewModel()
{
    // Nothing of this page runs after it: no timer, no state or login
    // callback, no answer to the page.
    m_pageLoadTimer.stop();
    m_readyTimer.stop();
    m_stateWatch.cancel();
    m_loginWatch.cancel();
    ++m_loadGeneration;
    // The session was given raw pointers to the controller and the host, so it ends here, while
    // both members are still alive.
    m_session.reset();
}

// Only stored: componentComplete() reads it once, so a later change opens nothing.
void ActivityWebViewModel::setArgsValue(const QVariant& value)
{
    m_argsValue = value;
    emit argsChanged();
}

void ActivityWebViewModel::setQuery(const QVariantMap& query)
{
    m_query = query;
    emit argsChanged();
}

void ActivityWebViewModel::setWebViewItem(QObject* item)
{
    if (!item || m_webViewItem == item)
        return;
    m_webViewItem = item;
    // Before anything loads: the view asks this page about every navigation.
    item->setProperty("navigationGuard", QVariant::fromValue<QObject*>(this));
    emit webViewChanged();
    setWebView(std::make_unique<QuickWebPageView>(item), std::make_unique<QuickWebViewController>(item));
}

// The state provider is keyed by the arguments, which aren't known until open(), so the watching
// starts there.
void ActivityWebViewModel::bind(ProviderContainer&) {}

void ActivityWebViewModel::componentComplete()
{
    // Convertible alone isn't enough: a default ActivityArgs converts too but names no activity.
    if (m_argsValue.canConvert<ActivityArgs>() && !m_argsValue.value<ActivityArgs>().isNull())
        open(m_argsValue.value<ActivityArgs>(), BridgeTrust::trusted);
    else
        // A location typed, restored or pushed by a page: any page may be
        // behind it, so it gets none of the user's data.
        open(ActivityArgs::fromQuery(m_query), BridgeTrust::untrusted);
}

// Runs once. Without a container it returns before m_opened is set, so a later call can still open
// the page.
void ActivityWebViewModel::open(ActivityArgs args, BridgeTrust trust)
{
    if (m_opened || !container())
        return;
    m_opened = true;
    m_args = std::move(args);
    m_trust = trust;
    if (m_args.title() && m_title != *m_args.title()) {
        m_title = *m_args.title();
        emit titleChanged();
    }
    ProviderContainer& c = *container();
    QPointer<ActivityWebViewModel> self(this);
    m_stateWatch = c.listen(
        activityWebViewProvider(m_args),
        [self](ActivityWebViewNotifier* notifier) {
            if (self)
                self->onState(notifier->state());
        },
        true);
    // Login is optional: without it the page opens all the same and just gets no loginChanged
    // events.
    try {
        m_loginWatch = c.listen(
            loginStateProvider,
            [self](LoginState* state) {
                if (self)
                    self->onLogin(state->value());
            },
            true);
    } catch (...) {
        appLog().error(kTag + QStringLiteral("login state not available"), currentErrorInfo().error);
    }
    initialise();
}

// The first complete view is kept and later ones are dropped. If either half is missing the init
// error is recorded, and a later call may still supply both.
void ActivityWebViewModel::setWebView(std::unique_ptr<WebPageView> view, std::unique_ptr<WebViewController> bridge)
{
    if (m_view)
        return;
    if (!view || !bridge) {
        initFailed(QStringLiteral("no web view"));
        return;
    }
    m_view = std::move(view);
    m_bridgeController = std::move(bridge);
    initialise();
}

// Called from both open() and setWebView(); whichever comes second gets past the check, and
// m_initialised keeps signals and session from being set up twice.
void ActivityWebViewModel::initialise()
{
    if (m_initialised || !m_opened || !m_view)
        return;
    m_initialised = true;
    WebPageView* view = m_view.get();
    // Each new document starts over: an earlier error goes, and ready must be acknowledged again.
    // m_reloadCount is left alone, or the ready watchdog could reload for ever.
    connect(view, &WebPageView::pageStarted, this, [this](const QUrl&) {
        startPageLoadWatchdog();
        m_loading = true;
        m_webError = false;
        m_errorKey.clear();
        m_bridgeReady = false;
        emit bodyChanged();
        appLog().info(kTag + QStringLiteral("page started"));
        injectRuntime();
    });
    // The session is asked at start, progress, address change and finish, so its injection has to
    // bear being repeated within one document.
    connect(view, &WebPageView::progressed, this, &ActivityWebViewModel::injectRuntime);
    connect(view, &WebPageView::urlChanged, this, &ActivityWebViewModel::injectRuntime);
    connect(view, &WebPageView::pageFinished, this, [this] {
        m_pageLoadTimer.stop();
        setLoading(false);
        appLog().info(kTag + QStringLiteral("page finished"));
        injectRuntime();
        // The ready wait starts only with the finished document, so a slow load doesn't use it up.
        startReadyWatchdog();
    });
    connect(view, &WebPageView::pageFailed, this, [this](const QString& description) {
        m_pageLoadTimer.stop();
        showWebError(QStringLiteral("activity.loadFailed"));
        appLog().error(kTag + QStringLiteral("main-frame error: ") + description);
    });
    // The link's navigation ends without a document: the page stays as it
    // was, with nothing left to wait for.
    connect(view, &WebPageView::downloadRefused, this, [this](const QUrl& url) {
        m_pageLoadTimer.stop();
        setLoading(false);
        noteWebRefusal(kTag, QStringLiteral("download"), url);
    });

    ActivityBridgeCallbacks callbacks;
    // The handlers live in the session and may be called late; the guarded pointer lets them find
    // the page gone.
    QPointer<ActivityWebViewModel> self(this);
    callbacks.onReady = [self] {
        if (self)
            self->onReady();
    };
    callbacks.onTitle = [self](const QString& title) {
        if (self)
            self->onTitle(title);
    };
    callbacks.onEmit = [self](const QString& event, const api::Json& data) {
        if (self)
            self->onEmit(event, data);
    };
    callbacks.signInWaitMs = m_timings.signInWaitMs;
    m_session = std::make_unique<BridgeSession>(m_bridgeController.get(), container(), m_host.get(),
                                                buildActivityBridgeHandlers(std::move(callbacks)), m_trust);
    m_session->setRequestFilter([self](const BridgeRequest& request) {
        if (!self || !self->m_bridgeController)
            return false;
        // Asked for each request and not once per load, because a link may have moved the view
        // since.
        if (self->servesDocument(self->m_bridgeController->url()))
            return true;
        // A document of another origin (reached through a link) gets no
        // answer and runs no method.
        DiagnosticLog::write(self->container(), kDiagnosticSource,
                             QStringLiteral("request of another document dropped: ") + request.method);
        return false;
    });
    m_session->attach();
    appLog().info(kTag + QStringLiteral("controller initialized"));
    emit bodyChanged();
    // A state that became ready before the web view existed is loaded now.
    onState(m_state);
}

void ActivityWebViewModel::start()
{
    if (m_started || !m_opened)
        return;
    m_started = true;
    if (ActivityWebViewNotifier* n = notifier())
        n->prepare();
}

void ActivityWebViewModel::webViewFailed(const QString& error)
{
    if (m_view)
        return;
    initFailed(error);
}

void ActivityWebViewModel::initFailed(const QString& error)
{
    m_loading = false;
    m_webError = true;
    m_errorKey = QStringLiteral("activity.initFailed");
    emit bodyChanged();
    appLog().error(kTag + QStringLiteral("controller initialization failed"), error);
}

// Reads with the same m_args that open() listens with. Arguments compare by identity, so a new
// object with equal fields would reach another preparation.
ActivityWebViewNotifier* ActivityWebViewModel::notifier() const
{
    if (!container() || !m_opened)
        return nullptr;
    return container()->read(activityWebViewProvider(m_args));
}

void ActivityWebViewModel::onState(const ActivityState& state)
{
    // initialise() passes m_state itself, so nothing has changed then and no signal goes out, but
    // a ready address that was waiting is still loaded.
    const bool changed = !(m_state == state);
    m_state = state;
    if (changed)
        emit bodyChanged();
    const auto* ready = std::get_if<ActivityReady>(&state);
    if (!ready || m_addressLoaded || !m_view)
        return;
    // Set before the load so that a repeated ready state doesn't load again; retry() clears it.
    m_addressLoaded = true;
    loadAddress(ready->url);
}

void ActivityWebViewModel::onLogin(bool signedIn)
{
    // The first value is only remembered: an event goes out for a change, such as false to true,
    // and only while a session exists.
    const std::optional<bool> last = std::exchange(m_lastSignedIn, signedIn);
    if (!last || *last == signedIn || !m_session)
        return;
    m_session->sendEvent(BridgeEvent{QStringLiteral("loginChanged"), api::Json{{"isLoggedIn", signedIn}}});
}

// The address is taken by value because the coroutine can outlive the state it came from. Each
// call takes a new generation, so one that resumes after a newer load or after the page's end
// stops without touching members.
QCoro::Task<void> ActivityWebViewModel::loadAddress(QString address)
{
    if (!m_view)
        co_return;
    const quint64 generation = ++m_loadGeneration;
    QPointer<ActivityWebViewModel> self(this);
    std::optional<ErrorInfo> failure;
    try {
        QString target = address;
        if (shouldResolveDesktopRedirect(address)) {
            target = co_await resolveDesktopRedirectUrl(address, desktopHttpViaLocalProxy());
            if (!self || self->m_loadGeneration != generation)
                co_return;
        }
        const QUrl url(target, QUrl::StrictMode);
        // The bridge is attached: nothing but a web page may load here.
        if (!url.isValid() || !isActivityAddress(url))
            throw QelError(QStringLiteral("not a web address: ") + addressForLog(target));
        // Set before load(), since the request filter compares documents with this address's
        // origin.
        m_currentAddress = url;
        appLog().info(kTag + QStringLiteral("loading ") + addressForLog(target));
        startPageLoadWatchdog();
        m_view->load(url);
    } catch (...) {
        failure = currentErrorInfo();
    }
    // Checked again because the wait can also end in an exception after the page has gone.
    if (!failure || !self || self->m_loadGeneration != generation)
        co_return;
    loadFailed(failure->error, failure->stackTrace);
}

void ActivityWebViewModel::loadFailed(const QString& error, const QString& stackTrace)
{
    m_pageLoadTimer.stop();
    showWebError(QStringLiteral("activity.redirectFailed"));
    appLog().error(kTag + QStringLiteral("redirect or load failed"), error, stackTrace);
}

// Started by loadAddress() before the view reports anything and again by each page start, so a
// load that never begins runs into the limit too. The callback holds a bare this, which the
// destructor covers by stopping the timer.
void ActivityWebViewModel::startPageLoadWatchdog()
{
    m_pageLoadTimer.start(m_timings.pageLoadMs, [this] { onPageLoadTimeout(); });
}

void ActivityWebViewModel::onPageLoadTimeout()
{
    showWebError(QStringLiteral("activity.loadTimeout"));
    DiagnosticLog::write(container(), kDiagnosticSource,
                         QStringLiteral("activity page load timeout after %1s").arg(m_timings.pageLoadMs / 1000));
}

void ActivityWebViewModel::startReadyWatchdog()
{
    // A page can report ready before it has finished loading; then there is nothing to wait for.
    if (m_bridgeReady)
        return;
    m_readyTimer.start(m_timings.readyMs, [this] { onReadyTimeout(); });
}

void ActivityWebViewModel::onReadyTimeout()
{
    if (m_bridgeReady)
        return;
    const QString seconds = QString::number(m_timings.readyMs / 1000);
    // One reload is allowed: the first timeout raises the count from 0 to 1 and reloads, the
    // second finds 1 and gives up with an error.
    if (m_reloadCount < 1) {
        ++m_reloadCount;
        DiagnosticLog::write(container(), kDiagnosticSource,
                             QStringLiteral("app.ready watchdog: no ack within %1s, reloading").arg(seconds));
        setLoading(true);
        if (m_view)
            m_view->reload();
        return;
    }
    DiagnosticLog::write(container(), kDiagnosticSource,
                         QStringLiteral("app.ready watchdog: still no ack after reload, give up"));
    showWebError(QStringLiteral("activity.initTimeout"));
}

void ActivityWebViewModel::onReady()
{
    m_bridgeReady = true;
    m_readyTimer.stop();
    appLog().info(kTag + QStringLiteral("bridge ready"));
}

void ActivityWebViewModel::onTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged();
}

void ActivityWebViewModel::onEmit(const QString& event, const api::Json& data)
{
    DiagnosticLog::write(container(), kDiagnosticSource,
                         QStringLiteral("h5 emit: ") + event + QStringLiteral(" data=") +
                             QString::fromStdString(data.dump()));
}

void ActivityWebViewModel::injectRuntime()
{
    if (m_session)
        m_session->injectRuntime();
}

// Sets flags only; body() shows the error once the preparation state is ready.
void ActivityWebViewModel::showWebError(const QString& key)
{
    m_loading = false;
    m_webError = true;
    m_errorKey = key;
    emit bodyChanged();
}

void ActivityWebViewModel::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit bodyChanged();
}

// With a view, its document is loaded again and the preparation isn't repeated; the count returns
// to 0, which allows another automatic reload.
void ActivityWebViewModel::resetAndReload()
{
    if (!m_opened)
        return;
    startPageLoadWatchdog();
    m_readyTimer.stop();
    m_webError = false;
    m_errorKey.clear();
    m_loading = true;
    m_bridgeReady = false;
    m_reloadCount = 0;
    emit bodyChanged();
    if (m_view) {
        m_view->reload();
        return;
    }
    // The web view could not be made: try again from the start.
    m_addressLoaded = false;
    emit webViewWanted();
    if (ActivityWebViewNotifier* n = notifier())
        n->prepare();
}

void ActivityWebViewModel::retry()
{
    if (!m_opened)
        return;
    // Without this, onState() would skip the next ready state and its address.
    m_addressLoaded = false;
    m_webError = false;
    m_errorKey.clear();
    m_bridgeReady = false;
    m_reloadCount = 0;
    emit bodyChanged();
    if (ActivityWebViewNotifier* n = notifier())
        n->prepare();
}

void ActivityWebViewModel::back()
{
    if (BridgeNavigator* nav = navigator(); nav && nav->canPop())
        nav->pop();
}

void ActivityWebViewModel::openInBrowser()
{
    // Until an address has been handed to the view, the requested one stands in for it.
    const QString address = m_currentAddress ? m_currentAddress->toString(QUrl::FullyEncoded) : m_args.url();
    openExternally(address);
}

QCoro::Task<void> ActivityWebViewModel::openExternally(QString address)
{
    QPointer<ProviderContainer> c = container();
    if (!c)
        co_return;
    std::shared_ptr<ToastSink> toasts;
    std::shared_ptr<SystemUrlOpener> opener;
    // The toasts are read first, so a failing opener still leaves a way to report it. Both are
    // held as shared pointers and no member is used after the wait, so the page may close
    // meanwhile.
    try {
        toasts = c->read(toastSinkProvider)->value();
        opener = c->read(systemUrlOpenerProvider)->value();
    } catch (...) {
    }
    bool opened = false;
    const QUrl url(address, QUrl::StrictMode);
    // Only web pages leave for the browser; any other scheme could start
    // an arbitrary handler of the system.
    if (opener && url.isValid() && isWebScheme(url) && !url.host().isEmpty() && url.userInfo().isEmpty()) {
        try {
            opened = co_await opener->openExternal(url);
        } catch (...) {
            opened = false;
        }
    }
    // A refused address, a missing opener and a failed opening all end in the same message.
    if (!opened && toasts)
        toasts->error(LocaleSettings::instance().currentTranslations()[u"activity.cannotOpen"].text());
}

bool ActivityWebViewModel::admitNavigation(const QUrl& url, int navigationType, bool)
{
    return admitWebNavigation(container(), url, navigationType, false, kTag);
}

ActivityWebViewModel::Body ActivityWebViewModel::body() const
{
    // Preparation comes first: a web error noted while the state is still loading stays hidden
    // behind Loading until it is ready.
    if (std::holds_alternative<ActivityError>(m_state))
        return Body::Failure;
    if (!std::holds_alternative<ActivityReady>(m_state))
        return Body::Loading;
    return m_webError || !m_view ? Body::WebError : Body::Web;
}

QString ActivityWebViewModel::failureTitleKey() const
{
    const auto* error = std::get_if<ActivityError>(&m_state);
    return error ? activityFailureTitleKey(error->failure) : QString();
}

QString ActivityWebViewModel::failureDetail() const
{
    const auto* error = std::get_if<ActivityError>(&m_state);
    return error ? activityFailureDetail(error->failure) : QString();
}

bool ActivityWebViewModel::tintsWebView() const { return supportsWebViewBackgroundColor(); }

bool ActivityWebViewModel::isDarkTheme() const
{
    if (!container())
        return false;
    try {
        return container()->read(themeProvider)->isDark();
    } catch (...) {
        return false;
    }
}

BridgeNavigator* ActivityWebViewModel::navigator() const
{
    // An m_navigator that is set goes before the router. The router's wrapper is made on first
    // use; a failure isn't remembered, so the next call tries again.
    if (m_navigator)
        return m_navigator;
    if (!m_routerNavigator && container()) {
        try {
            m_routerNavigator = std::make_unique<RouterNavigator>(container()->read(appRouterProvider));
        } catch (...) {
            appLog().warning(kTag + QStringLiteral("no router: ") + currentErrorInfo().error);
            return nullptr;
        }
    }
    return m_routerNavigator.get();
}

// False until an address has been chosen. Only the origin counts, so other paths of the same site
// are served as well.
bool ActivityWebViewModel::servesDocument(const QUrl& documentUrl) const
{
    return m_currentAddress && sameOrigin(documentUrl, *m_currentAddress);
}

}  // namespace qel

#include "moc_activity_web_view_model.cpp"
