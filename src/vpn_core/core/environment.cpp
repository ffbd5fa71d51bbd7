/*
 * Gives environments and release channels their text forms and finds the release for a build
 * setting. A release has two spellings, enumName and releaseKey, which differ for googlePlay, so
 * they are not interchangeable.
 */
#include "vpn_core/core/environment.h"

namespace qel {

QString enumName(Environment value)
{
    return value == Environment::dev ? QStringLiteral("dev") : QStringLiteral("prod");
}

QString printedForm(Environment value)
{
    return QStringLiteral("Environment.") + enumName(value);
}

QString enumName(Release value)
{
    return value == Release::general ? QStringLiteral("general") : QStringLiteral("googlePlay");
}

QString releaseKey(Release value)
{
    return value == Release::general ? QStringLiteral("general") : QStringLiteral("google-play");
}

QString printedForm(Release value)
{
    return QStringLiteral("Release.") + enumName(value);
}

Release releaseForKey(const QString& key)
{
    // Keys are compared, not enum names: "google-play" gives googlePlay, while "googlePlay"
    // matches neither key and falls through to general.
    for (Release r : {Release::general, Release::googlePlay}) {
        if (releaseKey(r) == key)
            return r;
    }
    return Release::general;
}

Release readRelease()
{
    return releaseForKey(QStringLiteral(QEL_RELEASE_CHANNEL));
}

}  // namespace qel
