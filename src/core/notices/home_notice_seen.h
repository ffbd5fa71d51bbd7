#pragma once
// Which home notice was shown last: one integer in the preferences store,
// shared by every user of this machine.

#include "foundation/preferences/preferences_store.h"

#include <QCoro/QCoroTask>

namespace qel {

class HomeNoticeSeen {
public:
    static QString key();
    // Nothing happens without a store.
    static QCoro::Task<void> mark(PreferencesStorePtr preferences, qint64 id);
    static bool contains(const PreferencesStorePtr& preferences, qint64 id);
};

}  // namespace qel
