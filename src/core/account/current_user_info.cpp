/*
 * Keeps the signed-in account in the holder's own state and in a static cache that outlives the
 * holder. The provider watches the stored user id, so a new id builds a new holder, whose
 * constructor settles what to show first. updateUserInfo and clear change both places before they
 * emit changed.
 */
#include "core/account/current_user_info.h"

#include "foundation/logger/logger.h"
#include "foundation/preferences/general_preferences.h"

namespace qel {

std::optional<UserInfo>& CurrentUserInfo::cache()
{
    static std::optional<UserInfo> account;
    return account;
}

CurrentUserInfo::CurrentUserInfo(std::optional<QString> storedUserId) : m_storedUserId(std::move(storedUserId))
{
    // Without an id the cache is emptied too, so the same user signing in again starts from a
    // placeholder, not the old record.
    if (!m_storedUserId || m_storedUserId->isEmpty()) {
        cache().reset();
        return;
    }
    if (cache() && cache()->userId == *m_storedUserId)
        m_state = cache();
    else
        m_state = UserInfo::placeholder(*m_storedUserId);
}

void CurrentUserInfo::updateUserInfo(const UserInfo& info)
{
    // With no stored id the comparison is with empty text, so a late record with a real id is
    // dropped then too.
    if (info.userId != m_storedUserId.value_or(QString())) {
        Logger::named(QStringLiteral("CurrentUserInfo")).debug(QStringLiteral("account of another user ignored"));
        return;
    }
    cache() = info;
    m_state = info;
    emit changed();
}

void CurrentUserInfo::clear()
{
    cache().reset();
    m_state.reset();
    emit changed();
}

const Provider<CurrentUserInfo> currentUserInfoProvider(QStringLiteral("currentUserInfoProvider"), [](Ref& ref) {
    return new CurrentUserInfo(ref.watch(Preferences::userId)->state());
});

const Provider<ValueHolder<bool>> isVipProvider(
    QStringLiteral("isVipProvider"),
    [](Ref& ref) {
        const auto& account = ref.watch(currentUserInfoProvider)->state();
        return new ValueHolder<bool>(account && (account->isFvip || account->isVipFlag || account->isSvip));
    },
    {.autoDispose = true});

}  // namespace qel

#include "moc_current_user_info.cpp"
