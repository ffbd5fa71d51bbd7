#include "core/account/stored_credentials.h"


namespace qel {

QCoro::Task<bool> storeOptionalText(ProviderContainer& container,
                                    const PreferenceDefinition<std::optional<QString>>& preference,
                                    std::optional<QString> value)
{
    QPointer<ProviderContainer> guard(&container);
    const auto entry = container.read(preference)->entry();
    bool written = false;
    if (value) {
        // The store holds the value once the write starts, while the
        // credential store may take seconds to answer: the holder reads it
        // at once, so nothing built meanwhile (a client for the service, the
        // sign-in flag) takes the old value and undoes the new one.
        auto writing = entry.write(std::move(value));
        if (guard)
            guard->invalidate(preference);
        written = co_await std::move(writing);
    } else {
        co_await entry.remove();
        written = true;
    }
    if (guard)
        guard->invalidate(preference);
    co_return written;
}

}  // namespace qel
