#pragma once
// One running client per support folder. Two clients over one folder each
// keep their own copy of the preferences in memory and write it whole, so
// the later write erases what the other stored (history records among
// them). The first start holds a lock file in the folder for its whole run
// and listens on a local socket named from the folder; a later start finds
// the lock held, asks the first to show its window and ends. A lock left
// by a client that crashed is taken over: the process it names is gone.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <memory>

namespace qel {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        first,       // this process runs the folder; raiseRequested may follow
        handedOver,  // another process runs it and was asked to show its window
        unanswered,  // another process holds the folder but never took the request
        unguarded,   // the lock could not be made (a full or read-only disk): run without it
    };

    explicit SingleInstance(QString supportDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the folder or hands over to the process that has it. Needs the
    // application object; runs before anything of the folder is read.
    Claim claim();
    // Why the claim came out unguarded (for the log once it runs).
    const QString& problem() const { return m_problem; }

    // The socket's name for a folder: the same for every spelling of its path.
    static QString serverName(const QString& supportDir);

signals:
    // Another start over this folder asked for the window.
    void raiseRequested();

private:
    bool listen();
    Claim handOver();

    QString m_supportDir;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    QString m_problem;
};

}  // namespace qel
