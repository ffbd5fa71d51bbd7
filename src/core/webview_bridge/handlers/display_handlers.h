#pragma once
// Toasts, the loading indicator and the page title: "ui.showToast",
// "ui.showLoading", "ui.hideLoading", "ui.setTitle".

#include "core/webview_bridge/bridge_handler.h"

#include <functional>

namespace qel {

class ShowToastHandler final : public BridgeHandler {
public:
    QString method() const override { return QStringLiteral("ui.showToast"); }
    QCoro::Task<api::Json> handle(BridgeContext context) override;
};

// The loading indicator belongs to the page until hidden: a page that goes
// away takes it down (see BridgeSession).
class ShowLoadingHandler final : public BridgeHandler {
public:
    QString method() const override { return QStringLiteral("ui.showLoading"); }
    QCoro::Task<api::Json> handle(BridgeContext context) override;
};

class HideLoadingHandler final : public BridgeHandler {
public:
    QString method() const override { return QStringLiteral("ui.hideLoading"); }
    QCoro::Task<api::Json> handle(BridgeContext context) override;
};

class SetTitleHandler final : public BridgeHandler {
public:
    explicit SetTitleHandler(std::function<void(const QString&)> onTitle) : m_onTitle(std::move(onTitle)) {}
    QString method() const override { return QStringLiteral("ui.setTitle"); }
    QCoro::Task<api::Json> handle(BridgeContext context) override;

private:
    std::function<void(const QString&)> m_onTitle;
};

}  // namespace qel
