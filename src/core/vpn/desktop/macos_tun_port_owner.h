#pragma once
// Who listens on the helper's port, by the macOS commands netstat and ps.
// Their text output is parsed defensively: anything unexpected gives
// `unknown`, never a guess.

#include "core/vpn/desktop/desktop_tun_process.h"
#include "core/vpn/desktop/desktop_tun_types.h"

#include <QList>
#include <optional>

namespace qel {

// Process ids listening on `port` (insertion order, no repeats), or nothing
// when the output is malformed. Handles both layouts: a "pid" column named in
// the header, and process fields written as name:pid.
std::optional<QList<qint64>> parseMacosNetstatListenerPids(const QString& text, int port);

// The command ps reports is the helper when its last "/"-part is "QelCli".
bool isExpectedMacosHelperProcessCommand(const QString& command);

// true for {exited, 0, output read}; otherwise logs the command's outcome.
bool desktopTunProbeSucceeded(const QString& name, const DesktopTunProcessResult& result);

// netstat, then ps for the one listener; each command at most 2 s.
QCoro::Task<DesktopTunPortOwner> probeMacosTunPortOwner(int port, DesktopTunProcessRunner runProcess);

}  // namespace qel
