#pragma once
// The activity page: prepares the activity through its state holder,
// resolves a service redirect address, loads the page in its web view with
// the bridge attached, installs the page runtime at every navigation step,
// and watches two limits: the page must finish loading within 20 s, and
// after that acknowledge the bridge with "app.ready" within 5 s, else it is
// reloaded once and then given up. Sign-ins and sign-outs reach the page as
// "loginChanged". Requests are served only for a document of the activity's
// own scheme, host and port.
//
// QML: ActivityWebViewModel { args: Route.extra; query: Route.query } and,
// once its WebEngineView exists, webView: view; start() after the first
// frame.

#include "core/ui/view_model.h"
#include "core/webview_bridge/bridge_dispatcher.h"
#include "core/webview_bridge/bridge_host.h"
#include "core/webview_bridge/bridge_session.h"
#include "feature/activity_webview/activity_args.h"
#include "feature/activity_webview/activity_state.h"
#include "core/web_page/web_page_view.h"
#include "foundation/utils/clock.h"

#include <QCoro/QCoroTask>
#include <QUrl>
#include <QVariant>

namespace qel {

class ActivityWebViewNotifier;
class ActivityWebViewModel;

struct ActivityPageTimings {
    qint64 pageLoadMs = 20'000;
    qint64 readyMs = 5'000;
    qint64 signInWaitMs = 300'000;
};

// What the bridge methods see of the page.
class ActivityBridgeHost final : public BridgeHost {
    Q_OBJECT
public:
    explicit ActivityBridgeHost(ActivityWebViewModel* page);
    bool isShown() const override;
    bool isDarkTheme() const override;
    BridgeNavigator* navigator() const override;

private:
    QPointer<ActivityWebViewModel> m_page;
};

class ActivityWebViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The route's extra object and query; set before the page completes.
    Q_PROPERTY(QVariant args READ argsValue WRITE setArgsValue NOTIFY argsChanged)
    Q_PROPERTY(QVariantMap query READ query WRITE setQuery NOTIFY argsChanged)
    // The page's WebEngineView, once its loader made it.
    Q_PROPERTY(QObject* webView READ webViewItem WRITE setWebViewItem NOTIFY webViewChanged)

    // The header title: set by the page, else the arguments' ("" for none).
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(Body body READ body NOTIFY bodyChanged)
    // The loading view covers the web view.
    Q_PROPERTY(bool loading READ loading NOTIFY bodyChanged)
    // The failure view: title key and detail.
    Q_PROPERTY(QString failureTitleKey READ failureTitleKey NOTIFY bodyChanged)
    Q_PROPERTY(QString failureDetail READ failureDetail NOTIFY bodyChanged)
    // The web error view's detail: a text key, "" for none.
    Q_PROPERTY(QString errorMessageKey READ errorMessageKey NOTIFY bodyChanged)
    // Whether the web view may take the palette's background colour.
    Q_PROPERTY(bool tintsWebView READ tintsWebView CONSTANT)

public:
    enum class Body { Loading, Failure, Web, WebError };
    Q_ENUM(Body)

    explicit ActivityWebViewModel(QObject* parent = nullptr);
    ~ActivityWebViewModel() override;

    QVariant argsValue() const { return m_argsValue; }
    void setArgsValue(const QVariant& value);
    QVariantMap query() const { return m_query; }
    void setQuery(const QVariantMap& query);
    QObject* webViewItem() const { return m_webViewItem; }
    void setWebViewItem(QObject* item);

    QString title() const { return m_title; }
    Body body() const;
    bool loading() const { return m_loading; }
    QString failureTitleKey() const;
    QString failureDetail() const;
    QString errorMessageKey() const { return m_errorKey; }
    bool tintsWebView() const;

