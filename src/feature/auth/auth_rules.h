#pragma once
// The rules every account form shares: identifiers and codes are trimmed, an
// identifier holding "@" is an e-mail address and any other a phone number,
// passwords are taken exactly as typed and a new one needs 8 UTF-16 units;
// and how a failed call reads in a toast.

#include "core/api/response_failure.h"

#include <QString>
#include <QVariantMap>

namespace qel::auth {

// Length a new password needs at least.
inline constexpr int kMinPasswordLength = 8;
// Seconds before a code can be sent again.
inline constexpr int kResendSeconds = 60;

// Whether the trimmed identifier is a whole e-mail address (with "@") or a
// phone number (without).
bool identifierPasses(const QString& identifier);

// The error key of a new password: emptyKey when empty, tooShortKey below
// kMinPasswordLength, "" when it passes.
QString newPasswordError(const QString& password, const QString& emptyKey, const QString& tooShortKey);

// The toast of a failed call: the service's (or the client's coded) message,
// else the text of "failure.unexpected".
QString failureMessage(const ResponseFailure& failure);

// The text of a key in the current language, and of a key with named
// placeholders filled in.
QString text(const QString& key);
QString text(const QString& key, const QVariantMap& args);

}  // namespace qel::auth
