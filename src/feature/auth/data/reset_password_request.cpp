/*
 * Writes a password reset as the record, as the service's body, and as a masked line for printing.
 */
#include "feature/auth/data/reset_password_request.h"

#include "feature/auth/data/secret_text.h"

namespace qel {

api::Json ResetPasswordRequest::toJson() const
{
    api::Json j = api::Json::object();
    j["account"] = account.toStdString();
    j["code"] = code.toStdString();
    j["newPassword"] = newPassword.toStdString();
    return j;
}

api::Json ResetPasswordRequest::wireBody() const
{
    api::Json j = api::Json::object();
    j["account"] = account.toStdString();
    j["code"] = code.toStdString();
    // Only this key differs from toJson(), which calls it "newPassword".
    j["pwd"] = newPassword.toStdString();
    return j;
}

QString ResetPasswordRequest::toString() const
{
    // An empty code or password prints as nothing, so a missing one can be told from a masked one.
    return QStringLiteral("ResetPasswordRequest(account: %1, code: %2, newPassword: %3)")
        .arg(account, hiddenSecret(code), hiddenSecret(newPassword));
}

}  // namespace qel
