#pragma once
// Tells the service about this device once a day per user and application
// version, as soon as a user is signed in. Never shows or throws anything.

#include "foundation/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <QSet>

namespace qel {

class DeviceReporter : public Holder {
    Q_OBJECT
public:
    static constexpr qint64 kInterval = 86'400'000;

    explicit DeviceReporter(ProviderContainer& container);

    // "device_report.<user>.<version>" under the account namespace.
    static QString reportKey(const QString& userId, const QString& version);
    // Runs one report for the user (what the listeners schedule).
    QCoro::Task<void> report(QString userId);

private:
    void schedule(const QString& userId);

    QPointer<ProviderContainer> m_container;
    QSet<QString> m_running;
    Subscription m_user;
    Subscription m_token;
};

extern const Provider<DeviceReporter> deviceReportingProvider;

}  // namespace qel
