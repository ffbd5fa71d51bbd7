/*
 * Builds the values that the account pages show from the account facts. of() first chooses the
 * contact line, in the order email, masked phone, user id, and then copies the flag and expiry of
 * the highest level. hasContact() and initial() later recognise the user id form by its prefix, so
 * that prefix must stay the one of() writes.
 */
#include "core/account_display/account_display.h"

namespace qel {

namespace {

const QString kIdPrefix = QStringLiteral("ID: ");
// The first letter of the product name in the window title.
constexpr char16_t kProductInitial = u'Q';

// Punctuation, spaces and symbols are passed over. Characters outside the 16-bit range arrive as
// two surrogates, which lie in none of these ranges.
bool initialCandidate(QChar c)
{
    const char16_t u = c.unicode();
    const bool asciiLetter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
    const bool digit = u >= u'0' && u <= u'9';
    const bool ideograph = u >= 0x4E00 && u <= 0x9FFF;
    return asciiLetter || digit || ideograph;
}

QDateTime fromUnixSeconds(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
}

}  // namespace

AccountDisplay AccountDisplay::of(const std::optional<AccountFacts>& account, const std::optional<QString>& fallbackId)
{
    AccountDisplay display;
    // The fallback parameter counts only without an account; otherwise the account's own id is
    // used, even if empty.
    display.fallbackId = account ? account->userId : fallbackId.value_or(QString());
    const QString email = account ? account->email.value_or(QString()) : QString();
    const QString phone = account ? account->phone.value_or(QString()) : QString();
    if (!email.isEmpty())
        display.contact = email;
    else if (!phone.isEmpty())
        display.contact = maskPhone(phone);
    else if (!display.fallbackId.isEmpty())
        display.contact = kIdPrefix + display.fallbackId;
    else
        display.contact = kIdPrefix + QStringLiteral("—");
    if (!account)
        return display;

    display.level = account->highestLevel();
    // Stays 0 for "FREE", which matches none of the branches below, so no expiry is copied for
    // that level.
    qint64 flag = 0;
    std::optional<qint64> expireTime;
    std::optional<QString> expireText;
    if (display.level == u"SVIP") {
        flag = account->isSvip;
        expireTime = account->svipExpireTime;
        expireText = account->svipExpireText;
    } else if (display.level == u"VIP") {
        flag = account->isVipFlag;
        expireTime = account->vipExpireTime;
        expireText = account->vipExpireText;
    } else if (display.level == u"FVIP") {
        flag = account->isFvip;
        expireTime = account->fvipExpireTime;
        expireText = account->fvipExpireText;
    }
    display.permanent = flag == -1;
    // Leaves before the expiry is copied, so a permanent level carries neither date nor text even
    // if the record has them.
    if (display.permanent)
        return display;
    display.expireText = expireText;
    // A time of 0 or below stands for no date; converted, 0 would show as a day around the start
    // of 1970.
    if (expireTime && *expireTime >= 1)
        display.expiry = fromUnixSeconds(*expireTime);
    return display;
}

// Keeps three characters of a longer local part: "someone@host" becomes "som****@host". With three
// or fewer none are shown, so "bob@host" becomes "***@host". Text without an @ comes back
// unchanged.
QString AccountDisplay::maskEmail(const QString& email)
{
    const qsizetype at = email.indexOf(u'@');
    if (at < 0)
        return email;
    const QString local = email.left(at);
    const QString domain = email.mid(at + 1);
    if (local.size() > 3)
        return local.left(3) + QStringLiteral("****@") + domain;
    return QStringLiteral("***@") + domain;
}

// Works on the digits alone, so "+1 234-567-8901" becomes "123****8901". Below seven digits the
// first three and last four would overlap, and the text is returned as it came.
QString AccountDisplay::maskPhone(const QString& phone)
{
    QString digits;
    for (QChar c : phone) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    if (digits.size() < 7)
        return phone;
    return digits.left(3) + QStringLiteral("****") + digits.right(4);
}

bool AccountDisplay::hasContact() const
{
    return !contact.startsWith(kIdPrefix);
}

QString AccountDisplay::initial() const
{
    // A contact of the "ID: " form carries no name of its own.
    const QString& source = hasContact() ? contact : fallbackId;
    // "_ann@host" gives "A", and the id "42" gives "4" rather than the "I" of the prefix. If no
    // character qualifies, the product initial is used.
    for (QChar c : source) {
        if (initialCandidate(c))
            return QString(c).toUpper();
    }
    return QString(QChar(kProductInitial));
}

}  // namespace qel
