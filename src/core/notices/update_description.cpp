/*
 * Flattens an update text, given as an object or a plain string, to plain text by removing tags
 * before decoding a few entities.
 */
#include "core/notices/update_description.h"

#include <QRegularExpression>

namespace qel::models {

QString updateDescription(const api::Json& value)
{
    QString text;
    if (value.is_object())
        text = api::string(api::member(value, "title")) + u'\n' + api::string(api::member(value, "content_html"));
    else
        text = api::string(value);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    // A space keeps words apart: "one<br>two" becomes "one two".
    text.replace(tag, QStringLiteral(" "));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // Decoded last, so "&amp;lt;" ends as "&lt;" and is not decoded twice.
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text.trimmed();
}

}  // namespace qel::models
