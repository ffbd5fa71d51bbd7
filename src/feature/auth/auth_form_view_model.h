#pragma once
// What the account forms share: the guest entry with its flag, the busy
// flag that takes every action away while a request runs, the request to
// move the focus to a field, and the toasts. Field errors are text keys
// ("" for none) that the page shows in the current language.
//
// A form's requests outlive the form: a login that succeeds after the form
// went still stores the credentials, and success toasts are still shown;
// failure toasts and every change of the form's own state are dropped.

#include "core/api/response_failure.h"
#include "core/ui/view_model.h"
#include "foundation/utils/result.h"

#include <QPointer>
#include <QString>

namespace qel {

namespace auth {

// Awaits a call that is already running and hands its result to `then`,
// which checks by itself whether its form is still there.
template <class T>
QCoro::Task<void> whenSettled(Deferred<T, ResponseFailure> call,
                              std::function<void(const Result<T, ResponseFailure>&)> then)
{
    const Result<T, ResponseFailure> result = co_await std::move(call);
    then(result);
}

}  // namespace auth

class AuthFormViewModel : public ViewModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool guestLoading READ guestLoading NOTIFY guestLoadingChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    using ViewModel::ViewModel;

    bool guestLoading() const { return m_guestLoading; }
    bool busy() const { return m_busy; }

    // Signs in as a guest; the flag stays set after a success until the
    // sign-in screen goes, and is cleared after a failure (which the guest
    // entry reports itself).
    Q_INVOKABLE void continueAsGuest();

signals:
    void guestLoadingChanged();
    void busyChanged();
    // The page moves the keyboard focus to this field ("identifier", "code",
    // "password", "confirmation", "current").
    void focusRequested(const QString& field);

protected:
    void bind(ProviderContainer&) override {}
    // Whether the form's own request (not the guest entry) is running.
    virtual bool working() const { return false; }
    // Recomputes busy after a change of working().
    void updateBusy();

    // Success toasts are shown even after the form went, so they take the
    // container; error and floating ones belong to the form.
    static void toastSuccess(const QPointer<ProviderContainer>& container, const QString& message);
    void toastError(const QString& message);
    void toastFloating(const QString& message);

private:
    void setGuestLoading(bool on);

    bool m_guestLoading = false;
    bool m_busy = false;
};

}  // namespace qel
