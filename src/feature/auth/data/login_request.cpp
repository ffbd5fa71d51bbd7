/*
 * Writes a password sign-in in three forms: the full record, the smaller body for the service, and
 * a printable line with the password masked.
 */
#include "feature/auth/data/login_request.h"

#include "feature/auth/data/secret_text.h"

namespace qel {

api::Json LoginRequest::toJson() const
{
    api::Json j = api::Json::object();
    j["account"] = account.toStdString();
    // The record names the password "code", while the wire body names it "pwd"; the two are not
    // interchangeable.
    j["code"] = password.toStdString();
    j["deviceType"] = deviceType.toStdString();
    j["deviceId"] = deviceId ? api::Json(deviceId->toStdString()) : api::Json();
    return j;
}

api::Json LoginRequest::wireBody() const
{
    api::Json j = api::Json::object();
    j["account"] = account.toStdString();
    j["pwd"] = password.toStdString();
    return j;
}

QString LoginRequest::toString() const
{
    return QStringLiteral("LoginRequest(account: %1, password: %2, deviceType: %3, deviceId: %4)")
        .arg(account, hiddenSecret(password), deviceType, optionalText(deviceId));
}

}  // namespace qel
