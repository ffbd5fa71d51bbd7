/*
 * Prepares a notice's HTML for its web view and decides on each navigation the view reports. The
 * wrapped document is cached on first read, and one load of it is admitted; after that only
 * clicked links get out, as a signal.
 */
#include "feature/home/notice_document.h"

#include "core/web_page/web_navigation.h"
#include "core/web_page/web_page_support.h"

namespace qel {

namespace {

const QString kTag = QStringLiteral("[HomeNotice] ");

}  // namespace

void NoticeDocument::setHtml(const QString& html)
{
    if (html == m_html)
        return;
    m_html = html;
    // Once the document is cached a new value is stored silently, since a signal would announce a
    // change that `document` does not show.
    if (!m_document)
        emit documentChanged();
}

void NoticeDocument::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    if (!m_document)
        emit documentChanged();
}

QString NoticeDocument::document() const
{
    // Empty HTML is not cached, so an early read does not fix an empty document.
    if (!m_document && !m_html.isEmpty())
        m_document = wrapHtml(m_html, m_dark);
    return m_document.value_or(QString());
}

bool NoticeDocument::admit(const QUrl& url, int navigationType, bool mainFrame)
{
    if (!m_loaded && mainFrame && url.scheme() == QLatin1String("data")) {
        m_loaded = true;
        return true;
    }
    if (const std::optional<QUrl> link = clickedWebLink(url, navigationType, kTag))
        emit linkActivated(*link);
    return false;
}

void NoticeDocument::requestWindow(const QUrl& url, bool userInitiated)
{
    // Passing false for the main frame keeps a window request from using up the single admitted
    // load.
    admit(url, int(userInitiated ? WebNavigationType::linkClicked : WebNavigationType::other), false);
}

}  // namespace qel

#include "moc_notice_document.cpp"
