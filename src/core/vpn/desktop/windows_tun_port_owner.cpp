/*
 * Finds the process listening on a TCP port by running netstat and then tasklist, and tells
 * whether it is the helper. Two parsers turn the command texts into a result, a reason for the log
 * and a retry flag; they run nothing themselves. The probe drives them through at most two
 * attempts, each starting again with netstat, and lets the flag of the latest stage decide whether
 * a second one follows. One time budget, counted from the start, covers commands and the pause
 * between attempts. Whatever is not positively identified in time ends as unknown.
 */
#include "core/vpn/desktop/windows_tun_port_owner.h"

#include "foundation/utils/clock.h"
#include "foundation/utils/result.h"

#include <QRegularExpression>
#include <typeinfo>

namespace qel {

QString stripDesktopTunBom(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    // trimmed() does not treat the mark as white space, so without this the first line would start
    // with neither "TCP" nor a quote and be misjudged. Only one mark is removed.
    if (i < text.size() && text[i] == QChar(0xFEFF))
        return text.mid(i + 1).trimmed();
    return text.trimmed();
}

QStringList parseWindowsTaskCsv(const QString& line)
{
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        // Each turn of the loop starts at a field's opening quote. Unquoted fields, and an empty
        // line, are malformed.
        if (i >= n || line[i] != QLatin1Char('"'))
            return {};
        ++i;
        QString field;
        bool closed = false;
        while (i < n) {
            if (line[i] == QLatin1Char('"')) {
                // Two quotes in a row stand for one literal quote, so "b""c" yields b"c; a lone
                // quote closes the field.
                if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    i += 2;
                    continue;
                }
                closed = true;
                ++i;
                break;
            }
            field += line[i++];
        }
        if (!closed)
            return {};
        fields << field;
        if (i == n)
            return fields;
        // After a closing quote only a comma with something behind it may follow, so a trailing
        // comma voids the line rather than adding an empty field.
        if (line[i] != QLatin1Char(',') || i + 1 == n)
            return {};
        ++i;
    }
}

namespace {

QStringList cleanLines(const QString& text)
{
    static const QRegularExpression lineBreak(QString::fromUtf8("\\r?\\n"));
    return stripDesktopTunBom(text).split(lineBreak);
}

bool isSkippedTcpState(const QString& state)
{
    // States that cannot mean a listener. A word that is neither here nor LISTENING stops the
    // listener parse, so unfamiliar output is not mistaken for a free port.
    static const QStringList states{"CLOSED",   "SYN_SENT",   "SYN_RECEIVED", "SYN_RCVD", "ESTABLISHED", "FIN_WAIT_1",
                                    "FIN_WAIT_2", "CLOSE_WAIT", "CLOSING",      "LAST_ACK", "TIME_WAIT",   "DELETE_TCB"};
    return states.contains(state);
}

}  // namespace

WindowsListenerResult parseWindowsListenerPids(const QString& text, int port)
{
    static const QRegularExpression whiteSpace(QString::fromUtf8("\\s+"));
    static const QRegularExpression address(
        QString::fromUtf8("^(?:\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}|\\[[0-9A-Fa-f:%]+\\]):\\d+$"));
    QList<qint64> pids;
    // Ids collected before the stop are kept so the log can show them; the result is not
    // retryable.
    const auto stop = [&pids](const char* reason) {
        return WindowsListenerResult{pids, QString::fromLatin1(reason), false};
    };
    for (const QString& raw : cleanLines(text)) {
        const QStringList f = raw.trimmed().split(whiteSpace, Qt::SkipEmptyParts);
        if (f.size() < 2 || f[0].toUpper() != QLatin1String("TCP"))
            continue;
        const QString& local = f[1];
        // The last colon separates the port even in IPv6 forms such as [::]:443. The port is then
        // compared as a number, so 80 does not match 8080.
        const qsizetype colon = local.lastIndexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        bool ok = false;
        const int localPort = local.mid(colon + 1).toInt(&ok);
        if (!ok || localPort != port)
            continue;
        // Only lines for this port must have the exact shape: protocol, two addresses, state and
        // process id. The % in the pattern admits IPv6 scope ids such as [fe80::1%12]:443.
        if (f.size() != 5 || !address.match(local).hasMatch())
            return stop("malformed_listener");
        const QString state = f[3].toUpper();
        // This must precede the process id check: TIME_WAIT lines carry id 0, which would
        // otherwise stop the parse as invalid.
        if (isSkippedTcpState(state))
            continue;
        if (state != QLatin1String("LISTENING"))
            return stop("unknown_listener_state");
        const qint64 pid = f[4].toLongLong(&ok);
        if (!ok || pid < 1)
            return stop("invalid_listener_pid");
        if (!pids.contains(pid))
            pids << pid;
    }
    // A missing listener may still be starting, so only this outcome is retryable; several
    // distinct owners are not.
    if (pids.isEmpty())
        return {pids, QString::fromUtf8("listener_missing"), true};
    return {pids, pids.size() == 1 ? QString::fromUtf8("ready") : QString::fromUtf8("ambiguous_listener"), false};
}

