#pragma once
// Setting a new password with a verification code from inside the client:
// the code is sent to the e-mail address or phone number typed in, then the
// code, the new password and its confirmation are entered. A code received
// earlier may be used without sending a new one, and editing the address
// ends the countdown. Messages appear in the floating card at the bottom of
// the page.

#include "feature/auth/password_form_view_model.h"

namespace qel {

class PasswordResetViewModel : public PasswordFormViewModel {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PasswordResetViewModel(QObject* parent = nullptr);

    Q_INVOKABLE void reset();

signals:
    // The password is set: the page closes.
    void finished();

protected:
    void reportCodeSent(const QString& identifier) override;
    void reportFailure(const ResponseFailure& failure) override;
};

}  // namespace qel
