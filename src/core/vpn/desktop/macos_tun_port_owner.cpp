/*
 * Names the owner of a TCP port in two steps: netstat output is parsed into the process ids
 * listening there, and if exactly one remains, ps is asked for its command, whose last path part
 * decides between helper and other. A failed command, malformed text, or no or several listeners
 * ends in unknown with an error logged. Only a clean answer from both commands can give helper or
 * other.
 */
#include "core/vpn/desktop/macos_tun_port_owner.h"

#include "foundation/logger/logger.h"

#include <QRegularExpression>

namespace qel {

namespace {

const Logger& ownerAppLog() { return Logger::named(QString::fromUtf8("app")); }

const QRegularExpression& ownerWhiteSpace()
{
    static const QRegularExpression re(QString::fromUtf8("\\s+"));
    return re;
}

DesktopTunPortOwner unknownOwner(const QString& reason)
{
    ownerAppLog().error(QString::fromUtf8("[DesktopTun] owner probe inconclusive: ") + reason);
    return DesktopTunPortOwner::unknown;
}

// Text that is not a number, overflows 64 bits or is below 1 gives nothing.
std::optional<qint64> positiveInteger(const QString& text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < 1)
        return std::nullopt;
    return v;
}

}  // namespace

std::optional<QList<qint64>> parseMacosNetstatListenerPids(const QString& text, int port)
{
    static const QRegularExpression addressWords(QString::fromUtf8("\\b(?:Local|Foreign)\\s+Address\\b"));
    static const QRegularExpression processField(QString::fromUtf8("^[^\\s:]+:(\\d+)$"));
    const QString portText = QString::number(port);
    std::optional<int> pidColumn;
    QList<qint64> pids;
    const auto add = [&pids](qint64 pid) {
        // A process listening on both IPv4 and IPv6 appears on two lines; counting it once keeps
        // the caller's test for a single owner meaningful.
        if (!pids.contains(pid))
            pids << pid;
    };

    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        QStringList f = line.split(ownerWhiteSpace(), Qt::SkipEmptyParts);
        if (!f.isEmpty() && f[0] == QLatin1String("Proto")) {
            QString header = line;
            // "Local Address" is two words in the header but one field in the data. Joining both
            // pairs lines the indexes up: a pid heading at word 12 becomes column 10.
            header.replace(addressWords, QString::fromUtf8("Address"));
            const int at = header.split(ownerWhiteSpace(), Qt::SkipEmptyParts).indexOf(QString::fromUtf8("pid"));
            // Fields 0 to 5 are protocol, queues, addresses and state, so a pid column can only
            // come later. Without one, the name:pid form is expected for the lines that follow.
            pidColumn = at >= 6 ? std::optional<int>(at) : std::nullopt;
            continue;
        }
        if (f.size() < 4 || !f[0].toLower().startsWith(QLatin1String("tcp")))
            continue;
        const QString& local = f[3];
        // The separator is part of the comparison, so port 80 matches "*.80" but not "*.1080".
        if (!local.endsWith(QLatin1Char('.') + portText) && !local.endsWith(QLatin1Char(':') + portText))
            continue;
        // Strictness starts only here, once the line is known to concern this port; damaged lines
        // about other ports cannot spoil the result. U+FFFD marks bytes that failed to decode.
        if (f.size() < 6 || line.contains(QChar(0xFFFD)))
            return std::nullopt;
        if (f[5].toUpper() != QLatin1String("LISTEN"))
            continue;
        if (pidColumn) {
            const auto pid = *pidColumn < f.size() ? positiveInteger(f[*pidColumn]) : std::nullopt;
            if (!pid)
                return std::nullopt;
            add(*pid);
            continue;
        }
        bool found = false;
        for (int i = 6; i < f.size(); ++i) {
            const auto m = processField.match(f[i]);
            if (!m.hasMatch())
                continue;
            const auto pid = positiveInteger(m.captured(1));
            if (!pid)
                return std::nullopt;
            add(*pid);
            found = true;
        }
        // A listener without a readable owner voids the whole result, since a partial list could
        // make one process look like the sole owner.
        if (!found)
            return std::nullopt;
    }
    // An empty list means readable output without a listener, unlike the missing value returned
    // for malformed lines.
    return pids;
}

bool isExpectedMacosHelperProcessCommand(const QString& command)
{
    QString normalized = command.trimmed();
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (normalized.isEmpty())
        return false;
    // The match is case-sensitive and ignores the directory: "/opt/x/QelCli" passes,
    // "/opt/x/qelcli" does not.
    return normalized.section(QLatin1Char('/'), -1) == QLatin1String("QelCli");
}

bool desktopTunProbeSucceeded(const QString& name, const DesktopTunProcessResult& result)
{
    // The exit code is optional, and an absent one does not equal 0, so it counts as failure.
    if (result.completion == DesktopTunProcessCompletion::exited && result.exitCode == 0 && !result.outputReadFailed)
        return true;
    ownerAppLog().error(QString::fromUtf8("[DesktopTun] owner probe command=%1 completion=%2 exitCode=%3 outputReadFailed=%4")
                       .arg(name, completionName(result.completion),
                            result.exitCode ? QString::number(*result.exitCode) : QString::fromUtf8("null"),
                            result.outputReadFailed ? QString::fromUtf8("true") : QString::fromUtf8("false")));
    return false;
}

QCoro::Task<DesktopTunPortOwner> probeMacosTunPortOwner(int port, DesktopTunProcessRunner runProcess)
{
    const QStringList netstatArgs{QString::fromUtf8("-anv"), QString::fromUtf8("-p"), QString::fromUtf8("tcp")};
    const auto netstat = co_await runProcess(QString::fromUtf8("/usr/sbin/netstat"), netstatArgs, 2000);
    if (!desktopTunProbeSucceeded(QString::fromUtf8("netstat"), netstat))
        co_return DesktopTunPortOwner::unknown;
    const auto pids = parseMacosNetstatListenerPids(netstat.stdoutText, port);
    if (!pids || pids->size() != 1)
        co_return unknownOwner(QString::fromUtf8("netstat listener missing, ambiguous or malformed"));
    const qint64 pid = pids->first();

    const QStringList psArgs{QString::fromUtf8("-p"), QString::number(pid), QString::fromUtf8("-o"),
                             QString::fromUtf8("comm=")};
    // The process may end between the two commands; ps then exits with a non-zero code and the
    // answer is unknown.
    const auto ps = co_await runProcess(QString::fromUtf8("/bin/ps"), psArgs, 2000);
    if (!desktopTunProbeSucceeded(QString::fromUtf8("ps"), ps))
        co_return DesktopTunPortOwner::unknown;
    const QString command = ps.stdoutText.trimmed();
    // "comm=" suppresses the heading, so one process gives one line; a line break left after
    // trimming means the output is not a single identity.
    if (command.isEmpty() || command.contains(QChar(0xFFFD)) || command.contains(QLatin1Char('\n')))
        co_return unknownOwner(QString::fromUtf8("ps identity missing or malformed pid=") + QString::number(pid));
    const bool helper = isExpectedMacosHelperProcessCommand(command);
    ownerAppLog().info(QString::fromUtf8("[DesktopTun] owner probe pid=%1 helper=%2")
                      .arg(pid)
                      .arg(helper ? QString::fromUtf8("true") : QString::fromUtf8("false")));
    co_return helper ? DesktopTunPortOwner::helper : DesktopTunPortOwner::other;
}

}  // namespace qel
