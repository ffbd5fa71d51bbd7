#include "feature/app/app_entry.h"

#include "core/account/connection_reporter.h"
#include "core/account/device_reporter.h"
#include "core/connect/connect_notifier.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/locale_settings.h"
#include "feature/vip/notifier/vip_packages_notifier.h"
#include "core/node/country_notifier.h"
#include "core/router/app_router.h"
#include "core/session/qel_session_provider.h"
#include "core/traffic/traffic_stats_notifier.h"
#include "core/vpn/desktop/desktop_tun.h"
#include "feature/app/app_notifier.h"
#include "feature/desktop/desktop_system_tray_controller.h"
#include "feature/history/connection_history_recorder.h"
#include "foundation/logger/logger.h"
#include "foundation/preferences/general_preferences.h"

#include <QGuiApplication>
#include <QTimer>

namespace qel {

namespace {

const Logger& log() { return Logger::named(QStringLiteral("AppEntry")); }

VpnLine lineOf(const CountryModel& model)
{
    VpnLine line;
    line.lineId = model.lineId;
    line.name = model.country;
    line.isoCode = model.isoCode;
    line.group = groupLevelCode(model.vipLevel);
    line.country = model.country;
    return line;
}

CountryModel modelOf(const VpnLine& line)
{
    CountryModel model;
    model.lineId = line.lineId;
    model.country = line.name;
    model.isoCode = line.isoCode;
    model.vipLevel = groupLevelFromCode(line.group);
    model.isSelected = false;
    return model;
}

// Started without waiting; a failure to store the choice is only logged.
QCoro::Task<void> selectLineDetached(QPointer<QelSession> session, std::optional<VpnLine> line)
{
    if (!session)
        co_return;
    try {
        co_await session->selectLine(std::move(line));
    } catch (...) {
        log().warning(QStringLiteral("line choice not passed on: ") + currentErrorInfo().error);
    }
}

std::optional<QString> signedInUser(ProviderContainer& c)
{
    std::optional<QString> user = c.read(Preferences::userId)->value();
    if (user && user->isEmpty())
        user.reset();
    return user;
}

QCoro::Task<void> reloadSessionData(QPointer<QelSession> session)
{
    try {
        if (!session || !session->account())
            co_return;
        co_await session->refreshAccount();
        if (session)
            co_await session->refreshCatalog();
    } catch (...) {
        log().info(QStringLiteral("localized account data not refreshed: ") + currentErrorInfo().error);
    }
}

QCoro::Task<void> reloadLines(QPointer<CountryNotifier> countries)
{
    if (countries)
        co_await countries->loadServers();
}

}  // namespace

AppEntry::AppEntry(QObject* parent) : ViewModel(parent) {}

AppEntry::~AppEntry()
{
    m_listeners.clear();
    m_coordinators.clear();
}

void AppEntry::keepCoordinators(ProviderContainer& c)
{
    auto keep = [&]<class H>(const Provider<H>& provider) {
        try {
            m_coordinators.push_back(c.listen(provider, [](H*) {}));
        } catch (...) {
            log().error(provider.name() + QStringLiteral(" could not be started"), currentErrorInfo().error);
        }
    };
    // Each lives from here to the end of the run; one coordinator more is
    // one line more.
    keep(connectionReportingProvider);
    keep(deviceReportingProvider);
    keep(connectionHistoryRecorderProvider);
    keep(connectNotifierProvider);
    keep(connectionDelaySyncProvider);
    keep(desktopHttpTransportSyncProvider);
    keep(qelSessionProvider);
    // The application state runs its start-up check as soon as it exists,
    // and the router starts from the login flag.
    keep(appNotifierProvider);
    keep(appRouterProvider);
    // The window may have made the router before the preferences loaded;
    // from here on it follows the login flag in any case.
    try {
        c.read(appRouterProvider)->followLogin(c);
    } catch (...) {
        log().error(QStringLiteral("the router does not follow the login flag"), currentErrorInfo().error);
    }
    // The tray follows the holders from here on; the desktop shell shows it
    // after the first frame.
    keep(desktopTraySyncProvider);
}

void AppEntry::bind(ProviderContainer& container)
{
    keepCoordinators(container);
    QPointer<AppEntry> self(this);
    QPointer<ProviderContainer> c(&container);

    // Each listener on its own: a holder that cannot be built (the
    // preferences did not load) costs only what depends on it.
    auto listen = [&](const QString& what, const std::function<Subscription()>& make) {
        try {
            m_listeners.push_back(make());
        } catch (...) {
            log().error(what + QStringLiteral(" not followed"), currentErrorInfo().error);
        }
    };

    listen(QStringLiteral("line choice"), [&] {
        return container.listen(serverSelectionNotifierProvider, [self, c](ServerSelectionNotifier* s) {
            if (!self || !c || self->m_showingAccountLine)
                return;
            self->m_lineChosen = true;
            std::optional<VpnLine> line;
            if (const ServerSelection::Ptr selection = s->value(); selection && selection->country())
                line = lineOf(*selection->country());
            try {
                selectLineDetached(QPointer<QelSession>(c->read(qelSessionProvider)), std::move(line));
            } catch (...) {
                log().warning(QStringLiteral("no session for the line choice: ") + currentErrorInfo().error);
            }
        });
    });

    // Another account signed in (or nobody): the selection must not keep
    // the line the one before chose.
    listen(QStringLiteral("account's line"), [&] {
        m_lineOwner = signedInUser(container);
        return container.listen(Preferences::userId, [self](auto*) {
            if (self)
                self->followAccountLine();
        });
    });

    listen(QStringLiteral("connection start"), [&] {
        m_lastConnectKind = int(container.read(connectNotifierProvider)->state().kind());
        return container.listen(connectNotifierProvider, [self, c](ConnectNotifier* connect) {
            if (!self || !c)
                return;
            const int kind = int(connect->state().kind());
            const bool intoConnecting =
                kind == int(ConnectionStatus::Kind::connecting) && self->m_lastConnectKind != kind;
            self->m_lastConnectKind = kind;
            if (!intoConnecting)
                return;
            try {
                c->read(qelSessionProvider)->beginConnection();
            } catch (...) {
                log().warning(QStringLiteral("no session for the connection start: ") + currentErrorInfo().error);
            }
        });
    });

    listen(QStringLiteral("display language"), [&] {
        return container.listen(
            localePreferencesProvider,
            [self](LocalePreferences* locale) {
                if (self)
                    self->onLocale(locale->value());
            },
            true);
    });

    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        m_active = app->applicationState() == Qt::ApplicationActive;
        m_seenActive = m_active;
        connect(app, &QGuiApplication::applicationStateChanged, this, &AppEntry::onApplicationState);
    }

