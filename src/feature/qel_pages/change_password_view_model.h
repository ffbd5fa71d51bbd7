#pragma once
// Changing the password with the current one, optionally signing the other
// devices out. Guest accounts have no password: the page shows a hint
// instead of the form. Messages appear in the floating card at the bottom.

#include "feature/auth/password_form_view_model.h"

namespace qel {

class ChangePasswordViewModel : public PasswordFormViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString current READ current WRITE setCurrent NOTIFY currentChanged)
    Q_PROPERTY(bool offline READ offline WRITE setOffline NOTIFY offlineChanged)
    Q_PROPERTY(QString currentError READ currentError NOTIFY currentErrorChanged)
    // A loaded account that is a guest's (false while none is loaded).
    Q_PROPERTY(bool guest READ guest NOTIFY guestChanged)
public:
    explicit ChangePasswordViewModel(QObject* parent = nullptr);

    QString current() const { return m_current; }
    bool offline() const { return m_offline; }
    QString currentError() const { return m_currentError; }
    bool guest() const { return m_guest; }

    void setCurrent(const QString& text);
    void setOffline(bool on) { assign(m_offline, on, &ChangePasswordViewModel::offlineChanged); }

    Q_INVOKABLE void submit();

signals:
    void currentChanged();
    void offlineChanged();
    void currentErrorChanged();
    void guestChanged();
    // The password is changed: the page closes.
    void finished();

protected:
    void bind(ProviderContainer& container) override;

private:
    QString m_current;
    bool m_offline = false;
    QString m_currentError;
    bool m_guest = false;
};

}  // namespace qel
