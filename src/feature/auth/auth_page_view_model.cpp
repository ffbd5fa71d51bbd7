/*
 * Switches the sign-in screen between its views. Moves pass through go(), the one place that
 * changes the view, so asking for the view already shown emits nothing.
 */
#include "feature/auth/auth_page_view_model.h"

namespace qel {

QString AuthPageViewModel::viewName() const
{
    switch (m_view) {
    case Welcome: return QStringLiteral("welcome");
    case Login: return QStringLiteral("login");
    case Register: return QStringLiteral("register");
    case ForgotPassword: return QStringLiteral("forgotPassword");
    }
    // Reached only when the view holds none of the listed values.
    return {};
}

void AuthPageViewModel::go(View view)
{
    if (view == m_view)
        return;
    m_view = view;
    emit viewChanged();
}

void AuthPageViewModel::signIn()
{
    if (!guestLoading())
        go(Login);
}

void AuthPageViewModel::back() { go(m_view == Login ? Welcome : Login); }

}  // namespace qel

#include "moc_auth_page_view_model.cpp"