WindowsTaskResult parseWindowsTaskIdentity(const QString& text, qint64 pid)
{
    QStringList lines;
    for (const QString& l : cleanLines(text)) {
        if (!l.trimmed().isEmpty())
            lines << l.trimmed();
    }
    const auto unknown = [](const char* reason, bool retry) {
        return WindowsTaskResult{DesktopTunPortOwner::unknown, QString::fromLatin1(reason), retry};
    };
    if (lines.isEmpty())
        return unknown("process_missing", true);
    // When no process matches, tasklist prints a plain message instead of a quoted record. The
    // process has gone since netstat ran, so a fresh attempt may find its successor.
    if (lines.size() == 1 && !lines[0].startsWith(QLatin1Char('"')))
        return unknown("process_missing", true);
    if (lines.size() > 1)
        return unknown("multiple_process_records", false);
    const QStringList fields = parseWindowsTaskCsv(lines[0]);
    // A tasklist record has five fields: image name, process id, session name, session number and
    // memory use.
    if (fields.size() != 5 || fields[0].isEmpty())
        return unknown("malformed_process_identity", false);
    for (QChar c : fields[0]) {
        if (c.unicode() <= 0x1F || c.unicode() == 0xFFFD)
            return unknown("malformed_process_identity", false);
    }
    static const QRegularExpression digits(QString::fromUtf8("^\\d+$"));
    // toLongLong alone would also accept a sign or surrounding spaces, such as "+12".
    if (!digits.match(fields[1]).hasMatch())
        return unknown("malformed_process_identity", false);
    bool ok = false;
    const qint64 reported = fields[1].toLongLong(&ok);
    if (!ok || reported == 0)
        return unknown("invalid_process_pid", false);
    if (reported != pid)
        return unknown("process_pid_changed", true);
    // Lower-casing makes the match ignore case, as Windows file names do. Only the image name is
    // compared, not its directory.
    if (fields[0].toLower() == QLatin1String("qelcli.exe"))
        return {DesktopTunPortOwner::helper, QString::fromUtf8("verified"), false};
    return {DesktopTunPortOwner::other, QString::fromUtf8("other_process"), false};
}

