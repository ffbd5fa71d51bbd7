/*
 * Writes a registration as the full record, as the body for the service, and as a printable line
 * with code and password masked.
 */
#include "feature/auth/data/register_request.h"

#include "feature/auth/data/secret_text.h"

namespace qel {

namespace {

// A missing value becomes an explicit null, so its key stays in the record.
api::Json optionalJson(const std::optional<QString>& value)
{
    return value ? api::Json(value->toStdString()) : api::Json();
}

}  // namespace

api::Json RegisterRequest::toJson() const
{
    api::Json j = api::Json::object();
    j["account"] = account.toStdString();
    j["code"] = code.toStdString();
    // The password is "passwd" here but "pwd" in the wire body, so the two forms cannot stand in
    // for each other.
    j["passwd"] = password.toStdString();
    j["invite_code"] = optionalJson(inviteCode);
    j["device_type"] = deviceType.toStdString();
    j["device_id"] = optionalJson(deviceId);
    return j;
}

api::Json RegisterRequest::wireBody() const
{
    api::Json j = api::Json::object();
    j["account"] = account.toStdString();
    j["pwd"] = password.toStdString();
    j["code"] = code.toStdString();
    return j;
}

QString RegisterRequest::toString() const
{
    // One arg() call fills all places, so a "%2" typed into the account is not replaced.
    return QStringLiteral("RegisterRequest(account: %1, code: %2, password: %3, inviteCode: %4, deviceType: %5, "
                          "deviceId: %6)")
        .arg(account, hiddenSecret(code), hiddenSecret(password), optionalText(inviteCode), deviceType,
             optionalText(deviceId));
}

}  // namespace qel
