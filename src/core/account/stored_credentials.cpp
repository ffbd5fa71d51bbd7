#include "core/account/stored_credentials.h"


namespace qel {

QCoro::Task<bool> storeOptionalText(ProviderContainer& container,
                                    const PreferenceDefinition<std::optional<QString>>& preference,
                                    std::optional<QString> value)
{
    QPointer<ProviderContainer> guard(&container);
    const auto entry = container.read(preference)->entry();
    bool written = false;
    if (value)
        written = co_await entry.write(std::move(value));
    else {
        co_await entry.remove();
        written = true;
    }
    if (guard)
        guard->invalidate(preference);
    co_return written;
}

}  // namespace qel
