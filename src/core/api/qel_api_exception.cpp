/*
 * Builds errors whose text is looked up in the display language current at that moment and then
 * stored, so a later language change does not alter them.
 */
#include "core/api/qel_api_exception.h"

#include "core/localization/locale_settings.h"
#include "gen/translations.h"

namespace qel {

QelApiException::QelApiException(int code, const QString& message) : QelError(message), m_code(code) {}

QString apiText(const QString& key)
{
    return LocaleSettings::instance().currentTranslations()[key].text();
}

QelApiException QelApiException::keyed(int code, const QString& key)
{
    return QelApiException(code, apiText(key));
}

QelApiException QelApiException::httpFailed(int status)
{
    const auto text = LocaleSettings::instance().currentTranslations()[u"errors.httpFailed"].call({{QStringLiteral("status"), status}});
    // A 503 becomes code -503; when the translation yields nothing the message is empty, and
    // apiErrorText then returns its fallback.
    return QelApiException(-status, text.value_or(QString()));
}

QString apiErrorText(const std::exception& error, const QString& fallback)
{
    if (const auto* e = dynamic_cast<const QelApiException*>(&error); e && !e->message().isEmpty())
        return e->message();
    return fallback;
}

}  // namespace qel
