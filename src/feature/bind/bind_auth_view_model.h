#pragma once
// Binding a guest account to an e-mail address or phone number with a
// password: a code is sent to the contact (which then stays locked), the
// code, a password of at least 8 characters and its confirmation are
// entered, and the service binds them to the same account, so the stored
// user id and token stay. Once the bind call succeeded the page reports
// success and leaves, even when reloading the account fails: the session
// reloads it instead (an error here would invite a second bind that the
// service must refuse).

#include "feature/auth/password_form_view_model.h"

namespace qel {

class BindAuthViewModel : public PasswordFormViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The binding status card: shown with an account; "" for a contact not bound.
    Q_PROPERTY(bool hasAccount READ hasAccount NOTIFY accountChanged)
    Q_PROPERTY(QString phone READ phone NOTIFY accountChanged)
    Q_PROPERTY(QString email READ email NOTIFY accountChanged)
public:
    explicit BindAuthViewModel(QObject* parent = nullptr);

    bool hasAccount() const { return m_hasAccount; }
    QString phone() const { return m_phone; }
    QString email() const { return m_email; }

    // Binds once a code was sent.
    Q_INVOKABLE void submit();

signals:
    void accountChanged();
    // The binding is done: the page goes back (to the profile when there is
    // no page to go back to).
    void finished();

protected:
    void bind(ProviderContainer& container) override;
    void reportCodeSent(const QString& identifier) override;

private:
    bool m_hasAccount = false;
    QString m_phone;
    QString m_email;
};

}  // namespace qel
