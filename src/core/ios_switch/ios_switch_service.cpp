/*
 * Keeps the last known payment switch as one stored boolean and decides when it stands in for the
 * service's answer.
 */
#include "core/ios_switch/ios_switch_service.h"

#include "foundation/preferences/general_preferences.h"
#include "foundation/preferences/preferences_provider.h"

namespace qel {

namespace {

QCoro::Task<void> writeMark(QPointer<ProviderContainer> container, bool value)
{
    if (!container)
        co_return;
    // Loading the preferences may suspend, so the container is tested again before it is read.
    co_await awaitSharedPreferences(*container);
    if (!container)
        co_return;
    co_await container->read(Preferences::iosSwitch)->update(value);
}

}  // namespace

bool IosSwitchService::localMark() const
{
    if (!m_container || !loadedSharedPreferences(*m_container))
        return false;
    return m_container->read(Preferences::iosSwitch)->state();
}

QCoro::Task<void> IosSwitchService::updateLocalMark(bool value) const
{
    // The container is passed by value, so the task does not depend on this service object.
    return writeMark(m_container, value);
}

QCoro::Task<bool> resolvePayMode(std::function<bool()> readLocalMark, bool storePlatform,
                                 std::function<QCoro::Task<std::optional<bool>>()> fetchRemote,
                                 std::function<QCoro::Task<void>(bool)> writeLocalMark)
{
    if (!storePlatform)
        co_return true;
    const std::optional<bool> remote = co_await fetchRemote();
    if (!remote)
        co_return readLocalMark();
    // Awaited before answering, so a failed write reaches the caller as an exception instead of
    // the remote value.
    co_await writeLocalMark(*remote);
    co_return *remote;
}

}  // namespace qel
