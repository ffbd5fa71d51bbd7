#pragma once
// The shell's side of the notification interfaces the service layer and the
// link handling call: they now raise the kit's toasts.

#include "core/links/link_host.h"
#include "core/network/toast_sink.h"
#include "foundation/providers/provider_container.h"

#include <QPointer>
#include <QQuickItem>

namespace qel {

// Error toasts of the service layer (toastSinkProvider's value).
class UiToastSink : public ToastSink {
public:
    explicit UiToastSink(ProviderContainer& container) : m_container(&container) {}
    void error(const QString& message, int durationMs = 3000) override;

private:
    QPointer<ProviderContainer> m_container;
};

// A link context of a view: shown while its item lives and is visible; its
// toasts are the floating message at the bottom of the screen. How the
// in-app web page opens is the navigation's, so pushWebPage stays open.
class ViewLinkContext : public LinkContext {
public:
    ViewLinkContext(ProviderContainer& container, QQuickItem* view, QObject* parent = nullptr);
    bool isShown() const override;
    void showToast(const QString& message) override;

protected:
    ProviderContainer* container() const { return m_container; }
    QQuickItem* view() const { return m_view; }

private:
    QPointer<ProviderContainer> m_container;
    QPointer<QQuickItem> m_view;
};

}  // namespace qel
