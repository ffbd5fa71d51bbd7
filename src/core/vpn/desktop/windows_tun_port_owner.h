#pragma once
// Who listens on the helper's port, by the Windows commands netstat and
// tasklist, within a 20 s budget (5 s per command, two attempts).

#include "core/vpn/desktop/desktop_tun_process.h"
#include "core/vpn/desktop/desktop_tun_types.h"

#include <QList>
#include <functional>

namespace qel {

struct WindowsListenerResult {
    QList<qint64> pids;  // insertion order, no repeats
    QString reason;
    bool retryable = false;
    bool operator==(const WindowsListenerResult&) const = default;
};

struct WindowsTaskResult {
    DesktopTunPortOwner owner = DesktopTunPortOwner::unknown;
    QString reason;
    bool retryable = false;
    bool operator==(const WindowsTaskResult&) const = default;
};

// Leading white space and a byte-order mark removed, then trimmed.
QString stripDesktopTunBom(const QString& text);
// Quoted CSV fields of one tasklist line; empty when the line is malformed.
QStringList parseWindowsTaskCsv(const QString& line);

WindowsListenerResult parseWindowsListenerPids(const QString& text, int port);
WindowsTaskResult parseWindowsTaskIdentity(const QString& text, qint64 pid);

QCoro::Task<DesktopTunPortOwner> probeWindowsTunPortOwner(int port, std::function<void(const QString&)> log,
                                                           DesktopTunProcessRunner runProcess);

}  // namespace qel