    // The arguments and whether their page gets the user's data: an object
    // the client launched is trusted, arguments rebuilt from a query are not.
    void open(ActivityArgs args, BridgeTrust trust);
    // The page's web view and the bridge's controller over it (its creation
    // failed when null).
    void setWebView(std::unique_ptr<WebPageView> view, std::unique_ptr<WebViewController> bridge);
    void setTimings(ActivityPageTimings timings) { m_timings = timings; }
    // Where back and the bridge's navigation go; the application's router
    // unless set.
    void setNavigator(BridgeNavigator* navigator) { m_navigator = navigator; }

    // After the first frame: prepares the activity.
    Q_INVOKABLE void start();
    // The web view could not be made.
    Q_INVOKABLE void webViewFailed(const QString& error);
    Q_INVOKABLE void back();
    // Header refresh and the web error view's retry.
    Q_INVOKABLE void resetAndReload();
    // The failure view's retry.
    Q_INVOKABLE void retry();
    // Opens the current address (or the arguments' own) outside the client.
    Q_INVOKABLE void openInBrowser();
    // The web view's question for each navigation (see web_navigation.h);
    // the view refuses what this does not admit.
    Q_INVOKABLE bool admitNavigation(const QUrl& url, int navigationType, bool mainFrame);

    // What tests look at.
    const ActivityArgs& args() const { return m_args; }
    BridgeTrust trust() const { return m_trust; }
    const ActivityState& state() const { return m_state; }
    bool webError() const { return m_webError; }
    bool bridgeReady() const { return m_bridgeReady; }
    int reloadCount() const { return m_reloadCount; }
    std::optional<QUrl> currentAddress() const { return m_currentAddress; }
    BridgeSession* session() const { return m_session.get(); }
    WebPageView* webView() const { return m_view.get(); }
    BridgeNavigator* navigator() const;
    bool isDarkTheme() const;
    // Whether a document at `documentUrl` may use the bridge now.
    bool servesDocument(const QUrl& documentUrl) const;

signals:
    void argsChanged();
    void webViewChanged();
    void titleChanged();
    void bodyChanged();
    // The web view must be made again (its first creation failed).
    void webViewWanted();

protected:
    void bind(ProviderContainer& container) override;
    void componentComplete() override;

private:
    void initialise();
    void onState(const ActivityState& state);
    void onLogin(bool signedIn);
    QCoro::Task<void> loadAddress(QString address);
    void loadFailed(const QString& error, const QString& stackTrace);
    void initFailed(const QString& error);
    void startPageLoadWatchdog();
    void startReadyWatchdog();
    void onPageLoadTimeout();
    void onReadyTimeout();
    void onReady();
    void onTitle(const QString& title);
    void onEmit(const QString& event, const api::Json& data);
    void injectRuntime();
    void showWebError(const QString& key);
    void setLoading(bool loading);
    QCoro::Task<void> openExternally(QString address);
    ActivityWebViewNotifier* notifier() const;

    QVariant m_argsValue;
    QVariantMap m_query;
    QPointer<QObject> m_webViewItem;
    ActivityArgs m_args;
    BridgeTrust m_trust = BridgeTrust::untrusted;
    ActivityPageTimings m_timings;
    BridgeNavigator* m_navigator = nullptr;
    mutable std::unique_ptr<BridgeNavigator> m_routerNavigator;

    std::unique_ptr<ActivityBridgeHost> m_host;
    std::unique_ptr<WebPageView> m_view;
    std::unique_ptr<WebViewController> m_bridgeController;
    std::unique_ptr<BridgeSession> m_session;
    Subscription m_stateWatch;
    Subscription m_loginWatch;
    std::optional<bool> m_lastSignedIn;

    ActivityState m_state = ActivityInitial{};
    bool m_opened = false;
    bool m_initialised = false;
    bool m_started = false;
    bool m_addressLoaded = false;
    bool m_loading = true;
    bool m_webError = false;
    QString m_title;
    QString m_errorKey;
    std::optional<QUrl> m_currentAddress;
    bool m_bridgeReady = false;
    int m_reloadCount = 0;
    // Each load of an address; a redirect resolved for an earlier one is
    // dropped.
    quint64 m_loadGeneration = 0;
    Timer m_pageLoadTimer;
    Timer m_readyTimer;
};

}  // namespace qel
