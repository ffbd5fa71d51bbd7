#pragma once
// The application and the device: "app.getInfo", "device.getInfo", and the
// page's own signals "app.ready" and "event.emit".

#include "core/webview_bridge/bridge_handler.h"

#include <functional>

namespace qel {

class GetAppInfoHandler final : public BridgeHandler {
public:
    QString method() const override { return QStringLiteral("app.getInfo"); }
    QCoro::Task<api::Json> handle(BridgeContext context) override;
};

// The device id follows the user across sites: not for an untrusted activity.
class GetDeviceInfoHandler final : public BridgeHandler {
public:
    QString method() const override { return QStringLiteral("device.getInfo"); }
    bool requiresTrust() const override { return true; }
    QCoro::Task<api::Json> handle(BridgeContext context) override;
};

// Tells the page that the page script has acknowledged the bridge.
class AppReadyHandler final : public BridgeHandler {
public:
    explicit AppReadyHandler(std::function<void()> onReady) : m_onReady(std::move(onReady)) {}
    QString method() const override { return QStringLiteral("app.ready"); }
    QCoro::Task<api::Json> handle(BridgeContext context) override;

private:
    std::function<void()> m_onReady;
};

// Hands an event of the page script (name and any data) to the page.
class EmitEventHandler final : public BridgeHandler {
public:
    using Callback = std::function<void(const QString& event, const api::Json& data)>;
    explicit EmitEventHandler(Callback onEmit) : m_onEmit(std::move(onEmit)) {}
    QString method() const override { return QStringLiteral("event.emit"); }
    QCoro::Task<api::Json> handle(BridgeContext context) override;

private:
    Callback m_onEmit;
};

// Writes "track <name> props=<props>" to the diagnostic log; nothing is sent.
class TrackEventHandler final : public BridgeHandler {
public:
    QString method() const override { return QStringLiteral("track.event"); }
    QCoro::Task<api::Json> handle(BridgeContext context) override;
};

}  // namespace qel
