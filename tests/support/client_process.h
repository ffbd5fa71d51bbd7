#pragma once
// Tests: the real client program (bin/qel) in its own process, with its
// files in a temporary folder, driven through its window the way a user
// does (core/ui/window_driver.h): find, click, type, read. Stopped by its pid
// when the object goes.

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/types.h>
#include <unistd.h>

namespace qel::test {

// The fixed loopback ports of a development build: its plain-HTTP service
// (also the geolocation and echo address), the core's mixed port and the
// tunnel helper.
inline constexpr quint16 kServicePort = 18080;
inline constexpr quint16 kMixedPort = 13334;
inline constexpr quint16 kHelperPort = 18020;

// Whether something accepts connections on the loopback port.
inline bool portListening(quint16 port)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    return s.waitForConnected(500);
}

// Why a test of the real client cannot run here, or null: the client starts
// its tunnel helper as root and takes the fixed ports.
inline const char* clientWorldUnavailable()
{
    if (::geteuid() != 0)
        return "the client starts its tunnel helper with root rights";
    if (portListening(kMixedPort) || portListening(kHelperPort) || portListening(kServicePort))
        return "something already listens on 13334, 18020 or 18080";
    return nullptr;
}

class ClientProcess {
public:
    ~ClientProcess() { stop(); }

