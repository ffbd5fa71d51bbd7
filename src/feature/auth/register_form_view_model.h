#pragma once
// The registration form: a verification code is sent to the e-mail address
// or phone number (which then stays locked until "Change"), the code is
// entered, a password of at least 8 characters is chosen and confirmed and
// the terms are accepted. A success only reports "Account created"; the user
// signs in with the login form.

#include "feature/auth/password_form_view_model.h"

namespace qel {

class RegisterFormViewModel : public PasswordFormViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool agreed READ agreed WRITE setAgreed NOTIFY agreedChanged)
    Q_PROPERTY(QString agreementError READ agreementError NOTIFY agreementErrorChanged)
public:
    explicit RegisterFormViewModel(QObject* parent = nullptr);

    bool agreed() const { return m_agreed; }
    QString agreementError() const { return m_agreementError; }

    // The checkbox and the "I agree to the " text; both clear the agreement error.
    void setAgreed(bool on);
    Q_INVOKABLE void toggleAgreement() { setAgreed(!m_agreed); }

    // "Change": unlocks the identifier and empties the code; a running
    // countdown goes on.
    Q_INVOKABLE void changeIdentifier();
    Q_INVOKABLE void submit();

signals:
    void agreedChanged();
    void agreementErrorChanged();

private:
    bool m_agreed = false;
    QString m_agreementError;
};

}  // namespace qel
