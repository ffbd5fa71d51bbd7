#pragma once
// The Linux side of the tunnel helper: the ELF check for the host's
// architecture, the release trust rule for the helper file, the install
// command (direct as root, else through pkexec) and the port owner read from
// /proc.

#include "core/vpn/desktop/desktop_tun_types.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <optional>

namespace qel {

enum class ElfHelperStatus { ready, invalidFormat, wrongArchitecture };

// ELF machine number of the architecture this program was built for.
quint16 hostElfMachine();
// The first bytes (at least 20) of an executable: an ELF file of this
// host's word size, byte order and machine.
ElfHelperStatus inspectElfHelper(const QByteArray& head, quint16 machine = hostElfMachine());

// Release builds run only a helper that root owns and nobody else may change:
// it runs with root rights. Answers the problem, or nothing when trusted.
std::optional<QString> linuxHelperTrustProblem(const QString& path);

struct DesktopTunCommand {
    QString executable;
    QStringList arguments;
    bool operator==(const DesktopTunCommand&) const = default;
};
DesktopTunCommand linuxHelperInstallCommand(const QString& helperPath, const QString& workingDirectory,
                                            bool runningAsRoot);

// Socket inodes listening on `port` in /proc/net/tcp or tcp6 text (any local
// address), or nothing when a data line is malformed.
std::optional<QList<quint64>> parseLinuxListenerInodes(const QString& text, int port);

// Listener inodes -> the processes holding them (/proc/<pid>/fd) -> their
// executables (/proc/<pid>/exe), compared with the helper's resolved path,
// and their effective users (/proc/<pid>/status), which must be root.
// Anything that cannot be read gives `unknown`.
QCoro::Task<DesktopTunPortOwner> probeLinuxTunPortOwner(int port, QString helperPath,
                                                         QString procRoot = QStringLiteral("/proc"));

}  // namespace qel
