#pragma once
// What the profile, settings, drawer and membership pages show of the
// signed-in account: the contact line, the avatar initial and the highest
// membership with its expiry.

#include "core/account_display/account_facts.h"
#include "foundation/model/record.h"

#include <QDateTime>

namespace qel {

struct AccountDisplay {
    QString contact;
    QString fallbackId;
    QString level = QStringLiteral("FREE");
    std::optional<QDateTime> expiry;
    std::optional<QString> expireText;
    bool permanent = false;
    QEL_RECORD(AccountDisplay, contact, fallbackId, level, expiry, expireText, permanent)

    // `account` is absent when nobody is signed in.
    static AccountDisplay of(const std::optional<AccountFacts>& account,
                             const std::optional<QString>& fallbackId = std::nullopt);
    static QString maskEmail(const QString& email);
    static QString maskPhone(const QString& phone);

    bool hasContact() const;
    // One upper-case character for the avatar.
    QString initial() const;
};

}  // namespace qel
