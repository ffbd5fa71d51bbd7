/*
 * Posts a description of this machine to the service and remembers when that last worked, per user
 * and version. Listeners on the stored user id and access token queue report() through a timer.
 * report() skips the work while the stored time is recent, otherwise asks DeviceFacts, checks that
 * the login is still the same, posts and then stores the time. m_running holds the users whose
 * report is under way, so two triggers close together do not overlap.
 */
#include "core/account/device_reporter.h"

#include "core/account/device_facts.h"
#include "core/account/stored_credentials.h"
#include "core/network/http_client_provider.h"
#include "foundation/utils/clock.h"
#include "vpn_core/core/platform_values.h"

#include <QLocale>
#include <QTimeZone>
#include <QTimer>

namespace qel {

namespace {

// A default QSize is -1 by -1 and not valid, so a machine without a main view is reported as 0 by
// 0 rather than with negative sizes.
api::Json deviceReportBody(const QString& version, const QString& network, const HardwareFacts& hardware, QSize view)
{
    api::Json body = api::Json::object();
    body["platform"] = platform::operatingSystem().toStdString();
    body["osVersion"] = platform::operatingSystemVersion().toStdString();
    body["appVersion"] = version.toStdString();
    body["deviceModel"] = hardware.model.toStdString();
    body["brand"] = hardware.brand.toStdString();
    body["screenWidth"] = view.isValid() ? view.width() : 0;
    body["screenHeight"] = view.isValid() ? view.height() : 0;
    body["language"] = QLocale::system().bcp47Name().toStdString();
    // The abbreviation can change with daylight saving time, so it is asked for the current
    // moment.
    body["timezone"] = QTimeZone::systemTimeZone().abbreviation(QDateTime::currentDateTime()).toStdString();
    body["network"] = network.isEmpty() ? std::string("none") : network.toStdString();
    return body;
}

}  // namespace

DeviceReporter::DeviceReporter(ProviderContainer& container) : m_container(&container)
{
    m_user = container.listen(
        Preferences::userId,
        [this](PreferencesNotifier<std::optional<QString>>* user) {
            if (hasText(user->state()))
                schedule(*user->state());
        },
        true);
    // Covers a user id stored before the token: the report queued by the user listener may then
    // find no token and end, and this one starts it again once both are there.
    m_token = container.listen(Preferences::accessToken, [this](PreferencesNotifier<std::optional<QString>>* token) {
        if (!token->state() || !m_container)
            return;
        const auto user = m_container->read(Preferences::userId)->state();
        if (hasText(user))
            schedule(*user);
    });
}

QString DeviceReporter::reportKey(const QString& userId, const QString& version)
{
    // The version is part of the key, so an updated application finds no stored time and reports
    // at once.
    return ApiConfig::key(QStringLiteral("device_report.") + userId + u'.' + version);
}

// Passing this as the timer's context drops the call if the reporter is destroyed first.
void DeviceReporter::schedule(const QString& userId)
{
    // Never inside the preference listener that asked for it.
    QTimer::singleShot(0, this, [this, userId] { report(userId); });
}

// The user id is taken by value because the coroutine goes on after the caller's string may be
// gone.
QCoro::Task<void> DeviceReporter::report(QString userId)
{
    // Both the reporter and the container can be destroyed during a co_await, so they are held
    // weakly and tested again afterwards.
    QPointer<DeviceReporter> self(this);
    QPointer<ProviderContainer> container = m_container;
    if (!container)
        co_return;
    const std::shared_ptr<QelApi> api = container->read(httpClientProvider)->client()->api();
    // Nothing suspends between this test and the insert below, so a second trigger for the same
    // user cannot slip in between.
    if (!hasText(api->token) || m_running.contains(userId))
        co_return;
    const QString token = *api->token;
    m_running.insert(userId);

    try {
        const PreferencesStorePtr store = loadedSharedPreferences(*container);
        if (!store)
            throw QelError(QStringLiteral("preferences not loaded"));
        const QString version = container->read(apiEnvironmentProvider)->value().version;
        const QString key = reportKey(userId, version);
        const qint64 now = Clock::instance().nowMs();
        // Without a stored time this is 0, which makes the report due. With a last time of
        // 1,000,000 the next one is due from 87,400,000 on.
        const qint64 last = store->getInt(key).value_or(0);
        if (now - last >= kInterval) {
            const std::shared_ptr<DeviceFacts> facts = container->read(deviceFactsProvider)->value();
            const QString network = co_await facts->connectivity();
            const HardwareFacts hardware = co_await facts->hardware();
            // The user may have changed while the machine was asked.
            if (container && container->read(Preferences::userId)->state() == userId &&
                container->read(Preferences::accessToken)->state() == token) {
                ApiCall call{.path = QStringLiteral("/api/report_device"),
                             .method = QStringLiteral("POST"),
                             .body = deviceReportBody(version, network, hardware, facts->mainViewSize()),
                             .mutation = true};
                co_await api->call(std::move(call));
                // Stored only after the call has succeeded; an exception before this point leaves
                // the old time in place, so the report stays due.
                if (!co_await store->setInt(key, now))
                    throw QelError(QStringLiteral("report time not stored"));
            }
        }
    } catch (...) {
        // Nothing reaches the user; the next trigger tries again.
    }
    // Reached after success and failure alike. An id left in the set would block that user's
    // reports for as long as the reporter lives.
    if (self)
        self->m_running.remove(userId);
}

const Provider<DeviceReporter> deviceReportingProvider(
    QStringLiteral("deviceReportingProvider"), [](Ref& ref) { return new DeviceReporter(ref.container()); });

}  // namespace qel

#include "moc_device_reporter.cpp"
