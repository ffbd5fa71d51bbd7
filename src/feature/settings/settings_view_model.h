#pragma once
// The settings page: the signed-in account's card, the four preferences
// (routing mode, language, dark appearance, close behaviour) with the
// values their choice sheets offer, and the choices themselves. Every value
// shown comes from the holders that own it, so a change made anywhere else
// shows at once; each choice goes to its owner, which stores it.

#include "core/ui/view_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariantList>

namespace qel {

class SettingsViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString accountInitial READ accountInitial NOTIFY accountChanged)
    // The e-mail as stored, the masked phone, or "Guest User".
    Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY accountChanged)
    // The plan, then " · " and the devices once the device quota is known.
    Q_PROPERTY(QString accountSummary READ accountSummary NOTIFY accountChanged)
    // "smart" or "global".
    Q_PROPERTY(QString routeMode READ routeMode NOTIFY routeModeChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
    // The stored name of the display language ("en" ... "zhTw") and its own name.
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(QString languageName READ languageName NOTIFY languageChanged)
    // [{value, title}]: the eight languages, each in its own language.
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY darkModeChanged)
    // "quitApp" or "minimizeToTray".
    Q_PROPERTY(QString closeBehavior READ closeBehavior NOTIFY closeBehaviorChanged)
public:
    explicit SettingsViewModel(QObject* parent = nullptr);

    QString accountInitial() const { return m_initial; }
    QString accountLabel() const { return m_label; }
    QString accountSummary() const { return m_summary; }
    QString routeMode() const { return m_routeMode; }
    bool connected() const { return m_connected; }
    QString language() const { return m_language; }
    QString languageName() const { return m_languageName; }
    static QVariantList languages();
    bool darkMode() const { return m_darkMode; }
    QString closeBehavior() const { return m_closeBehavior; }

    // The routing-mode sheet's choice, given the mode it showed as current
    // when it opened: a different mode is switched to (reconnecting when
    // connected), the same one changes nothing.
    Q_INVOKABLE void chooseRouteMode(const QString& mode, const QString& shownMode);
    // The language changes at once and is stored, also when it is the current one.
    Q_INVOKABLE void chooseLanguage(const QString& name);
    Q_INVOKABLE void setDarkMode(bool on);
    // The row's tap: dark becomes light, anything else dark.
    Q_INVOKABLE void toggleDarkMode();
    // Stored by its name, also when it is the current one.
    Q_INVOKABLE void chooseCloseBehavior(const QString& name);

signals:
    void accountChanged();
    void routeModeChanged();
    void connectedChanged();
    void languageChanged();
    void darkModeChanged();
    void closeBehaviorChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void refreshAccount();
    void refreshRouteMode();

    QString m_initial;
    QString m_label;
    QString m_summary;
    QString m_routeMode = QStringLiteral("smart");
    bool m_connected = false;
    QString m_language;
    QString m_languageName;
    bool m_darkMode = false;
    QString m_closeBehavior = QStringLiteral("quitApp");
};

}  // namespace qel
