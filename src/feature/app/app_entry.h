#pragma once
// The top of the application tree, made when the start-up hands over and
// kept until the process ends. It keeps the long-lived coordinators of the
// connection, reporting, history, transport and session alive for the run;
// refreshes the signed-in session at start and whenever the application
// comes back to the foreground (applying the remembered line at most once
// per run); shows the line of the account signed in (its own stored line,
// or automatic) whenever the account changes; passes the user's line choice and the start of each connection
// on to the session; and, after a language change, switches the text
// runtime and fetches the server's localized data again.

#include "core/localization/app_locale.h"
#include "core/ui/view_model.h"

#include <QCoro/QCoroTask>
#include <optional>
#include <vector>

namespace qel {

class AppEntry : public ViewModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppEntryModel)
public:
    explicit AppEntry(QObject* parent = nullptr);
    ~AppEntry() override;

    // What a return to the foreground does.
    void resumed();
    // The session refresh; a call while one runs does nothing.
    QCoro::Task<void> refreshSession();

    bool refreshRunning() const { return m_refreshRunning; }
    bool lineChosenInThisRun() const { return m_lineChosen; }
    // The number of coordinators kept alive.
    int coordinatorCount() const { return int(m_coordinators.size()); }

signals:
    // A session refresh ended (also when it failed or did nothing).
    void refreshFinished();

protected:
    void bind(ProviderContainer& container) override;

private:
    void keepCoordinators(ProviderContainer& container);
    void onApplicationState(Qt::ApplicationState state);
    void onLocale(AppLocale chosen);
    void reloadLocalizedData();
    void followAccountLine();

    std::vector<Subscription> m_coordinators;
    std::vector<Subscription> m_listeners;
    bool m_refreshRunning = false;
    bool m_lineChosen = false;
    // The account whose line the selection shows, and whether the selection
    // is being set to it (which is no choice of the user's).
    std::optional<QString> m_lineOwner;
    bool m_showingAccountLine = false;
    bool m_active = false;
    bool m_seenActive = false;
    std::optional<AppLocale> m_localeMemo;
    std::optional<int> m_lastConnectKind;
};

}  // namespace qel
