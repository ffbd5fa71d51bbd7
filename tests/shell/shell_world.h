#pragma once
// What the shell's tests share: the account world (preferences in a
// temporary folder, the local service, a scripted tunnel) with a fixed
// application version and an active local profile, so a connect runs the
// whole road up to the tunnel the test scripts.

#include "account/account_fixture.h"
#include "core/app_info/app_info_entity.h"
#include "vpn_core/features/connection/engine_profile_store.h"

namespace qel::test {

class ShellWorld : public AccountWorld {
public:
    static inline const QString kVersion = QStringLiteral("3.1.4");

    ShellWorld()
    {
        container->overrideWithValue<AsyncHolder<AppInfoEntity>>(appInfoProvider, [] {
            AppInfoEntity info;
            info.name = QStringLiteral("QEL");
            info.version = kVersion;
            auto* h = new AsyncHolder<AppInfoEntity>();
            h->setState(AsyncValue<AppInfoEntity>::data(info));
            return h;
        });
        container->overrideWithValue<AsyncHolder<std::optional<ProfileEntity>>>(engineActiveProfileProvider, [] {
            auto* h = new AsyncHolder<std::optional<ProfileEntity>>();
            h->setState(AsyncValue<std::optional<ProfileEntity>>::data(
                ProfileEntity(LocalProfileEntity{QStringLiteral("profile-1"), true, QStringLiteral("QEL"), QDateTime()})));
            return h;
        });
    }

    // The service answers path with this data (an envelope without error).
    void answer(const QString& path, const nlohmann::ordered_json& data, int times = -1)
    {
        answerRaw(path, data, times);
    }
    void fail(const QString& path, int code, int times = -1)
    {
        service::ServiceSwitch sw;
        sw.businessCode = code;
        sw.message = QStringLiteral("refused");
        sw.times = times;
        service.setSwitch(path, sw);
    }
};

}  // namespace qel::test
