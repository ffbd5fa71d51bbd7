#pragma once
// The one holder of the signed-in account for the whole run. It follows the
// stored user id: no id gives none, the cached account of that id gives the
// account, any other id a placeholder until the account is known.

#include "foundation/providers/provider_container.h"
#include "core/account/user_info.h"

namespace qel {

class CurrentUserInfo : public Holder {
    Q_OBJECT
public:
    explicit CurrentUserInfo(std::optional<QString> storedUserId);

    const std::optional<UserInfo>& state() const { return m_state; }
    // Makes info the signed-in account; a record of another user than the
    // stored one is ignored (a late answer must not show the wrong account).
    void updateUserInfo(const UserInfo& info);
    void clear();

private:
    // Survives rebuilds of the holder.
    static std::optional<UserInfo>& cache();
    std::optional<QString> m_storedUserId;
    std::optional<UserInfo> m_state;
};

extern const Provider<CurrentUserInfo> currentUserInfoProvider;
// Released when unwatched: an account is present with any level flag set.
extern const Provider<ValueHolder<bool>> isVipProvider;

}  // namespace qel
