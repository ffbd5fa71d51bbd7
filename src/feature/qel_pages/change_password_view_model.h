#pragma once
// Changing the password with the current one, optionally signing the other
// devices out. Guest accounts have no password: the page shows a hint
// instead of the form. Messages appear in the floating card at the bottom.

#include "feature/auth/auth_form_view_model.h"

namespace qel {

class ChangePasswordViewModel : public AuthFormViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString current READ current WRITE setCurrent NOTIFY currentChanged)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY newPasswordChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY confirmationChanged)
    Q_PROPERTY(bool offline READ offline WRITE setOffline NOTIFY offlineChanged)
    Q_PROPERTY(QString currentError READ currentError NOTIFY currentErrorChanged)
    Q_PROPERTY(QString newError READ newError NOTIFY newErrorChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY confirmationErrorChanged)
    // A loaded account that is a guest's (false while none is loaded).
    Q_PROPERTY(bool guest READ guest NOTIFY guestChanged)
public:
    using AuthFormViewModel::AuthFormViewModel;

    QString current() const { return m_current; }
    QString newPassword() const { return m_newPassword; }
    QString confirmation() const { return m_confirmation; }
    bool offline() const { return m_offline; }
    QString currentError() const { return m_currentError; }
    QString newError() const { return m_newError; }
    QString confirmationError() const { return m_confirmationError; }
    bool guest() const { return m_guest; }

    void setCurrent(const QString& text);
    void setNewPassword(const QString& text);
    void setConfirmation(const QString& text);
    void setOffline(bool on) { assign(m_offline, on, &ChangePasswordViewModel::offlineChanged); }

    Q_INVOKABLE void submit();

signals:
    void currentChanged();
    void newPasswordChanged();
    void confirmationChanged();
    void offlineChanged();
    void currentErrorChanged();
    void newErrorChanged();
    void confirmationErrorChanged();
    void guestChanged();
    // The password is changed: the page closes.
    void finished();

protected:
    void bind(ProviderContainer& container) override;
    bool working() const override { return m_changing; }

private:
    void setChanging(bool on);

    QString m_current;
    QString m_newPassword;
    QString m_confirmation;
    bool m_offline = false;
    QString m_currentError;
    QString m_newError;
    QString m_confirmationError;
    bool m_guest = false;
    bool m_changing = false;
};

}  // namespace qel
