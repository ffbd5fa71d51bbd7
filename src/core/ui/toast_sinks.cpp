/*
 * Raises toasts for callers outside the interface, hands addresses to the desktop and gives links
 * their view context. Each toast call looks up the Toast holder through the container at that
 * moment and forwards to it, so no sink keeps a toast pointer of its own. Once the container is
 * gone, those calls do nothing.
 */
#include "core/ui/toast_sinks.h"

#include "core/ui/toast.h"

#include <QDesktopServices>

namespace qel {

void UiToastSink::info(const QString& message, int durationMs)
{
    if (m_container)
        m_container->read(toastProvider)->info(message, durationMs);
}

void UiToastSink::success(const QString& message, int durationMs)
{
    if (m_container)
        m_container->read(toastProvider)->success(message, durationMs);
}

void UiToastSink::warning(const QString& message, int durationMs)
{
    if (m_container)
        m_container->read(toastProvider)->warning(message, durationMs);
}

void UiToastSink::error(const QString& message, int durationMs)
{
    if (m_container)
        m_container->read(toastProvider)->error(message, durationMs);
}

void UiToastSink::loading(const QString& message)
{
    if (m_container)
        m_container->read(toastProvider)->loading(message);
}

void UiToastSink::hide()
{
    if (m_container)
        m_container->read(toastProvider)->hide();
}

quint64 UiToastSink::pageToast(const QString& kind, const QString& message, std::optional<int> durationMs)
{
    // Without a container no toast is raised, and 0 stands for no id.
    if (!m_container)
        return 0;
    // The match is exact, so any other word, "Error" with a capital included, falls back to Info.
    const ToastKind shown = kind == u"success" ? ToastKind::Success
                            : kind == u"error" ? ToastKind::Error
                            : kind == u"warning" ? ToastKind::Warning
                                                 : ToastKind::Info;
    // A missing duration becomes 0, which show() takes as the kind's own time.
    return m_container->read(toastProvider)->show(shown, message, durationMs.value_or(0));
}

void UiToastSink::dismiss(quint64 id)
{
    if (m_container)
        m_container->read(toastProvider)->dismiss(id);
}

QCoro::Task<bool> DesktopUrlOpener::openExternal(QUrl url)
{
    co_return QDesktopServices::openUrl(url);
}

ViewLinkContext::ViewLinkContext(ProviderContainer& container, QQuickItem* view, QObject* parent)
    : LinkContext(parent), m_container(&container), m_view(view)
{
}

// An item that belongs to no window counts as not shown.
bool ViewLinkContext::isShown() const { return m_view && m_view->isVisible() && m_view->window(); }

void ViewLinkContext::showToast(const QString& message)
{
    if (m_container)
        m_container->read(toastProvider)->floating(message);
}

}  // namespace qel
