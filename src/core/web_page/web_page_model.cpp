/*
 * Loads an address, or HTML text when the address is empty, into a web view and reports loading
 * and error state to QML. A view made from a QML item waits until the item is set and the
 * component is complete, whichever comes last; setWebView() then connects it and loads what is
 * known. loadSource() sends the document out, and the view's signals come back through
 * setLoading() and setError(), which both raise stateChanged. One timer, started and stopped in
 * setLoading(), turns a load that takes too long into an error.
 */
#include "core/web_page/web_page_model.h"

#include "core/ui/theme.h"
#include "core/web_page/web_navigation.h"
#include "core/web_page/web_page_support.h"

namespace qel {

WebPageModel::WebPageModel(QObject* parent) : ViewModel(parent) {}

WebPageModel::~WebPageModel() = default;

void WebPageModel::setUrl(const QString& url)
{
    if (m_url == url)
        return;
    m_url = url;
    emit sourceChanged();
    if (m_view)
        loadSource();
}

void WebPageModel::setHtml(const QString& html)
{
    if (m_html == html)
        return;
    m_html = html;
    emit sourceChanged();
    // The address wins while there is one.
    if (m_view && m_url.isEmpty())
        loadSource();
}

void WebPageModel::setScriptsEnabled(bool enabled)
{
    if (m_scriptsEnabled == enabled)
        return;
    // A document already shown is not loaded again: the flag reaches the view in the next
    // loadSource(), and retry() does not pass it on.
    m_scriptsEnabled = enabled;
    emit sourceChanged();
}

bool WebPageModel::admitNavigation(const QUrl& url, int navigationType, bool)
{
    // The fourth argument is true while the HTML text is the model's source, that is, with no
    // address set.
    return admitWebNavigation(container(), url, navigationType, m_url.isEmpty() && !m_html.isEmpty(),
                              QStringLiteral("[WebPage] "));
}

void WebPageModel::setWebViewItem(QObject* item)
{
    if (m_webViewItem == item || !item || m_view)
        return;
    m_webViewItem = item;
    // Before anything loads: the view asks this model about every navigation.
    item->setProperty("navigationGuard", QVariant::fromValue<QObject*>(this));
    // The page's console is page text like any other (no bridge here to
    // hand it a token, but it may be of any size and come in a loop).
    connectWebConsole(item, this, "noteConsoleMessage(int,QString,int,QString)");
    emit webViewChanged();
    if (m_complete)
        setWebView(std::make_unique<QuickWebPageView>(item));
}

void WebPageModel::noteConsoleMessage(int level, const QString& message, int line, const QString& source)
{
    if (!m_console)
        m_console = std::make_unique<PageConsole>(container(), QStringLiteral("WebPage.console"));
    m_console->note(level, message, line, source);
}

void WebPageModel::componentComplete()
{
    m_complete = true;
    if (m_webViewItem && !m_view)
        setWebView(std::make_unique<QuickWebPageView>(m_webViewItem));
}

bool WebPageModel::tintsWebView() const { return supportsWebViewBackgroundColor(); }

bool WebPageModel::isDark() const
{
    ProviderContainer* c = container();
    if (!c)
        return false;
    try {
        return c->read(themeProvider)->isDark();
    } catch (...) {
        // Without a readable theme the page gets the light style.
        return false;
    }
}

void WebPageModel::setWebView(std::unique_ptr<WebPageView> view)
{
    if (m_view || !view)
        return;
    m_view = std::move(view);
    connect(m_view.get(), &WebPageView::pageStarted, this, [this](const QUrl& address) {
        m_remembered = address.toString();
        setError(QString());
        setLoading(true);
    });
    connect(m_view.get(), &WebPageView::pageFinished, this, [this] { setLoading(false); });
    connect(m_view.get(), &WebPageView::pageFailed, this, [this](const QString&) {
        setError(QStringLiteral("errors.pageLoadFailed"));
        setLoading(false);
    });
    // The document shown stays.
    connect(m_view.get(), &WebPageView::downloadRefused, this, [this](const QUrl& url) {
        // No finish or failure follows a refused download, so loading and its timer have to end
        // here.
        setLoading(false);
        noteWebRefusal(QStringLiteral("[WebPage] "), QStringLiteral("download"), url);
    });
    // Loading from the first frame on, even while the page still waits for
    // what to show.
    m_loading = false;
    setLoading(true);
    if (!m_url.isEmpty() || !m_html.isEmpty())
        loadSource();
}

void WebPageModel::loadSource()
{
    setError(QString());
    // Dropping the flag first makes setLoading(true) emit stateChanged even when the previous load
    // is still running.
    m_loading = false;
    setLoading(true);
    m_view->setScriptsEnabled(m_scriptsEnabled);
    if (!m_url.isEmpty()) {
        // Replaced by the address of the next pageStarted; HTML leaves the earlier value until
        // then.
        m_remembered = m_url;
        m_view->load(QUrl(m_url));
    } else {
        m_view->loadHtml(wrapHtml(m_html, isDark()));
    }
}

void WebPageModel::retry()
{
    setError(QString());
    setLoading(true);
    // Reloads what the view holds, which after a followed link need not be m_url.
    if (m_view)
        m_view->reload();
}

void WebPageModel::setLoading(bool loading)
{
    if (loading) {
        // Every start of loading has its own 45 s.
        m_loadTimer.start(kLoadLimitMs, [this] {
            setError(QStringLiteral("errors.pageLoadTimeout"));
            setLoading(false);
        });
    } else {
        m_loadTimer.stop();
    }
    // Tested after the timer is handled, so a second start while loading renews the limit without
    // another signal: starts at 0 s and 30 s time out at 75 s.
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit stateChanged();
}

void WebPageModel::setError(const QString& key)
{
    if (m_errorKey == key)
        return;
    m_errorKey = key;
    emit stateChanged();
}

}  // namespace qel

#include "moc_web_page_model.cpp"
