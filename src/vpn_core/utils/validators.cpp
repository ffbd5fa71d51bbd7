#include "vpn_core/utils/validators.h"

#include <QRegularExpression>

namespace qel {

// Every pattern ends in \z, not $: the whole text must match, and a trailing
// line feed must not slip through. \d and \s stay ASCII (no Unicode mode).

namespace {

// A non-blank character as ECMAScript regular expressions define blanks
// (ASCII white space plus the Unicode space separators and BOM).
QString nonBlank()
{
    return QStringLiteral(R"([^\s\x{00a0}\x{1680}\x{2000}-\x{200a}\x{2028}\x{2029}\x{202f}\x{205f}\x{3000}\x{feff}])");
}

QRegularExpression urlPattern()
{
    QString pattern = QStringLiteral(
        R"(^(?:(?:(?:https?|ftp):)?//)(?:\S+(?::\S*)?@)?(?:(?!(?:10|127)(?:\.\d{1,3}){3})(?!(?:169\.254|192\.168)(?:\.\d{1,3}){2})(?!172\.(?:1[6-9]|2\d|3[0-1])(?:\.\d{1,3}){2})(?:[1-9]\d?|1\d\d|2[01]\d|22[0-3])(?:\.(?:1?\d{1,2}|2[0-4]\d|25[0-5])){2}(?:\.(?:[1-9]\d?|1\d\d|2[0-4]\d|25[0-4]))|(?:(?:[a-z0-9\x{00a1}-\x{ffff}][a-z0-9\x{00a1}-\x{ffff}_-]{0,62})?[a-z0-9\x{00a1}-\x{ffff}]\.)+(?:[a-z\x{00a1}-\x{ffff}]{2,}\.?))(?::\d{2,5})?(?:[/?#]\S*)?\z)");
    pattern.replace(QStringLiteral(R"(\S)"), nonBlank());
    return QRegularExpression(pattern);
}

}  // namespace

bool isPort(const QString& text)
{
    static const QRegularExpression port(QStringLiteral(
        R"(^([1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])\z)"));
    return port.match(text).hasMatch();
}

bool isUrl(const QString& text)
{
    static const QRegularExpression url = urlPattern();
    return url.match(text.trimmed().toLower()).hasMatch();
}

namespace Validators {

bool isValidEmail(const QString& text)
{
    static const QRegularExpression email(QStringLiteral(R"(^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,}\z)"));
    return !text.isEmpty() && email.match(text).hasMatch();
}

bool isValidPhone(const QString& text)
{
    static const QRegularExpression phone(QStringLiteral(R"(^1\d{10}\z)"));
    return !text.isEmpty() && phone.match(text).hasMatch();
}

bool isValidIdentifier(const QString& text, bool isPhone)
{
    return isPhone ? isValidPhone(text) : isValidEmail(text);
}

}  // namespace Validators
}  // namespace qel
