#pragma once
// The shell's side of the notification interfaces the service layer, the
// link handling and the web pages call: they raise the kit's toasts and hand
// addresses to the desktop.

#include "core/links/link_host.h"
#include "core/network/toast_sink.h"
#include "foundation/providers/provider_container.h"

#include <QPointer>
#include <QQuickItem>

namespace qel {

// The toasts and the loading card of the service layer and the web pages
// (toastSinkProvider's value).
class UiToastSink : public ToastSink {
public:
    explicit UiToastSink(ProviderContainer& container) : m_container(&container) {}
    void info(const QString& message, int durationMs = 2500) override;
    void success(const QString& message, int durationMs = 2000) override;
    void warning(const QString& message, int durationMs = 2500) override;
    void error(const QString& message, int durationMs = 3000) override;
    void loading(const QString& message) override;
    void hide() override;
    quint64 pageToast(const QString& kind, const QString& message, std::optional<int> durationMs) override;
    void dismiss(quint64 id) override;

private:
    QPointer<ProviderContainer> m_container;
};

// The desktop's own handler of an address (browser, mail client, dialler).
class DesktopUrlOpener : public SystemUrlOpener {
public:
    QCoro::Task<bool> openExternal(QUrl url) override;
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
