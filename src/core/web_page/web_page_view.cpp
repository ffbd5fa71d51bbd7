#include "core/web_page/web_page_view.h"

#include <QVariant>
#include <QWebEngineLoadingInfo>

namespace qel {

WebLoadReport classifyLoad(const QWebEngineLoadingInfo& info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        return WebLoadReport::started;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        return WebLoadReport::finished;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        return WebLoadReport::none;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        break;
    }
    // An HTTP error status still brought the server's document.
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        return WebLoadReport::finished;
    // -3: aborted, as when a new navigation replaces the load.
    if (info.errorCode() == -3)
        return WebLoadReport::none;
    return WebLoadReport::failed;
}

QuickWebPageView::QuickWebPageView(QObject* webEngineView, QObject* parent) : WebPageView(parent), m_view(webEngineView)
{
    if (!m_view)
        return;
    connect(m_view, SIGNAL(loadingChanged(QWebEngineLoadingInfo)), this,
            SLOT(onLoadingChanged(QWebEngineLoadingInfo)));
    connect(m_view, SIGNAL(loadProgressChanged()), this, SIGNAL(progressed()));
    connect(m_view, SIGNAL(urlChanged()), this, SIGNAL(urlChanged()));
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

void QuickWebPageView::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    switch (classifyLoad(info)) {
    case WebLoadReport::started:
        emit pageStarted(info.url());
        break;
    case WebLoadReport::finished:
        emit pageFinished();
        break;
    case WebLoadReport::failed:
        emit pageFailed(info.errorString());
        break;
    case WebLoadReport::none:
        break;
    }
}

}  // namespace qel
