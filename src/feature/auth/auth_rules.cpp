/*
 * Checks what the account forms take in and finds the texts they show. The checks return a verdict
 * or an error key, while failureMessage() and text() return words ready for display.
 */
#include "feature/auth/auth_rules.h"

#include "core/api/qel_api_exception.h"
#include "core/localization/locale_settings.h"
#include "gen/translations.h"
#include "vpn_core/utils/validators.h"

namespace qel::auth {

bool identifierPasses(const QString& identifier)
{
    const QString trimmed = identifier.trimmed();
    return Validators::isValidIdentifier(trimmed, !trimmed.contains(u'@'));
}

QString newPasswordError(const QString& password, const QString& emptyKey, const QString& tooShortKey)
{
    if (password.isEmpty())
        return emptyKey;
    if (password.size() < kMinPasswordLength)
        return tooShortKey;
    return {};
}

QString failureMessage(const ResponseFailure& failure)
{
    // An API failure with an empty message falls through to the general text, so the toast is not
    // blank.
    if (const auto* api = failure.asApi(); api && !api->message.isEmpty())
        return api->message;
    return text(QStringLiteral("failure.unexpected"));
}

QString text(const QString& key) { return apiText(key); }

QString text(const QString& key, const QVariantMap& args)
{
    const TextEntry entry = LocaleSettings::instance().currentTranslations()[key];
    if (entry.isParameterised()) {
        const auto called = entry.call(args);
        // If the entry cannot be filled with these arguments, the key itself is shown.
        return called ? *called : key;
    }
    // Some tables keep the placeholder in a plain text.
    QString out = entry.text();
    // With seconds = 60, "{seconds}" becomes "60"; a placeholder without an argument stays in the
    // text. Arguments are applied one after another in key order.
    for (auto it = args.cbegin(); it != args.cend(); ++it)
        out.replace(u'{' + it.key() + u'}', it.value().toString());
    return out;
}

}  // namespace qel::auth
