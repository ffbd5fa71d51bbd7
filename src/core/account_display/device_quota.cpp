/*
 * Reads the account's devices and the rule that limits them from two service calls and joins them
 * in one record. The provider starts fetchQuota(), which sends both requests and passes their data
 * to fromResponses(). The rule is kept there as raw text; limit() and ruleText() interpret it on
 * demand, and for a given rule at most one of them has a value.
 */
#include "core/account_display/device_quota.h"

#include "core/network/http_client_provider.h"
#include "core/notices/service_values.h"

namespace qel {

AccountDevice AccountDevice::fromJson(const api::Json& map)
{
    AccountDevice device;
    device.id = api::string(api::member(map, "id"));
    device.deviceName = api::string(api::member(map, "device_name"));
    device.platform = api::string(api::member(map, "platform"));
    const QDateTime seen = QDateTime::fromString(api::string(api::member(map, "last_seen_at")), Qt::ISODateWithMs);
    // An absent or unparsable time leaves lastSeenAt without a value.
    if (seen.isValid())
        device.lastSeenAt = seen.toLocalTime();
    device.isSelf = serviceFlag(api::member(map, "is_self"));
    return device;
}

DeviceQuota DeviceQuota::fromResponses(const api::Json& listData, const api::Json& ruleData)
{
    DeviceQuota quota;
    for (const api::Json& device : api::objects(listData))
        quota.devices.append(AccountDevice::fromJson(device));
    // A rule sent as the number 5 is stored as "5"; a missing one is stored as "", for which
    // limit() and ruleText() both give nothing.
    quota.ruleValue = api::string(api::member(api::object(ruleData), "value"));
    return quota;
}

std::optional<qint64> DeviceQuota::limit() const
{
    bool ok = false;
    // " 3 " gives 3 and "-1" gives -1, while "3 devices", "" or a number beyond 64 bits clears ok.
    const qint64 value = ruleValue.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<QString> DeviceQuota::ruleText() const
{
    const QString text = ruleValue.trimmed();
    if (text.isEmpty() || limit())
        return std::nullopt;
    return text;
}

namespace {

QCoro::Task<DeviceQuota> fetchQuota(std::shared_ptr<QelApi> api)
{
    // Both requests go out before either answer is awaited.
    ApiCall listCall{.path = QStringLiteral("/api/device_list")};
    ApiCall ruleCall{.path = QStringLiteral("/api/device_rule")};
    auto list = api->call(std::move(listCall));
    auto rule = api->call(std::move(ruleCall));
    const auto listData = co_await std::move(list);
    const auto ruleData = co_await std::move(rule);
    co_return DeviceQuota::fromResponses(listData.value_or(api::Json()), ruleData.value_or(api::Json()));
}

}  // namespace

const Provider<AsyncHolder<DeviceQuota>> deviceQuotaProvider(
    QStringLiteral("deviceQuotaProvider"),
    [](Ref& ref) {
        auto* holder = new AsyncHolder<DeviceQuota>();
        holder->load(fetchQuota(ref.watch(httpClientProvider)->client()->api()));
        return holder;
    },
    {.autoDispose = true});

}  // namespace qel
