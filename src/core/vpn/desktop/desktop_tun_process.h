#pragma once
// Runs one system command with a time limit and collects its output; the
// tunnel helper's adapter runs its prompts and owner checks through it.

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <functional>
#include <optional>

namespace qel {

enum class DesktopTunProcessCompletion { exited, timedOut };

QString completionName(DesktopTunProcessCompletion completion);

struct DesktopTunProcessResult {
    DesktopTunProcessCompletion completion = DesktopTunProcessCompletion::exited;
    std::optional<int> exitCode;  // none when timed out
    QString stdoutText;
    QString stderrText;
    bool outputReadFailed = false;
    bool operator==(const DesktopTunProcessResult&) const = default;
};

// How the adapter runs commands; tests put recorded outputs behind it.
using DesktopTunProcessRunner =
    std::function<QCoro::Task<DesktopTunProcessResult>(QString executable, QStringList arguments, qint64 timeLimitMs)>;

inline constexpr qint64 kDesktopTunNoTimeLimit = -1;

// Runs `executable` directly (no shell) with the parent's environment and
// working directory. When the limit (on the process clock) passes first, the
// command gets SIGTERM, and SIGKILL one second later if it still runs; the
// run then counts as timed out. Output is decoded as a whole at the end, so a
// multi-byte sequence split between reads is kept, and malformed bytes become
// U+FFFD. A command that cannot be started throws QelError.
QCoro::Task<DesktopTunProcessResult> runDesktopTunProcess(QString executable, QStringList arguments,
                                                         qint64 timeLimitMs,
                                                         QStringConverter::Encoding encoding = QStringConverter::Utf8);

}  // namespace qel
