#include "core/web_page/web_page_view.h"

#include "core/links/link_schemes.h"
#include "core/webview_bridge/web_view_controller.h"

#include <QVariant>

namespace qel {

WebLoadReport classifyLoad(const WebLoadInfo& info)
{
    switch (info.status) {
    case WebLoadInfo::startedStatus:
        return WebLoadReport::started;
    case WebLoadInfo::succeededStatus:
        return WebLoadReport::finished;
    case WebLoadInfo::stoppedStatus:
        return WebLoadReport::none;
    case WebLoadInfo::failedStatus:
        break;
    default:
        return WebLoadReport::none;
    }
    // An HTTP error status still brought the server's document.
    if (info.errorDomain == WebLoadInfo::httpStatusCodeDomain)
        return WebLoadReport::finished;
    // -3: aborted, as when a new navigation replaces the load.
    if (info.errorCode == -3)
        return WebLoadReport::none;
    return WebLoadReport::failed;
}

QuickWebPageView::QuickWebPageView(QObject* webEngineView, QObject* parent) : WebPageView(parent), m_view(webEngineView)
{
    if (!m_view)
        return;
    connect(m_view, SIGNAL(loadReported(int,QUrl,int,int,QString)), this,
            SLOT(onLoadReported(int,QUrl,int,int,QString)));
    connect(m_view, SIGNAL(loadProgressChanged()), this, SIGNAL(progressed()));
    connect(m_view, SIGNAL(urlChanged()), this, SIGNAL(urlChanged()));
    // The client saves nothing a page hands it.
    connectEngineSignal(m_view->property("profile").value<QObject*>(), "downloadRequested", 1, this,
                        "onDownloadRequested(QObject*)");
}

void QuickWebPageView::load(const QUrl& url)
{
    if (m_view)
        m_view->setProperty("url", QVariant(url));
}

void QuickWebPageView::loadHtml(const QString& html)
{
    if (m_view)
        QMetaObject::invokeMethod(m_view, "loadHtml", Q_ARG(QString, html), Q_ARG(QUrl, QUrl()));
}

void QuickWebPageView::reload()
{
    if (m_view)
        QMetaObject::invokeMethod(m_view, "reload");
}

void QuickWebPageView::setScriptsEnabled(bool enabled)
{
    if (QObject* settings = m_view ? m_view->property("settings").value<QObject*>() : nullptr)
        settings->setProperty("javascriptEnabled", enabled);
}

void QuickWebPageView::onDownloadRequested(QObject* download)
{
    // Every view of the profile hears every download; each refuses its own.
    if (!download || !m_view || download->property("view").value<QObject*>() != m_view)
        return;
    const QUrl url = download->property("url").toUrl();
    QMetaObject::invokeMethod(download, "cancel");
    emit downloadRefused(url);
}

void QuickWebPageView::onLoadReported(int status, const QUrl& url, int errorDomain, int errorCode,
                                      const QString& errorString)
{
    // The engine reports the start (and the stop) of a navigation to a scheme
    // it does not show before the view refuses it; the document shown stays.
    if (!isWebScheme(url) && url.scheme() != u"data")
        return;
    switch (classifyLoad({status, errorDomain, errorCode})) {
    case WebLoadReport::started:
        emit pageStarted(url);
        break;
    case WebLoadReport::finished:
        emit pageFinished();
        break;
    case WebLoadReport::failed:
        emit pageFailed(errorString);
        break;
    case WebLoadReport::none:
        break;
    }
}

}  // namespace qel

#include "moc_web_page_view.cpp"
