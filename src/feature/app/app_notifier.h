#pragma once
// Application-wide interface state: the routing mode as screens and the tray
// show it, the version check's answer and the flags that make the home
// screen open its start dialogs (update, membership required, first-use
// agreement), the floating connect button's visibility, and copies of the
// connected and membership flags. QML reads it as the singleton
// `AppNotifier`.

#include "feature/app/version_update.h"
#include "foundation/preferences/connection_mode.h"
#include "foundation/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace qel {

enum class RouteMode { smart, global };
QString enumName(RouteMode mode);
ConnectionMode toConnectionMode(RouteMode mode);
RouteMode toRouteMode(ConnectionMode mode);

enum class UpdateCheckResult { available, latest, failed };

struct AppState {
    bool isConnected = false;
    bool isPremium = false;
    bool updateDialogOpen = false;
    bool isUpdateForced = false;
    // Once the start-up's version check has ended, whatever its outcome.
    bool updateChecked = false;
    bool vipRequiredDialogOpen = false;
    bool showFloatingButton = false;
    RouteMode routeMode = RouteMode::smart;
    bool firstUseOpen = false;
    // Persisted under "firstUseAccepted".
    bool firstUseAccepted = false;
    // The last answer of a successful check.
    std::optional<VersionUpdateResponse> versionUpdate;
    QString currentVersion;

    bool operator==(const AppState&) const = default;
};

class AppNotifier : public Holder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY changed)
    Q_PROPERTY(bool isPremium READ isPremium NOTIFY changed)
    Q_PROPERTY(bool updateDialogOpen READ updateDialogOpen NOTIFY changed)
    Q_PROPERTY(bool isUpdateForced READ isUpdateForced NOTIFY changed)
    Q_PROPERTY(bool updateChecked READ updateChecked NOTIFY changed)
    Q_PROPERTY(bool vipRequiredDialogOpen READ vipRequiredDialogOpen NOTIFY changed)
    Q_PROPERTY(bool showFloatingButton READ showFloatingButton NOTIFY changed)
    Q_PROPERTY(QString routeMode READ routeModeName NOTIFY changed)
    Q_PROPERTY(bool firstUseOpen READ firstUseOpen NOTIFY changed)
    Q_PROPERTY(bool firstUseAccepted READ firstUseAccepted NOTIFY changed)
    // {needUpdate, forceUpdate, latestVersion, downloadUrl, updateContent}
    // (texts "" when absent); an empty map before a check succeeded.
    Q_PROPERTY(QVariantMap versionUpdate READ versionUpdateMap NOTIFY changed)
    Q_PROPERTY(QString currentVersion READ currentVersion NOTIFY changed)
public:
    // The preference written when the user accepts the agreement (stored
    // directly, outside the account namespace).
    static inline const QString firstUseKey = QStringLiteral("firstUseAccepted");

    explicit AppNotifier(Ref& ref);
    // A fixed state that follows nothing and checks nothing (pictures, tests
    // of the dialogs).
    explicit AppNotifier(AppState fixed) : m_state(std::move(fixed)), m_startupDone(true) {}
    static AppNotifier* create(QQmlEngine* engine, QJSEngine*);

    const AppState& state() const { return m_state; }

    bool isConnected() const { return m_state.isConnected; }
    bool isPremium() const { return m_state.isPremium; }
    bool updateDialogOpen() const { return m_state.updateDialogOpen; }
    bool isUpdateForced() const { return m_state.isUpdateForced; }
    bool updateChecked() const { return m_state.updateChecked; }
    bool vipRequiredDialogOpen() const { return m_state.vipRequiredDialogOpen; }
    bool showFloatingButton() const { return m_state.showFloatingButton; }
    QString routeModeName() const { return enumName(m_state.routeMode); }
    bool firstUseOpen() const { return m_state.firstUseOpen; }
    bool firstUseAccepted() const { return m_state.firstUseAccepted; }
    QVariantMap versionUpdateMap() const;
    QString currentVersion() const { return m_state.currentVersion; }

    // Shows the mode at once and hands it to the connect controller without
    // waiting; a refused change shows the error in a toast.
    void setRouteMode(RouteMode mode);
    // "smart" or "global"; anything else is ignored.
    Q_INVOKABLE void setRouteMode(const QString& mode);
    Q_INVOKABLE void openVipRequired() { change([](AppState& s) { s.vipRequiredDialogOpen = true; }); }
    Q_INVOKABLE void closeVipRequired() { change([](AppState& s) { s.vipRequiredDialogOpen = false; }); }
    Q_INVOKABLE void openUpdateDialog(bool forced);
    Q_INVOKABLE void closeUpdateDialog();
    // Opens the agreement unless it was accepted.
    Q_INVOKABLE void openFirstUse();
    // Closes it for good: remembered now and stored without waiting.
    Q_INVOKABLE void acceptFirstUse();
    // Part of every sign-out: the agreement closes (and stays unaccepted).
    Q_INVOKABLE void logOut() { change([](AppState& s) { s.firstUseOpen = false; }); }
    Q_INVOKABLE void setShowFloatingButton(bool value);

    // Asks the service for a newer version; never throws. An offered update
    // opens the update dialog (a dialog already open keeps its forced flag).
    QCoro::Task<UpdateCheckResult> checkForUpdate();

    // Ends with the start-up task (preferences read, first check done).
    bool startupDone() const { return m_startupDone; }

signals:
    void startupFinished();

private:
    template <class F>
    void change(F&& f)
    {
        AppState next = m_state;
        f(next);
        if (next == m_state)
            return;
        m_state = std::move(next);
        emit changed();
    }
    QCoro::Task<void> startup();
    QCoro::Task<void> loadPrefs();
    QCoro::Task<void> initVersion();
    QCoro::Task<void> syncRouteMode(RouteMode mode);
    QCoro::Task<void> saveFirstUseAccepted();

    QPointer<ProviderContainer> m_container;
    AppState m_state;
    bool m_startupDone = false;
};

// Created on first use, kept for the whole run.
extern const Provider<AppNotifier> appNotifierProvider;

}  // namespace qel
