#pragma once
// The preparation of one activity: its arguments checked against the
// signed-in state, and its final address built (the activity's own address
// with the extra values, the application key, the business code and, for a
// signed activity, the user id, a time stamp and the signature).

#include "feature/activity_webview/activity_args.h"
#include "feature/activity_webview/activity_state.h"
#include "foundation/providers/provider_container.h"

#include <QPointer>

namespace qel {

class ActivityWebViewNotifier : public ValueHolder<ActivityState> {
    Q_OBJECT
public:
    ActivityWebViewNotifier(ProviderContainer& container, ActivityArgs args);

    const ActivityArgs& args() const { return m_args; }

    // Runs the checks and leaves the outcome in the state: ready with the
    // address, or the failure. Never throws; each call starts again from
    // loading and ends in the same turn.
    void prepare();

private:
    QPointer<ProviderContainer> m_container;
    ActivityArgs m_args;
};

// One holder per argument object, released when no page watches it.
extern const ProviderFamily<ActivityWebViewNotifier, ActivityArgs> activityWebViewProvider;

// The activity's final address; throws QelError when its address cannot be
// read. The query keeps the address's own values in their order, then new
// keys of the extra values, app_key (unless given), uid, ts and sign (signed
// activities) and bizCode; a key already present keeps its place.
QString buildActivityUrl(const QString& appKey, const ActivityArgs& args, const QString& userId);

// The signature of a signed activity address: lower-case hex MD5 of the user
// id, the time stamp and the signing constant.
QString activitySignature(const QString& userId, const QString& timestamp, const QString& signingConstant);

// Only web addresses open in an activity page: an address of another scheme
// ("javascript:", "file:", "data:", an application's own scheme) or without
// a host would run with the bridge attached.
bool isActivityAddress(const QUrl& url);

}  // namespace qel
