#include "feature/qel_pages/change_password_view_model.h"

#include "core/account/current_user_info.h"
#include "core/api/qel_api_exception.h"
#include "core/session/qel_session_provider.h"
#include "feature/auth/auth_rules.h"

namespace qel {

namespace {

// The change under the session's "password" guard; the error text or none.
QCoro::Task<void> change(QPointer<QelSession> session, QString current, QString next, bool offline,
                         std::function<void(std::optional<QString>)> done)
{
    std::optional<QString> failure;
    try {
        if (!session)
            throw QelError(QStringLiteral("no session"));
        co_await session->changePassword(current, next, offline);
    } catch (const std::exception& e) {
        failure = apiErrorText(e, auth::text(QStringLiteral("services.password.failed")));
    }
    done(failure);
}

}  // namespace

void ChangePasswordViewModel::bind(ProviderContainer&)
{
    watch(currentUserInfoProvider, [this](CurrentUserInfo* holder) {
        assign(m_guest, holder->state() && holder->state()->isGuest, &ChangePasswordViewModel::guestChanged);
    });
}

void ChangePasswordViewModel::setCurrent(const QString& text)
{
    if (assign(m_current, text, &ChangePasswordViewModel::currentChanged))
        assign(m_currentError, QString(), &ChangePasswordViewModel::currentErrorChanged);
}

void ChangePasswordViewModel::setNewPassword(const QString& text)
{
    if (assign(m_newPassword, text, &ChangePasswordViewModel::newPasswordChanged))
        assign(m_newError, QString(), &ChangePasswordViewModel::newErrorChanged);
}

void ChangePasswordViewModel::setConfirmation(const QString& text)
{
    if (assign(m_confirmation, text, &ChangePasswordViewModel::confirmationChanged))
        assign(m_confirmationError, QString(), &ChangePasswordViewModel::confirmationErrorChanged);
}

void ChangePasswordViewModel::setChanging(bool on)
{
    if (m_changing != on) {
        m_changing = on;
        updateBusy();
    }
}

void ChangePasswordViewModel::submit()
{
    if (m_changing || !container())
        return;
    // All three exactly as typed; the current one has no length rule.
    assign(m_currentError, m_current.isEmpty() ? QStringLiteral("auth.enterPassword") : QString(),
           &ChangePasswordViewModel::currentErrorChanged);
    assign(m_newError,
           auth::newPasswordError(m_newPassword, QStringLiteral("auth.enterPassword"), QStringLiteral("toast.passwordTooShort")),
           &ChangePasswordViewModel::newErrorChanged);
    assign(m_confirmationError, m_confirmation != m_newPassword ? QStringLiteral("toast.passwordsDontMatch") : QString(),
           &ChangePasswordViewModel::confirmationErrorChanged);
    const std::pair<const QString*, const char*> fields[] = {
        {&m_currentError, "current"}, {&m_newError, "password"}, {&m_confirmationError, "confirmation"}};
    for (const auto& [error, field] : fields) {
        if (!error->isEmpty()) {
            emit focusRequested(QString::fromLatin1(field));
            return;
        }
    }
    setChanging(true);
    QPointer<ChangePasswordViewModel> self(this);
    std::function<void(std::optional<QString>)> done = [self](std::optional<QString> failure) {
        if (!self)
            return;
        self->setChanging(false);
        if (failure) {
            self->toastFloating(*failure);
            return;
        }
        self->toastFloating(auth::text(QStringLiteral("services.password.changed")));
        emit self->finished();
    };
    change(container()->read(qelSessionProvider), m_current, m_newPassword, m_offline, std::move(done));
}

}  // namespace qel

#include "moc_change_password_view_model.cpp"
