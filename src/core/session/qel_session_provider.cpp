/*
 * Builds the session and ties it to the rest of the program. Tunnel states flow in through
 * nativeStatus(), a cleared access token leads to invalidate(), and the account flows out to the
 * current user info on each change. The callbacks hold QPointers because the session or the
 * container may be gone when they run.
 */
#include "core/session/qel_session_provider.h"

#include "core/account/account_mapper.h"
#include "foundation/logger/logger.h"
#include "core/network/http_client_provider.h"
#include "foundation/preferences/general_preferences.h"
#include "core/account/current_user_info.h"
#include "vpn_core/features/connection/connection_notifier.h"

#include <QTimer>

namespace qel {

const Provider<QelSession> qelSessionProvider(QStringLiteral("qelSessionProvider"), [](Ref& ref) {
    const PreferencesStorePtr store = requireSharedPreferences(ref);
    QPointer<ProviderContainer> container(&ref.container());
    auto* session = new QelSession(
        [container]() { return container->read(httpClientProvider)->client()->api(); }, store,
        [container]() -> QCoro::Task<void> {
            // Each removal may wait seconds for the keychain: a sign-in that
            // stored its own user or token meanwhile keeps them.
            if (!container)
                co_return;
            // Token and user are noted before the first removal, to be compared after it.
            const std::optional<QString> token = container->read(Preferences::accessToken)->state();
            const std::optional<QString> user = container->read(Preferences::userId)->state();
            co_await container->read(Preferences::accessToken)->reset();
            if (!container || container->read(Preferences::userId)->state() != user)
                co_return;
            // The user id alone does not show that the same user signed in again, but a new token
            // does. With no token, or still the old one, the user id is removed as well.
            if (const auto& now = container->read(Preferences::accessToken)->state(); now && now != token)
                co_return;
            co_await container->read(Preferences::userId)->reset();
        },
        [container]() { return container ? container->read(apiEnvironmentProvider)->value().version : QString(); });
    QPointer<QelSession> guard(session);

    ref.listen(
        connectionNotifierProvider,
        [guard](ConnectionNotifier* notifier) {
            const auto& state = notifier->state();
            // States without data are skipped, so the session keeps the last known tunnel status.
            if (!guard || state.kind() != ConnectionNotifier::State::Kind::Data)
                return;
            const auto kind = state.value().kind();
            // Kinds other than these three arrive as neither connected nor busy, which clears the
            // session's active and connecting lines.
            guard->nativeStatus(kind == ConnectionStatus::Kind::connected,
                                kind == ConnectionStatus::Kind::connecting ||
                                    kind == ConnectionStatus::Kind::disconnecting);
        },
        true);

    // The listener needs the previous value to tell a removal from other changes: none to a token
    // or one token to another does nothing, a token to none signs out. The removal inside
    // invalidate() then finds none before and after, so it does not start a second round.
    auto previousToken = std::make_shared<std::optional<QString>>(ref.read(Preferences::accessToken)->state());
    ref.listen(Preferences::accessToken, [guard, container, previousToken](PreferencesNotifier<std::optional<QString>>* token) {
        const bool cleared = previousToken->has_value() && !token->state().has_value();
        *previousToken = token->state();
        if (!cleared)
            return;
        // Runs from the event loop after the token's notification has finished. With the session
        // as context, the call is dropped if the session is destroyed first.
        QTimer::singleShot(0, guard, [guard, container] {
            // Both pointers are passed as parameters because the closure ends with this statement
            // while the coroutine goes on. The connection is aborted before the session's state is
            // cleared.
            [](QPointer<QelSession> session, QPointer<ProviderContainer> container) -> QCoro::Task<void> {
                if (container)
                    co_await container->read(connectionNotifierProvider)->abortConnection();
                if (session)
                    co_await session->invalidate();
            }(guard, container);
        });
    });

    QObject::connect(session, &Holder::changed, session, [guard, container] {
        // Without an account nothing is copied, so signing out does not reset the user info here.
        if (!guard || !guard->account() || !container)
            return;
        // Qt does not support exceptions leaving a slot, so an unreadable record is logged and
        // ends here.
        try {
            const UserInfo info = UserInfo::fromJson(AccountMapper::userInfoJson(guard->account()->raw));
            container->read(currentUserInfoProvider)->updateUserInfo(info);
        } catch (...) {
            const ErrorInfo e = currentErrorInfo();
            Logger::named(QStringLiteral("QelSession"))
                .warning(QStringLiteral("account record not readable; keeping the previous one"), e.error,
                         e.stackTrace);
        }
    });
    ref.onDispose([guard] {
        // Requests still under way may finish after this, but they no longer reach listeners.
        if (guard)
            guard->dispose();
    });
    return session;
});

}  // namespace qel
