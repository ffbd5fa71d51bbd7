#include "feature/home/notice_document.h"

namespace qel {

QString wrapHtml(const QString& html, bool dark)
{
    if (html.contains(QStringLiteral("<html")))
        return html;
    const QString text = dark ? QStringLiteral("#E5E7EB") : QStringLiteral("#1F2937");
    const QString page = dark ? QStringLiteral("#0B1020") : QStringLiteral("#FFFFFF");
    const QString link = dark ? QStringLiteral("#818CF8") : QStringLiteral("#4338CA");
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<style>"
                          "body{margin:16px;font:15px/1.6 -apple-system,system-ui,sans-serif;color:%1;"
                          "background:%2;word-wrap:break-word;overflow-wrap:anywhere;}"
                          "img{max-width:100%;height:auto;}"
                          "a{color:%3;}"
                          "</style></head><body>%4</body></html>")
        .arg(text, page, link, html);
}

void NoticeDocument::setHtml(const QString& html)
{
    if (html == m_html)
        return;
    m_html = html;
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
    if (!m_document && !m_html.isEmpty())
        m_document = wrapHtml(m_html, m_dark);
    return m_document.value_or(QString());
}

bool NoticeDocument::admit(const QUrl& url, bool mainFrame)
{
    if (m_loaded || !mainFrame || url.scheme() != QLatin1String("data"))
        return false;
    m_loaded = true;
    return true;
}

}  // namespace qel
