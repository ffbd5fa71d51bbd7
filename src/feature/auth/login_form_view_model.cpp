/*
 * Takes the login form from typed text to a sign-in result. submit() validates both fields, raises
 * the submitting flag and hands copies of the values to a coroutine, which reports back through a
 * callback that lowers the flag and shows a failure. working() answers with that flag, so
 * updateBusy() has to follow each change of it.
 */
#include "feature/auth/login_form_view_model.h"

#include "feature/auth/auth_rules.h"
#include "feature/auth/data/sign_in.h"

namespace qel {

namespace {

// The parameters are taken by value because the coroutine can outlive submit()'s locals while it
// waits. `done` is called only while the form exists, so its callback uses the form without a
// check of its own.
QCoro::Task<void> signIn(QPointer<LoginFormViewModel> form, QPointer<ProviderContainer> container, QString account,
                         QString password, std::function<void(std::optional<ResponseFailure>)> done)
{
    if (!container)
        co_return;
    // The sign-in stores the credentials even when the form has gone meanwhile.
    const auto result = co_await signInWithPassword(*container, account, password);
    if (form)
        done(result ? std::nullopt : std::optional<ResponseFailure>(result.error()));
}

}  // namespace

void LoginFormViewModel::setIdentifier(const QString& text)
{
    if (assign(m_identifier, text, &LoginFormViewModel::identifierChanged))
        assign(m_identifierError, QString(), &LoginFormViewModel::identifierErrorChanged);
}

void LoginFormViewModel::setPassword(const QString& text)
{
    if (assign(m_password, text, &LoginFormViewModel::passwordChanged))
        assign(m_passwordError, QString(), &LoginFormViewModel::passwordErrorChanged);
}

void LoginFormViewModel::setSubmitting(bool on)
{
    if (assign(m_submitting, on, &LoginFormViewModel::submittingChanged))
        updateBusy();
}

void LoginFormViewModel::submit()
{
    if (busy() || !container())
        return;
    // Three spaces as the identifier trim to nothing and count as missing, while three spaces as
    // the password are accepted.
    const QString account = m_identifier.trimmed();
    const QString password = m_password;
    assign(m_identifierError, account.isEmpty() ? QStringLiteral("auth.enterIdentifier") : QString(),
           &LoginFormViewModel::identifierErrorChanged);
    assign(m_passwordError, password.isEmpty() ? QStringLiteral("auth.enterPassword") : QString(),
           &LoginFormViewModel::passwordErrorChanged);
    // Both error lines are already set here, so an empty form shows both messages while the focus
    // goes to the identifier.
    if (!m_identifierError.isEmpty()) {
        emit focusRequested(QStringLiteral("identifier"));
        return;
    }
    if (!m_passwordError.isEmpty()) {
        emit focusRequested(QStringLiteral("password"));
        return;
    }
    setSubmitting(true);
    QPointer<LoginFormViewModel> self(this);
    std::function<void(std::optional<ResponseFailure>)> done = [self](std::optional<ResponseFailure> failure) {
        self->setSubmitting(false);
        if (failure)
            self->toastError(auth::failureMessage(*failure));
    };
    signIn(self, container(), account, password, std::move(done));
}

}  // namespace qel

#include "moc_login_form_view_model.cpp"
