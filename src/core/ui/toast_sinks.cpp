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

QCoro::Task<bool> DesktopUrlOpener::openExternal(QUrl url)
{
    co_return QDesktopServices::openUrl(url);
}

ViewLinkContext::ViewLinkContext(ProviderContainer& container, QQuickItem* view, QObject* parent)
    : LinkContext(parent), m_container(&container), m_view(view)
{
}

bool ViewLinkContext::isShown() const { return m_view && m_view->isVisible() && m_view->window(); }

void ViewLinkContext::showToast(const QString& message)
{
    if (m_container)
        m_container->read(toastProvider)->floating(message);
}

}  // namespace qel
