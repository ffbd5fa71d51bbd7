#include "core/ui/toast_sinks.h"

#include "core/ui/toast.h"

namespace qel {

void UiToastSink::error(const QString& message, int durationMs)
{
    if (m_container)
        m_container->read(toastProvider)->error(message, durationMs);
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
