#pragma once
// The last answer of the payment-channel switch, kept in the preferences.

#include "foundation/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <QPointer>

namespace qel {

class IosSwitchService {
public:
    explicit IosSwitchService(QPointer<ProviderContainer> container) : m_container(std::move(container)) {}
    // false while the store is not loaded or nothing is stored.
    bool localMark() const;
    QCoro::Task<void> updateLocalMark(bool value) const;

private:
    QPointer<ProviderContainer> m_container;
};

// The answer where payments go through an app store: no store platform gives
// true at once; otherwise the remote answer (stored first), or the stored
// mark when there is none.
QCoro::Task<bool> resolvePayMode(std::function<bool()> readLocalMark, bool storePlatform,
                                 std::function<QCoro::Task<std::optional<bool>>()> fetchRemote,
                                 std::function<QCoro::Task<void>(bool)> writeLocalMark);

}  // namespace qel
