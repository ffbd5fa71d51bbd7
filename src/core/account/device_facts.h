#pragma once
// What the reporters ask the machine: the kind of network it is on, its
// maker and model, and the size of the application's main view.

#include "foundation/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <QSize>
#include <memory>

namespace qel {

struct HardwareFacts {
    QString brand;
    QString model;
};

class DeviceFacts {
public:
    virtual ~DeviceFacts() = default;
    // "wifi", "ethernet", "mobile", "vpn", "bluetooth", "other" or "none".
    virtual QCoro::Task<QString> connectivity() = 0;
    // Both "" when the machine does not say.
    virtual QCoro::Task<HardwareFacts> hardware() = 0;
    // Physical pixels of the main view; empty when there is no view.
    virtual QSize mainViewSize() const = 0;
};

// The platform's answers (network information backend, platform values).
class PlatformDeviceFacts : public DeviceFacts {
public:
    QCoro::Task<QString> connectivity() override;
    QCoro::Task<HardwareFacts> hardware() override;
    QSize mainViewSize() const override;
};

// The connection report's network type: "wifi" for Wi-Fi and for wired
// networks, "cellular" for mobile, else (or on any failure) "unknown".
QString networkTypeOf(const QString& connectivity);

extern const Provider<ValueHolder<std::shared_ptr<DeviceFacts>>> deviceFactsProvider;

}  // namespace qel
