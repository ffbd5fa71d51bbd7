/*
 * Runs the guest sign-in for the account forms and keeps the busy flag in step with it.
 * continueAsGuest() raises the loading flag and hands weak pointers to enterAsGuest(), whose
 * callback lowers the flag after a failure; both changes pass through setGuestLoading() to
 * updateBusy().
 */
#include "feature/auth/auth_form_view_model.h"

#include "core/ui/toast.h"
#include "feature/auth/data/sign_in.h"

namespace qel {

namespace {

// The pointers are taken by value, so they live in the coroutine across the wait and read as null
// once the form or the container is gone.
QCoro::Task<void> enterAsGuest(QPointer<AuthFormViewModel> form, QPointer<ProviderContainer> container,
                               std::function<void(bool)> done)
{
    bool signedIn = false;
    if (container)
        signedIn = co_await guestLogin(*container);
    if (form)
        done(signedIn);
}

}  // namespace

void AuthFormViewModel::continueAsGuest()
{
    if (m_busy || !container())
        return;
    // Raised before the call starts, so a sign-in that fails at once still ends with the flag
    // down.
    setGuestLoading(true);
    QPointer<AuthFormViewModel> self(this);
    std::function<void(bool)> done = [self](bool signedIn) {
        if (self && !signedIn)
            self->setGuestLoading(false);
    };
    enterAsGuest(self, container(), std::move(done));
}

void AuthFormViewModel::setGuestLoading(bool on)
{
    if (assign(m_guestLoading, on, &AuthFormViewModel::guestLoadingChanged))
        updateBusy();
}

// Busy is derived from two sources and drops only when neither the guest entry nor the form's own
// request runs.
void AuthFormViewModel::updateBusy() { assign(m_busy, m_guestLoading || working(), &AuthFormViewModel::busyChanged); }

void AuthFormViewModel::toastSuccess(const QPointer<ProviderContainer>& container, const QString& message)
{
    if (container)
        container->read(toastProvider)->success(message);
}

void AuthFormViewModel::toastError(const QString& message)
{
    if (container())
        container()->read(toastProvider)->error(message);
}

void AuthFormViewModel::toastFloating(const QString& message)
{
    if (container())
        container()->read(toastProvider)->floating(message);
}

}  // namespace qel

#include "moc_auth_form_view_model.cpp"
