/*
 * Checks the form for changing a password and sends the change through the session. submit()
 * validates the three fields, marks the form as submitting and starts the coroutine, which reports
 * back through one callback with an error text or nothing. That callback ends the submitting
 * state, shows the result and closes the page on success. The new password and its confirmation
 * are handled by the base class.
 */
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
        // Thrown inside the try, so a missing session is reported through the same path as a
        // failed request.
        if (!session)
            throw QelError(QStringLiteral("no session"));
        co_await session->changePassword(current, next, offline);
    } catch (const std::exception& e) {
        failure = apiErrorText(e, auth::text(QStringLiteral("services.password.failed")));
    }
    // Called outside the try, so an exception from the callback is not mistaken for a failed
    // change.
    done(failure);
}

}  // namespace

ChangePasswordViewModel::ChangePasswordViewModel(QObject* parent)
    : PasswordFormViewModel({.tooShortKey = QStringLiteral("toast.passwordTooShort"),
                             .mismatchKey = QStringLiteral("toast.passwordsDontMatch")},
                            parent)
{
}

void ChangePasswordViewModel::bind(ProviderContainer&)
{
    watch(currentUserInfoProvider, [this](CurrentUserInfo* holder) {
        // No loaded account gives false, so the form is shown until a guest account is known.
        assign(m_guest, holder->state() && holder->state()->isGuest, &ChangePasswordViewModel::guestChanged);
    });
}

void ChangePasswordViewModel::setCurrent(const QString& text)
{
    // The error is cleared only when the text really changes; setting the same text again leaves
    // it in place.
    if (assign(m_current, text, &ChangePasswordViewModel::currentChanged))
        assign(m_currentError, QString(), &ChangePasswordViewModel::currentErrorChanged);
}

void ChangePasswordViewModel::submit()
{
    if (busy() || !container())
        return;
    // All three exactly as typed; the current one has no length rule.
    assign(m_currentError, m_current.isEmpty() ? QStringLiteral("auth.enterPassword") : QString(),
           &ChangePasswordViewModel::currentErrorChanged);
    // Runs even if the current password is missing, so the errors of all fields appear together.
    checkNewPassword();
    // The fields are listed from top to bottom, current password first; an error in one of them
    // ends the submission before anything is sent.
    if (focusFirstError({{&m_currentError, "current"}, passwordField(), confirmationField()}))
        return;
    setSubmitting(true);
    QPointer<ChangePasswordViewModel> self(this);
    std::function<void(std::optional<QString>)> done = [self](std::optional<QString> failure) {
        if (!self)
            return;
        self->setSubmitting(false);
        // On failure the page stays open with what was typed, so the user can correct it and
        // submit again.
        if (failure) {
            self->toastFloating(*failure);
            return;
        }
        self->toastFloating(auth::text(QStringLiteral("services.password.changed")));
        emit self->finished();
    };
    // The coroutine takes the passwords and the flag by value, so edits made while it runs do not
    // affect the request.
    change(container()->read(qelSessionProvider), m_current, password(), m_offline, std::move(done));
}

}  // namespace qel

#include "moc_change_password_view_model.cpp"
