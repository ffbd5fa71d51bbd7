#pragma once
// Input checks. Each pattern must match the whole text.

#include <QString>

namespace qel {

// A decimal port from 1 to 65535: no sign, blanks or leading zeros.
bool isPort(const QString& text);
// An http(s)/ftp address (scheme optional, "//" required) with a public IPv4
// host or a domain name; the text is trimmed and lower-cased first.
bool isUrl(const QString& text);

namespace Validators {
bool isValidEmail(const QString& text);
// Eleven digits, the first being 1.
bool isValidPhone(const QString& text);
// The phone rule when isPhone, else the e-mail rule.
bool isValidIdentifier(const QString& text, bool isPhone);
}  // namespace Validators

}  // namespace qel