QCoro::Task<DesktopTunPortOwner> probeWindowsTunPortOwner(int port, std::function<void(const QString&)> log,
                                                           DesktopTunProcessRunner runProcess)
{
    constexpr qint64 budgetMs = 20'000;
    constexpr qint64 commandLimitMs = 5'000;
    Clock& clock = Clock::instance();
    const qint64 start = clock.elapsedMs();
    const auto remaining = [&] { return budgetMs - (clock.elapsedMs() - start); };
    const auto stagePrefix = [](const QString& stage, int attempt) {
        return QString::fromUtf8("stage=%1 attempt=%2").arg(stage).arg(attempt);
    };

    // A command's result, or nothing when the budget is spent or it threw.
    auto run = [&](QString stage, int attempt, QString exe,
                   QStringList args) -> QCoro::Task<std::optional<DesktopTunProcessResult>> {
        const qint64 left = remaining();
        if (left <= 0) {
            log(stagePrefix(stage, attempt) + QString::fromUtf8(" reason=budget_exhausted"));
            co_return std::nullopt;
        }
        const qint64 began = clock.elapsedMs();
        try {
            // A command gets the smaller of its own limit and what is left: after 17,000 ms it may
            // run 3,000 ms, not 5,000.
            auto r = co_await runProcess(exe, args, std::min(left, commandLimitMs));
            log(stagePrefix(stage, attempt) +
                QString::fromUtf8(" elapsedMs=%1 completion=%2 exitCode=%3 outputReadFailed=%4")
                    .arg(clock.elapsedMs() - began)
                    .arg(completionName(r.completion),
                         r.exitCode ? QString::number(*r.exitCode) : QString::fromUtf8("null"),
                         r.outputReadFailed ? QString::fromUtf8("true") : QString::fromUtf8("false")));
            co_return r;
        } catch (const std::exception& e) {
            log(stagePrefix(stage, attempt) + QString::fromUtf8(" reason=command_exception type=") +
                QString::fromLatin1(typeid(e).name()));
        } catch (...) {
            log(stagePrefix(stage, attempt) + QString::fromUtf8(" reason=command_exception type=unknown"));
        }
        co_return std::nullopt;
    };
    const auto succeeded = [](const std::optional<DesktopTunProcessResult>& r) {
        return r && r->completion == DesktopTunProcessCompletion::exited && r->exitCode == 0 && !r->outputReadFailed;
    };
    const auto retryWish = [](const std::optional<DesktopTunProcessResult>& r) {
        // No result means the budget ran out or the command threw, and neither is retried. A
        // timeout or unread output may be temporary, while a plain non-zero exit is taken as
        // final.
        if (!r)
            return false;
        return r->completion == DesktopTunProcessCompletion::timedOut || r->outputReadFailed;
    };

    for (int attempt = 1; attempt <= 2; ++attempt) {
        const QStringList netstatArgs{QString::fromUtf8("-ano"), QString::fromUtf8("-p"), QString::fromUtf8("tcp")};
        const auto netstat = co_await run(QString::fromUtf8("netstat"), attempt, QString::fromUtf8("netstat"), netstatArgs);
        // Each later stage overwrites this value, so the decision at the end of the pass reflects
        // the last stage reached.
        bool retry = retryWish(netstat);
        if (succeeded(netstat)) {
            const WindowsListenerResult listeners = parseWindowsListenerPids(netstat->stdoutText, port);
            QStringList shown;
            for (qint64 pid : listeners.pids.mid(0, 8))
                shown << QString::number(pid);
            log(stagePrefix(QString::fromUtf8("listener"), attempt) + QString::fromUtf8(" reason=") + listeners.reason +
                QString::fromUtf8(" pids=") + shown.join(QLatin1Char(',')));
            retry = listeners.retryable;
            // "ready" is given only for exactly one process id, which makes first() below valid.
            if (listeners.reason == QLatin1String("ready") && remaining() > 0) {
                const qint64 pid = listeners.pids.first();
                const QStringList taskArgs{QString::fromUtf8("/FI"), QString::fromUtf8("PID eq ") + QString::number(pid),
                                           QString::fromUtf8("/FO"), QString::fromUtf8("CSV"), QString::fromUtf8("/NH")};
                const auto task = co_await run(QString::fromUtf8("tasklist"), attempt, QString::fromUtf8("tasklist"), taskArgs);
                retry = retryWish(task);
                if (succeeded(task)) {
                    const WindowsTaskResult identity = parseWindowsTaskIdentity(task->stdoutText, pid);
                    log(stagePrefix(QString::fromUtf8("identity"), attempt) +
                        QString::fromUtf8(" pid=%1 reason=%2").arg(pid).arg(identity.reason));
                    // Checked before the identity is used, so an answer that arrives after the
                    // budget is spent is discarded even if it names the helper.
                    if (remaining() <= 0) {
                        log(stagePrefix(QString::fromUtf8("identity"), attempt) + QString::fromUtf8(" reason=budget_exhausted"));
                        co_return DesktopTunPortOwner::unknown;
                    }
                    if (identity.owner != DesktopTunPortOwner::unknown)
                        co_return identity.owner;
                    retry = identity.retryable;
                }
            }
        }
        if (!retry || attempt == 2)
            co_return DesktopTunPortOwner::unknown;
        // The pause itself takes 250 ms, so a second attempt needs more than that left: at 19,800
        // ms spent, only 200 remain and the probe gives up.
        if (remaining() <= 250) {
            log(stagePrefix(QString::fromUtf8("retry"), attempt) + QString::fromUtf8(" reason=budget_exhausted"));
            co_return DesktopTunPortOwner::unknown;
        }
        co_await clock.sleep(250);
    }
    co_return DesktopTunPortOwner::unknown;
}

}  // namespace qel
