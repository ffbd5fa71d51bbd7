#pragma once
// The devices signed in to the account and the rule that limits them.

#include "core/api/api_readers.h"
#include "foundation/model/record.h"
#include "foundation/providers/provider_container.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace qel {

struct AccountDevice {
    QString id;
    QString deviceName;
    QString platform;
    std::optional<QDateTime> lastSeenAt;
    bool isSelf = false;
    QEL_RECORD(AccountDevice, id, deviceName, platform, lastSeenAt, isSelf)

    static AccountDevice fromJson(const api::Json& map);
};

struct DeviceQuota {
    QList<AccountDevice> devices;
    // The service's rule: a number or a sentence.
    QString ruleValue;
    QEL_RECORD(DeviceQuota, devices, ruleValue)

    // From the data of "/api/device_list" and of "/api/device_rule".
    static DeviceQuota fromResponses(const api::Json& listData, const api::Json& ruleData);
    // The rule as a decimal integer.
    std::optional<qint64> limit() const;
    // The rule when it is a sentence.
    std::optional<QString> ruleText() const;
};

// Both lists fetched together on the current client; an error of either is
// the holder's error. Released when unused.
extern const Provider<AsyncHolder<DeviceQuota>> deviceQuotaProvider;

}  // namespace qel
