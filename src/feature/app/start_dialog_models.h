#pragma once
// What the start dialogs do beyond their looks: the update dialog's notes and
// its download action, and the first-use agreement's two answers.

#include "core/ui/view_model.h"

#include <QCoro/QCoroTask>
#include <QStringList>

namespace qel {

class UpdateDialogModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Given by the caller: the application state's forced flag.
    Q_PROPERTY(bool forced READ forced WRITE setForced NOTIFY forcedChanged)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QStringList notes READ notes CONSTANT)
    Q_PROPERTY(QString downloadUrl READ downloadUrl CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    using ViewModel::ViewModel;

    bool forced() const { return m_forced; }
    void setForced(bool forced);
    QString version() const { return m_version; }
    QStringList notes() const { return m_notes; }
    QString downloadUrl() const { return m_downloadUrl; }
    bool busy() const { return m_busy; }

    // The lines of the update notes: split at line feeds, trimmed, blank
    // ones left out.
    static QStringList noteLines(const QString& notes);

    // Opens the download address in the system's browser. Only web
    // addresses go out; anything else, or an opener that refuses, shows the
    // "link unavailable" warning and the dialog stays. A dialog that is not
    // forced asks to close once the address went out.
    Q_INVOKABLE void updateNow();
    // The dialog went away, by whatever way: the state's flag goes down.
    Q_INVOKABLE void closed();

    QCoro::Task<bool> openDownload();

signals:
    void forcedChanged();
    void busyChanged();
    void closeRequested();

protected:
    void bind(ProviderContainer& container) override;

private:
    bool m_forced = false;
    QString m_version;
    QStringList m_notes;
    QString m_downloadUrl;
    bool m_busy = false;
};

class FirstUseDialogModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList points READ points CONSTANT)
public:
    using ViewModel::ViewModel;

    QStringList points() const { return m_points; }

    // Remembered now and stored; the dialog does not come back.
    Q_INVOKABLE void agree();
    // Signs the user out (the service is told when it can be reached, the
    // tunnel stops, the stored credentials and the account go); the login
    // rule then shows sign-in. The agreement stays unaccepted.
    Q_INVOKABLE void disagree();
    QCoro::Task<void> signOut();

signals:
    void signedOut();

protected:
    void bind(ProviderContainer& container) override;

private:
    QStringList m_points;
};

}  // namespace qel
