#pragma once
// The sign-in screen: which of its four views shows (welcome first, each
// time the screen is made), the moves between them, and the welcome view's
// guest entry. Back leads from the login form to the welcome view and from
// registration or recovery to the login form. The screen never leaves by
// itself: a stored sign-in makes the router replace it.

#include "feature/auth/auth_form_view_model.h"

namespace qel {

class AuthPageViewModel : public AuthFormViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int view READ view NOTIFY viewChanged)
    Q_PROPERTY(QString viewName READ viewName NOTIFY viewChanged)
public:
    enum View { Welcome = 0, Login = 1, Register = 2, ForgotPassword = 3 };
    Q_ENUM(View)

    using AuthFormViewModel::AuthFormViewModel;

    int view() const { return m_view; }
    // "welcome", "login", "register", "forgotPassword".
    QString viewName() const;

    // The welcome view's "Sign in / Sign up" (not while a guest entry runs).
    Q_INVOKABLE void signIn();
    Q_INVOKABLE void back();
    Q_INVOKABLE void signUp() { go(Register); }
    Q_INVOKABLE void forgotPassword() { go(ForgotPassword); }
    // The agreements open over the sign-in screen, so going back returns
    // to the same view.
    Q_INVOKABLE void openTerms() { emit pushRequested(QStringLiteral("/terms")); }
    Q_INVOKABLE void openPrivacy() { emit pushRequested(QStringLiteral("/privacy")); }

signals:
    void viewChanged();
    void pushRequested(const QString& location);

private:
    void go(View view);

    View m_view = Welcome;
};

}  // namespace qel
