#pragma once
// The login form: an e-mail address or phone number and a password. Submit
// checks only that both are there (the identifier trimmed, the password as
// typed), then signs in; a success stores the credentials and the router
// leaves the sign-in screen by itself.

#include "feature/auth/auth_form_view_model.h"

namespace qel {

class LoginFormViewModel : public AuthFormViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString identifier READ identifier WRITE setIdentifier NOTIFY identifierChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString identifierError READ identifierError NOTIFY identifierErrorChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY passwordErrorChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
public:
    using AuthFormViewModel::AuthFormViewModel;

    QString identifier() const { return m_identifier; }
    QString password() const { return m_password; }
    QString identifierError() const { return m_identifierError; }
    QString passwordError() const { return m_passwordError; }
    bool submitting() const { return m_submitting; }

    // Editing a field clears its own error only.
    void setIdentifier(const QString& text);
    void setPassword(const QString& text);

    Q_INVOKABLE void submit();

signals:
    void identifierChanged();
    void passwordChanged();
    void identifierErrorChanged();
    void passwordErrorChanged();
    void submittingChanged();

protected:
    bool working() const override { return m_submitting; }

private:
    void setSubmitting(bool on);

    QString m_identifier;
    QString m_password;
    QString m_identifierError;
    QString m_passwordError;
    bool m_submitting = false;
};

}  // namespace qel
