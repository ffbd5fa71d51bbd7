/*
 * Checks one activity's arguments against the sign-in and service state, then turns them into the
 * address its page loads. Preparation is a chain of early exits: a failed check stores its own
 * error state and returns, so the address builder runs only when every check has passed. The user
 * id read along the way is handed to the builder, which puts it in both the query and the
 * signature of a signed activity. Nothing here waits, so the outcome is in the state once the call
 * returns.
 */
#include "feature/activity_webview/activity_web_view_notifier.h"

#include "core/account/login_state.h"
#include "core/api/build_settings.h"
#include "core/network/http_client_provider.h"
#include "foundation/preferences/general_preferences.h"
#include "foundation/utils/clock.h"

#include <QCryptographicHash>
#include <QUrl>

namespace qel {

namespace {

bool signedIn(ProviderContainer& container)
{
    try {
        return container.read(loginStateProvider)->value();
    } catch (...) {
        return false;
    }
}

// The service address the client talks to; "" while none has been chosen
// (or the client cannot be built yet).
QString serviceBaseAddress(ProviderContainer& container)
{
    try {
        return container.read(httpClientProvider)->client()->api()->engine()->options().baseUrl.toString();
    } catch (...) {
        return {};
    }
}

// Empty stands both for no stored id and for a failed read; prepare() turns either into a login
// error when the activity is signed.
QString storedUserId(ProviderContainer& container)
{
    try {
        return container.read(Preferences::userId)->state().value_or(QString());
    } catch (...) {
        return {};
    }
}

// Overwrites the first pair with this key where it stands, else appends. Setting a=3 on a=1, b=2
// gives a=3, b=2, so the order of the address survives.
void setValue(TextPairs& pairs, const QString& key, const QString& value)
{
    for (auto& pair : pairs) {
        if (pair.first == key) {
            pair.second = value;
            return;
        }
    }
    pairs.append({key, value});
}

bool hasKey(const TextPairs& pairs, const QString& key)
{
    return std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == key; });
}

}  // namespace

ActivityWebViewNotifier::ActivityWebViewNotifier(ProviderContainer& container, ActivityArgs args)
    : ValueHolder<ActivityState>(ActivityInitial{}), m_container(&container), m_args(std::move(args))
{
}

void ActivityWebViewNotifier::prepare()
{
    set(ActivityLoading{});
    if (!m_container)
        return set(ActivityError{ActivityUnexpected{QStringLiteral("the application is closing")}});
    ProviderContainer& container = *m_container;

    if (m_args.url().isEmpty())
        return set(ActivityError{ActivityUrlInvalid{}});
    // Only web pages open with the bridge. A web address that cannot be
    // read fails below, with the reader's reason.
    const QUrl address(m_args.url(), QUrl::StrictMode);
    // Read from the raw text, so it does not depend on the address parsing. Text without a colon
    // comes back whole, so "example.com/x" is refused as no web scheme.
    const QString scheme = m_args.url().section(u':', 0, 0).toLower();
    if ((scheme != u"http" && scheme != u"https") || (address.isValid() && !isActivityAddress(address)))
        return set(ActivityError{ActivityUrlInvalid{}});
    if (m_args.needLogin() && !signedIn(container))
        return set(ActivityError{ActivityLoginRequired{}});
    if (m_args.signs() && serviceBaseAddress(container).isEmpty())
        return set(ActivityError{ActivityNetwork{}});
    // buildActivityUrl() uses the id only for signed activities, so an empty one is an error only
    // there.
    const QString userId = m_args.signs() || m_args.needLogin() ? storedUserId(container) : QString();
    if (m_args.signs() && userId.isEmpty())
        return set(ActivityError{ActivityLoginRequired{}});

    try {
        // An address a link or a page asked for gets no application key
        // (and no signature, see signs()).
        set(ActivityReady{buildActivityUrl(m_args.fromLocation() ? QString() : build::appKey(), m_args, userId)});
    } catch (...) {
        set(ActivityError{ActivityUnexpected{currentErrorInfo().error}});
    }
}

const ProviderFamily<ActivityWebViewNotifier, ActivityArgs> activityWebViewProvider(
    QStringLiteral("activityWebViewProvider"),
    [](Ref& ref, const ActivityArgs& args) { return new ActivityWebViewNotifier(ref.container(), args); },
    {.autoDispose = true});

QString activitySignature(const QString& userId, const QString& timestamp, const QString& signingConstant)
{
    // Joined without separators: id "1001" and time "1700000000" start the text as
    // "10011700000000". Another order gives another digest.
    const QByteArray joined = (userId + timestamp + signingConstant).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(joined, QCryptographicHash::Md5).toHex());
}

bool isActivityAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

QString buildActivityUrl(const QString& appKey, const ActivityArgs& args, const QString& userId)
{
    const QUrl url(args.url(), QUrl::StrictMode);
    if (!url.isValid())
        throw QelError(QStringLiteral("Invalid activity address: ") + url.errorString());

    TextPairs query;
    // Going through setValue() folds repeated keys: a=1&b=2&a=3 becomes a=3&b=2.
    for (const auto& [key, value] : formDecode(url.query(QUrl::FullyEncoded)))
        setValue(query, key, value);
    for (const auto& [key, value] : args.extra())
        setValue(query, key, value);
    // Tested after the extra values are merged, so a key from either source wins, even with an
    // empty value.
    if (!hasKey(query, QStringLiteral("app_key")) && !appKey.isEmpty())
        query.append({QStringLiteral("app_key"), appKey});
    if (args.signs()) {
        // Whole seconds: 1700000000999 ms gives "1700000000". The same string is sent and signed,
        // so the two cannot differ.
        const QString ts = QString::number(Clock::instance().nowMs() / 1000);
        // Set after the merge, so uid, ts or sign values from the address or the extras are
        // replaced.
        setValue(query, QStringLiteral("uid"), userId);
        setValue(query, QStringLiteral("ts"), ts);
        setValue(query, QStringLiteral("sign"), activitySignature(userId, ts, build::signKey()));
    }
    setValue(query, QStringLiteral("bizCode"), args.bizCode());

    QString text = url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::FullyEncoded);
    text += u'?' + formEncode(query);
    if (url.hasFragment())
        text += u'#' + url.fragment(QUrl::FullyEncoded);
    return text;
}

}  // namespace qel

#include "moc_activity_web_view_notifier.cpp"
