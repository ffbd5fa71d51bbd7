#pragma once
// Tests and benchmarks: whether a figure read from a client program stands
// for a client that was really there. A process that quit (closing its
// window without a tray host quits it) burns no CPU and would pass for an
// idle one; so every figure is taken between two checks that the process
// runs, its driver answers, and it stands where the figure says: its window
// on screen, or closed into the tray icon of a real tray host.
//
//   if (const QString why = clientNotLive(client, ClientPlace::inTray); !why.isEmpty())
//       fail(why);

#include "support/client_process.h"

#include <QFile>
#include <QProcess>

namespace qel::test {

enum class ClientPlace { anywhere, windowShown, inTray };

// Why a process is not alive (gone, or a zombie nobody reaped); "" when it is.
inline QString processNotAlive(qint64 pid)
{
    if (pid <= 0)
        return QStringLiteral("no process was started");
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QStringLiteral("process %1 is gone").arg(pid);
    const QByteArray text = stat.readAll();
    // The state follows the command name, which is in parentheses.
    const qsizetype at = text.lastIndexOf(')') + 2;
    const char state = at > 1 && at < text.size() ? text.at(at) : '?';
    if (state == 'Z' || state == 'X')
        return QStringLiteral("process %1 has ended").arg(pid);
    return {};
}

// Why the client is not where a figure needs it; "" when it is.
inline QString clientNotLive(ClientProcess& client, ClientPlace place)
{
    if (!client.running())
        return QStringLiteral("the client is not running");
    if (QString why = processNotAlive(client.pid()); !why.isEmpty())
        return QStringLiteral("the client is not running: ") + why;
    const QJsonObject state = client.send({{QStringLiteral("state"), true}});
    if (!state.value(QStringLiteral("ok")).toBool())
        return QStringLiteral("the client does not answer: ") + client.lastError();
    const bool shown = state.value(QStringLiteral("shown")).toBool();
    const bool onScreen = state.value(QStringLiteral("onScreen")).toBool();
    switch (place) {
    case ClientPlace::anywhere:
        break;
    case ClientPlace::windowShown:
        if (!onScreen)
            return QStringLiteral("the client's window is not on screen");
        break;
    case ClientPlace::inTray:
        if (shown)
            return QStringLiteral("the client's window is still shown");
        if (!state.value(QStringLiteral("trayHost")).toBool())
            return QStringLiteral("there is no tray host on the display");
        if (!state.value(QStringLiteral("trayIcon")).toBool())
            return QStringLiteral("the client shows no tray icon");
        break;
    }
    return {};
}

}  // namespace qel::test
