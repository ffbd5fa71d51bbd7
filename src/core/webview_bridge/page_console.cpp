#include "core/webview_bridge/page_console.h"

#include "core/webview_bridge/diagnostic_log.h"
#include "core/webview_bridge/web_view_controller.h"
#include "foundation/utils/clock.h"

#include <QUrl>

namespace qel {

PageConsole::PageConsole(QPointer<ProviderContainer> ref, QString source)
    : m_ref(std::move(ref)), m_source(std::move(source))
{
}

PageConsole::~PageConsole()
{
    if (m_dropped > 0)
        noteDropped();
}

void PageConsole::note(int level, const QString& message, int line, const QString& sourceUrl)
{
    const qint64 now = Clock::instance().elapsedMs();
    if (!m_counting || now - m_secondStartMs >= 1000) {
        m_counting = true;
        m_secondStartMs = now;
        m_inSecond = 0;
    }
    if (m_inSecond >= kNotesPerSecond) {
        ++m_dropped;
        return;
    }
    ++m_inSecond;
    if (m_dropped > 0)
        noteDropped();
    static const char* const levels[] = {"info", "warning", "error"};
    // The script's address may carry signed query values.
    const QString where = QUrl(sourceUrl.left(2 * DiagnosticLog::kPageTextLimit))
                              .adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                              .toString();
    // A note shows only its head and a page's message can be 100 MB: the rest
    // is never copied. Twice the head, so that a secret across the note's cut
    // is still masked whole.
    const QString head = message.left(2 * DiagnosticLog::kPageTextLimit);
    DiagnosticLog::write(m_ref, m_source,
                         QStringLiteral("console ") + QLatin1String(levels[std::clamp(level, 0, 2)]) +
                             QStringLiteral(": ") + head + QStringLiteral(" (") + where + u':' +
                             QString::number(line) + u')');
}

void PageConsole::noteDropped()
{
    DiagnosticLog::write(m_ref, m_source,
                         QStringLiteral("console: %1 more messages not noted (more than %2 a second)")
                             .arg(std::exchange(m_dropped, 0))
                             .arg(kNotesPerSecond));
}

bool connectWebConsole(QObject* webEngineView, QObject* receiver, const char* slot)
{
    return connectEngineSignal(webEngineView, "javaScriptConsoleMessage", 4, receiver, slot);
}

}  // namespace qel