    // Starts the program with its application-support folder in a temporary
    // folder; false when its driver never answered. With a wrapper (a
    // profiler, say) the program is the wrapper's last argument.
    bool start(const QString& program, const QProcessEnvironment& extra = {}, const QStringList& wrapper = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& k : extra.keys())
            env.insert(k, extra.value(k));
        m_socketPath = m_dir.filePath(QStringLiteral("driver"));
        env.insert(QStringLiteral("QEL_APP_SUPPORT_DIR"), m_dir.filePath(QStringLiteral("support")));
        env.insert(QStringLiteral("QEL_UI_DRIVER"), m_socketPath);
        QDir().mkpath(m_dir.filePath(QStringLiteral("support")));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("output")));
        if (wrapper.isEmpty())
            m_process.start(program, {});
        else
            m_process.start(wrapper.first(), wrapper.mid(1) + QStringList{program});
        if (!m_process.waitForStarted(10'000))
            return false;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30'000 && m_process.state() == QProcess::Running) {
            m_socket.connectToServer(m_socketPath);
            if (m_socket.waitForConnected(500))
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    void stop()
    {
        m_socket.disconnectFromServer();
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(15'000)) {
            m_process.kill();
            m_process.waitForFinished(10'000);
        }
    }

    // One command and its answer; an empty object when the program is gone
    // or did not answer within 10 s.
    QJsonObject send(const QJsonObject& command)
    {
        if (m_socket.state() != QLocalSocket::ConnectedState) {
            m_lastError = QStringLiteral("not connected to the program");
            return {};
        }
        // Numbered, so that the answer to a command this side gave up on
        // (a busy machine) is never taken for the answer to the next one.
        const qint64 seq = ++m_seq;
        QJsonObject numbered = command;
        numbered.insert(QStringLiteral("seq"), seq);
        m_socket.write(QJsonDocument(numbered).toJson(QJsonDocument::Compact) + '\n');
        m_socket.flush();
        QElapsedTimer timer;
        timer.start();
        QJsonObject answer;
        while (timer.elapsed() < 30'000 && m_socket.state() == QLocalSocket::ConnectedState) {
            if (!m_socket.canReadLine()) {
                m_socket.waitForReadyRead(200);
                continue;
            }
            const QJsonObject line = QJsonDocument::fromJson(m_socket.readLine()).object();
            if (line.value(QStringLiteral("seq")).toInteger() == seq) {
                answer = line;
                answer.remove(QStringLiteral("seq"));
                break;
            }
        }
        m_lastError = answer.isEmpty() ? QStringLiteral("no answer from the program")
                                       : answer.value(QStringLiteral("error")).toString();
        return answer;
    }
    // Why the last command was refused (empty when it was not).
    QString lastError() const { return m_lastError; }

    bool visible(const QString& name) { return send({{QStringLiteral("find"), name}}).value(QStringLiteral("visible")).toBool(); }
    bool enabled(const QString& name) { return send({{QStringLiteral("find"), name}}).value(QStringLiteral("enabled")).toBool(); }
    bool click(const QString& name) { return send({{QStringLiteral("click"), name}}).value(QStringLiteral("ok")).toBool(); }
    // Types text into the named field; replace: in place of what it holds.
    bool type(const QString& name, const QString& text, bool replace = false)
    {
        return send({{QStringLiteral("type"), name}, {QStringLiteral("text"), text}, {QStringLiteral("replace"), replace}})
            .value(QStringLiteral("ok"))
            .toBool();
    }
    // Presses a key in the window that has the keyboard ("Return", "Tab",
    // "Escape", "Backspace").
    bool key(const QString& name) { return send({{QStringLiteral("key"), name}}).value(QStringLiteral("ok")).toBool(); }
    QVariant get(const QString& name, const QString& prop)
    {
        return send({{QStringLiteral("get"), name}, {QStringLiteral("prop"), prop}}).value(QStringLiteral("value")).toVariant();
    }
    bool showsText(const QString& text) { return send({{QStringLiteral("text"), text}}).value(QStringLiteral("shown")).toBool(); }
    // The window's picture (screen: the whole screen) saved as PNG.
    bool grab(const QString& file, bool screen = false)
    {
        return send({{QStringLiteral("grab"), file}, {QStringLiteral("screen"), screen}}).value(QStringLiteral("ok")).toBool();
    }
    // The window's id in the windowing system (0 when none is shown), and
    // whether the program is in the foreground.
    quint64 windowId() { return quint64(send({{QStringLiteral("window"), true}}).value(QStringLiteral("id")).toDouble()); }
    bool inForeground() { return send({{QStringLiteral("window"), true}}).value(QStringLiteral("active")).toBool(); }
    // The tray menu: "read" its entries, "open" it by a click on the icon,
    // "click" one of its entries (by name) while it is open.
    QJsonObject tray(const QString& what, const QString& item = {})
    {
        QJsonObject command{{QStringLiteral("tray"), what}};
        if (!item.isEmpty())
            command.insert(QStringLiteral("item"), item);
        return send(command);
    }

    // Waits (on wall time: another process) until the named item shows.
    bool waitFor(const QString& name, int timeoutMs = 20'000) { return waitUntil([&] { return visible(name); }, timeoutMs); }
    bool waitForText(const QString& text, int timeoutMs = 10'000)
    {
        return waitUntil([&] { return showsText(text); }, timeoutMs);
    }
    // Waits until pages and sign-in views stand still: one sliding or
    // fading in takes no clicks yet, and one leaving may still be found by
    // its name.
    bool settled(int timeoutMs = 10'000)
    {
        return waitUntil(
            [&] {
                return !get(QStringLiteral("routerView"), QStringLiteral("busy")).toBool() &&
                       !get(QStringLiteral("authViews"), QStringLiteral("busy")).toBool();
            },
            timeoutMs);
    }
    // Answers the first-use agreement on home once it shows. Home may be
    // built again while the sign-in settles, taking its dialog with it and
    // opening a new one, so the click is repeated until the answer took:
    // accepted, or (refused) signed out.
    bool answerFirstUse(bool accept, int timeoutMs = 60'000)
    {
        const QString button = accept ? QStringLiteral("firstUseAgree") : QStringLiteral("firstUseDisagree");
        bool clicked = false;
        auto answered = [&] {
            if (accept)
                return send({{QStringLiteral("singleton"), QStringLiteral("Qel.App/AppNotifier")},
                             {QStringLiteral("prop"), QStringLiteral("firstUseAccepted")}})
                    .value(QStringLiteral("value"))
                    .toBool();
            return clicked && send({{QStringLiteral("singleton"), QStringLiteral("Qel.Router/Navigation")},
                         {QStringLiteral("prop"), QStringLiteral("path")}})
                       .value(QStringLiteral("value"))
                       .toString() == QStringLiteral("/auth");
        };
        return waitUntil(
                   [&] {
                       if (answered())
                           return true;
                       if (visible(button) && settled(2000))
                           clicked = click(button) || clicked;
                       return false;
                   },
                   timeoutMs) &&
               waitUntil([&] { return !visible(QStringLiteral("firstUseDialog")); }, 10'000);
    }
    // The router's location without its query ("/", "/servers").
    QString routePath()
    {
        return send({{QStringLiteral("singleton"), QStringLiteral("Qel.Router/Navigation")}, {QStringLiteral("prop"), QStringLiteral("path")}})
            .value(QStringLiteral("value"))
            .toString();
    }
    bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            if (m_process.state() != QProcess::Running) {
                if (!m_endReported) {
                    m_endReported = true;
                    qWarning("the program ended (%s, exit code %d)",
                             m_process.exitStatus() == QProcess::CrashExit ? "crashed" : "exited", m_process.exitCode());
                    printLog();
                }
                return false;
            }
            if (condition())
                return true;
            QTest::qWait(100);
        }
        return condition();
    }

    bool running() const { return m_process.state() == QProcess::Running; }
    // Waits for the program to end by itself, with this process's events
    // running (it may still talk to a service the test serves); its exit
    // code, or -1 when it crashed or still runs.
    int waitForExit(int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (m_process.state() != QProcess::NotRunning && timer.elapsed() < timeoutMs)
            QTest::qWait(100);
        if (m_process.state() != QProcess::NotRunning)
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    qint64 pid() const { return m_process.processId(); }
    // What the program printed (for a failing test's log), then what it
    // logged once its log file took over from the console.
    QByteArray output() const
    {
        QByteArray all;
        for (const QString& name : {QStringLiteral("output"), QStringLiteral("support/app.log")}) {
            QFile f(m_dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
        }
        return all;
    }
    // Prints the program's last 60 lines without its debug lines whole (a
    // failure message is cut short); the returned text stands as the message.
    const char* printLog() const
    {
        QByteArrayList kept;
        for (const QByteArray& line : output().split('\n'))
            if (!line.contains("[DEBUG]") && !line.contains(" - [D] "))
                kept << line;
        qWarning().noquote() << kept.mid(qMax(0, kept.size() - 60)).join('\n');
        return "see the client's log above";
    }
    QString supportDir() const { return m_dir.filePath(QStringLiteral("support")); }

    // The tunnel helper the program started (as root) keeps running as a
    // service after the program ends: stopped by the pid it wrote in the
    // program's folder. False when it still listens on its port afterwards.
    bool stopStartedHelper(quint16 helperPort = 18020)
    {
        QFile pidFile(supportDir() + QStringLiteral("/qel-cli.pid"));
        if (pidFile.open(QIODevice::ReadOnly)) {
            const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt());
            if (pid > 0)
                ::kill(pid, SIGTERM);
        }
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10'000) {
            if (!portListening(helperPort))
                return true;
            QTest::qWait(100);
        }
        return false;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QLocalSocket m_socket;
    QString m_socketPath;
    QString m_lastError;
    qint64 m_seq = 0;
    bool m_endReported = false;
};

}  // namespace qel::test