    QTimer::singleShot(0, this, [self] {
        if (self)
            self->refreshSession();
    });
}

void AppEntry::followAccountLine()
{
    ProviderContainer* c = container();
    if (!c)
        return;
    const std::optional<QString> user = signedInUser(*c);
    if (user == m_lineOwner)
        return;
    m_lineOwner = user;
    std::optional<CountryModel> line;
    if (user) {
        Subscription keep = c->listen(countryNotifierProvider, [](CountryNotifier*) {});
        line = c->read(countryNotifierProvider)->selectedCountry();
    }
    m_showingAccountLine = true;
    auto* selection = c->read(serverSelectionNotifierProvider);
    if (line)
        selection->setManualMode(*line);
    else
        selection->setAutoMode();
    m_showingAccountLine = false;
    // The new account's remembered line may still be applied once.
    m_lineChosen = false;
}

void AppEntry::onApplicationState(Qt::ApplicationState state)
{
    // The window's first activation is the start itself, which refreshes
    // already; only a return after leaving the foreground counts.
    const bool active = state == Qt::ApplicationActive;
    const bool returning = active && !m_active && m_seenActive;
    m_active = active;
    m_seenActive = m_seenActive || active;
    if (returning)
        resumed();
}

void AppEntry::resumed() { refreshSession(); }

QCoro::Task<void> AppEntry::refreshSession()
{
    QPointer<AppEntry> self(this);
    QPointer<ProviderContainer> c(container());
    if (!c || m_refreshRunning)
        co_return;
    m_refreshRunning = true;
    try {
        QPointer<QelSession> session(c->read(qelSessionProvider));
        if (session && !session->account()) {
            co_await session->restore();
            if (self && c && session && !self->m_lineChosen && session->line())
                c->read(serverSelectionNotifierProvider)->setManualMode(modelOf(*session->line()));
        }
        if (session && session->pendingOrder())
            co_await session->recheckOrder();
        else if (session && session->account())
            co_await session->refreshAccount();
    } catch (...) {
        log().info(QStringLiteral("session refresh ended early: ") + currentErrorInfo().error);
    }
    if (!self)
        co_return;
    self->m_refreshRunning = false;
    emit self->refreshFinished();
}

void AppEntry::onLocale(AppLocale chosen)
{
    const bool changed = m_localeMemo.has_value() && *m_localeMemo != chosen;
    m_localeMemo = chosen;
    if (LocaleSettings::instance().currentLocale() == chosen && !changed)
        return;
    // After the frame that shows the choice, so the switch does not hold it up.
    QPointer<AppEntry> self(this);
    QTimer::singleShot(0, this, [self, chosen, changed] {
        LocaleSettings::instance().setLocale(chosen);
        if (self && changed)
            self->reloadLocalizedData();
    });
}

void AppEntry::reloadLocalizedData()
{
    ProviderContainer* c = container();
    if (!c)
        return;
    try {
        reloadLines(QPointer<CountryNotifier>(c->read(countryNotifierProvider)));
        reloadSessionData(QPointer<QelSession>(c->read(qelSessionProvider)));
        // A shown membership page loads its plans again in the new language;
        // without one there is nothing held to reload.
        c->invalidate(vipPackagesLoadProvider);
    } catch (...) {
        log().warning(QStringLiteral("localized data not reloaded: ") + currentErrorInfo().error);
    }
}

}  // namespace qel

#include "moc_app_entry.cpp"
