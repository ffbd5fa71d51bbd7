/*
 * Finds the tunnel helper's executable, checks that it suits the platform, keeps the token file it
 * authenticates with and runs the platform's install or start step. inspectHelper and launchHelper
 * branch on `platform`, and both go through ensureAuthToken before the helper is inspected or
 * started. Child processes run through runProcess, while the Windows launch goes through the host
 * channel and its reply is parsed into the same result type. The log, port and route methods are
 * independent probes that answer nothing, false or unknown when they cannot tell. The methods
 * share no state beyond the adapter's public fields, which are read at the time of use and can be
 * replaced after construction.
 */
#include "core/vpn/desktop/desktop_tun_platform_adapter.h"

#include "foundation/logger/logger.h"
#include "foundation/utils/clock.h"
#include "foundation/utils/result.h"
#include "core/vpn/desktop/linux_tun_platform.h"
#include "core/vpn/desktop/macos_helper_inspection.h"
#include "core/vpn/desktop/macos_tun_port_owner.h"
#include "core/vpn/desktop/windows_tun_port_owner.h"
#include "qel_helper_token.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <typeinfo>
#include <unistd.h>

namespace qel {

namespace {

const Logger& appLog() { return Logger::named(QString::fromUtf8("app")); }

const QString kMissingText = QString::fromUtf8("TUN 提权组件缺失");
const QString kTokenInitFailed = QString::fromUtf8("无法初始化 TUN 服务凭据，请重试");
const QString kTokenProtectFailed = QString::fromUtf8("无法保护 TUN 服务凭据，请检查应用数据目录权限");
const QString kCancelledText = QString::fromUtf8("未完成管理员授权，无法开启 TUN 模式");
const QString kPromptTimedOut = QString::fromUtf8("管理员授权等待超时，请重试");
const QString kReplyUnreadable = QString::fromUtf8("无法读取连接服务启动结果，请重试");
const QString kWindowsReplyInvalid = QString::fromUtf8("Windows TUN 提权组件返回数据无效");

QString errnoText(const QString& what)
{
    return what + QString::fromUtf8(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// The dynamic type of the exception, as the compiler spells it. It lets a log line tell the kind
// of failure without carrying the exception's message.
QString typeName(const std::exception& e) { return QString::fromLatin1(typeid(e).name()); }

// A QelError already holds its text as a QString, so it is taken unchanged; other exceptions have
// their what() bytes decoded in the local encoding.
QString describe(const std::exception& e)
{
    if (const auto* q = dynamic_cast<const QelError*>(&e))
        return q->message();
    return QString::fromLocal8Bit(e.what());
}

// The token file's content, read without following a symbolic link and
// without blocking: nothing when it does not exist, or when something other
// than a regular file of ours stands there (a FIFO would block the read; the
// helper refuses another user's file), so the caller writes a fresh one.
std::optional<QByteArray> readOwnTokenFile(const QString& path)
{
    // O_NONBLOCK lets the open of a FIFO return at once, so the file type can be tested below, and
    // O_CLOEXEC keeps the descriptor out of the child processes started later.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is the normal state of a first run. Other open errors throw, and
        // ensureAuthToken turns them into its initialization error text.
        if (errno == ENOENT)
            return std::nullopt;
        throw QelError(errnoText(QString::fromUtf8("cannot read the token file")));
    }
    struct stat st {};
    // Tested on the open descriptor and not on the path, so the file that is checked is the same
    // one that is read, even if the name is replaced in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray data;
    char buf[512];
    // Reading goes on until the limit is passed, not just reached, so an oversized file yields
    // more than kQelHelperTokenFileMax bytes and can be told from one that fits. At most 512 bytes
    // beyond the limit are held.
    while (data.size() <= qsizetype(kQelHelperTokenFileMax)) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal that interrupts the read is no failure; the same read is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            throw QelError(errnoText(QString::fromUtf8("cannot read the token file")));
        }
        if (n == 0)
            break;
        data.append(buf, n);
    }
    ::close(fd);
    return data;
}

// Writes the token to a new owner-only file (mode 600 from its first byte),
// flushes it to disk and moves it over the old one.
void writeTokenFile(const QString& path, const QByteArray& token)
{
    // The temporary file sits beside the target so that the final rename stays within one
    // directory. One left by an interrupted run is removed first, because O_EXCL would otherwise
    // refuse to create it.
    const QString temp = path + QString::fromUtf8(".new");
    const QByteArray tempName = QFile::encodeName(temp);
    ::unlink(tempName.constData());
    // The mode is given at creation, and the umask can only take bits away from 0600, so there is
    // no moment at which group or others could open the file.
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw QelError(errnoText(QString::fromUtf8("cannot create the token file")));
    // The newline ends the file's single line: a token of 43 characters makes a file of 44 bytes.
    const QByteArray line = token + '\n';
    qsizetype done = 0;
    // One write may accept fewer bytes than offered, so `done` keeps the position and the loop
    // sends the rest.
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + done, size_t(line.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(tempName.constData());
            throw QelError(errnoText(QString::fromUtf8("cannot write the token file")));
        }
        done += n;
    }
    // The data has to reach the disk before the rename; otherwise a crash soon afterwards could
    // leave the real name on an empty or partial file.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tempName.constData());
        throw QelError(errnoText(QString::fromUtf8("cannot flush the token file")));
    }
    // The rename replaces the old file in one step, so a reader finds either the old token or the
    // new one, not a half-written mix.
    if (::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(tempName.constData());
        throw QelError(errnoText(QString::fromUtf8("cannot replace the token file")));
    }
}

}  // namespace

// The loop removes repeated separators too: "/a/b//" gives "/a/b/tunnel-auth-token", and "/" is
// reduced to an empty string and gives "/tunnel-auth-token".
QString joinDesktopTunPath(const QString& directory)
{
    QString dir = directory;
    while (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\')))
        dir.chop(1);
    return dir + QLatin1Char('/') + QLatin1String(kDesktopTunTokenFileName);
}

// Inside single quotes the shell interprets nothing, so an inner quote has to close the string,
// appear within double quotes and open the string again: it's becomes 'it'"'"'s'.
QString shellQuote(const QString& text)
{
    QString inner = text;
    inner.replace(QLatin1String("'"), QLatin1String("'\"'\"'"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString appleScriptString(const QString& text)
{
    QString inner = text;
    // Backslashes go first. In the other order, the backslash put before a double quote would
    // itself be doubled and the quote would end the AppleScript string early.
    inner.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    inner.replace(QLatin1String("\""), QLatin1String("\\\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Backslashes are normalized, then both conditions must hold. "/Applications/X.app/Contents/MacOS"
// passes; "/Users/u/Applications/X.app/Contents/MacOS" fails on the prefix, and
// "/ApplicationsOld/..." fails because the prefix includes its closing slash.
bool isMacosApplicationInstallPath(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p.startsWith(QLatin1String("/Applications/")) && p.contains(QLatin1String(".app/Contents/MacOS"));
}

// Joining with " && " stops at the first step that fails, so a failed cd or chmod keeps the helper
// from running and gives the command its exit code. The command line carries the token file's
// path, not the token, which would otherwise show in process listings.
QString buildMacosHelperLaunchCommand(const QString& helperPath, const QString& workingDirectory)
{
    const QString helper = shellQuote(helperPath);
    const QString dir = shellQuote(workingDirectory);
    return QStringList{QString::fromUtf8("cd ") + dir, QString::fromUtf8("/bin/chmod +x ") + helper,
                       helper + QString::fromUtf8(" -D ") + dir + QString::fromUtf8(" tunnel install --auth-token-file ") +
                           shellQuote(joinDesktopTunPath(workingDirectory))}
        .join(QString::fromUtf8(" && "));
}

// Second layer of quoting: `command` must already be quoted for the shell, and here the whole of
// it becomes one AppleScript string. Both layers are needed, because AppleScript undoes its own
// escapes before the shell sees the text.
QString buildMacosAdministratorScript(const QString& command)
{
    return QString::fromUtf8("do shell script ") + appleScriptString(command) +
           QString::fromUtf8(" with administrator privileges");
}

// Turns the host's loosely typed reply into a launch result. Fields of an unexpected type are
// treated as absent, and a reply that cannot be understood ends as failed, not as started.
DesktopTunHelperLaunchResult parseWindowsHelperLaunchResult(const QVariant& reply)
{
    using S = DesktopTunHelperLaunchStatus;
    if (reply.typeId() != QMetaType::QVariantMap)
        return {S::failed, kWindowsReplyInvalid, std::nullopt};
    const QVariantMap map = reply.toMap();
    std::optional<QString> message;
    // A null message counts as no message, so callers see an empty optional instead of an empty
    // string.
    if (map.contains(QString::fromUtf8("message")) && !map.value(QString::fromUtf8("message")).isNull())
        message = map.value(QString::fromUtf8("message")).toString();
    std::optional<int> errorCode;
    const QVariant code = map.value(QString::fromUtf8("errorCode"));
    // Integer variants are accepted and nothing is converted from other types: a reply with the
    // text "5" as errorCode leaves the code empty.
    if (code.typeId() == QMetaType::Int || code.typeId() == QMetaType::LongLong)
        errorCode = code.toInt();
    // A status that is absent or not a string becomes an empty string, matches none of the names
    // below and reaches the final failure.
    const QVariant statusValue = map.value(QString::fromUtf8("status"));
    const QString status = statusValue.typeId() == QMetaType::QString ? statusValue.toString() : QString();
    if (status == QLatin1String("started"))
        return {S::started, std::nullopt, std::nullopt};
    if (status == QLatin1String("alreadyRunning"))
        return {S::alreadyRunning, std::nullopt, std::nullopt};
    if (status == QLatin1String("cancelled"))
        return {S::cancelled, message, errorCode};
    // The message is passed on but the error code is dropped, unlike for cancelled and failed.
    if (status == QLatin1String("missing"))
        return {S::missing, message, std::nullopt};
    if (status == QLatin1String("failed"))
        return {S::failed, message, errorCode};
    // An unknown status also discards the host's own message in favour of the fixed text.
    return {S::failed, kWindowsReplyInvalid, std::nullopt};
}

bool isWindowsX64Pe(const QByteArray& bytes)
{
    // A DOS header is 64 bytes long and holds the offset of the PE header in its last four, at 60,
    // so a shorter input must be refused before that read.
    if (bytes.size() < 64 || bytes[0] != 'M' || bytes[1] != 'Z')
        return false;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    // Widened to 64 bits so the bounds check cannot wrap: in 32 bits an offset of 0xFFFFFFFF plus
    // 6 would be 5 and pass. The 6 bytes are the signature (4) and the machine field (2), so an
    // offset of 128 needs at least 134 bytes.
    const quint64 e = qFromLittleEndian<quint32>(p + 60);
    if (e + 6 > quint64(bytes.size()))
        return false;
    // The length is given explicitly because the signature contains null bytes; without it the
    // comparison value would end after "PE".
    if (bytes.mid(qsizetype(e), 4) != QByteArray("PE\0\0", 4))
        return false;
    // 0x8664 is the PE machine number of x64, so 32-bit x86 and ARM64 executables are refused.
    return qFromLittleEndian<quint16>(p + e + 4) == 0x8664;
}

QByteArray makeDesktopTunToken()
{
    QByteArray raw(32, Qt::Uninitialized);
    // Eight 32-bit values fill the 32 bytes exactly, which is why the buffer may start
    // uninitialized. The two sizes have to change together.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), 8);
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Sets defaults from the running process, so a QCoreApplication must exist first. The executable's
// path is resolved through symbolic links, which makes the helper search start in the real install
// folder and not in the folder of a link. The current directory is captured once; a later change
// of the process's directory has no effect here.
DesktopTunPlatformAdapter::DesktopTunPlatformAdapter(QString workingDir, DesktopTunPlatform platformValue)
    : platform(platformValue),
      workingDirectory(std::move(workingDir)),
      executableDirectory(QFileInfo(QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()).path()),
      currentDirectory(QDir::currentPath()),
      temporaryDirectory(QDir::tempPath()),
      runProcess([](QString exe, QStringList args, qint64 limit) {
          return runDesktopTunProcess(std::move(exe), std::move(args), limit);
      }),
#ifdef QEL_TUN_RELEASE_RULES
      releaseRules(true),
#else
      releaseRules(false),
#endif
      runningAsRoot(::geteuid() == 0)
{
}

QString DesktopTunPlatformAdapter::helperFileName() const
{
    return platform == DesktopTunPlatform::windows ? QString::fromUtf8("QelCli.exe") : QString::fromUtf8("QelCli");
}

std::optional<QString> DesktopTunPlatformAdapter::findHelper() const
{
    // The order is the preference: the helper beside the executable wins over the development
    // copies, and among those the arm64 build is tried first.
    QStringList candidates{executableDirectory + QLatin1Char('/') + helperFileName()};
    // The current-folder candidates serve development trees; a release build
    // on Linux trusts only the helper installed beside the executable.
    if (!(platform == DesktopTunPlatform::linuxDesktop && releaseRules)) {
        candidates << currentDirectory + QString::fromUtf8("/libcore/bin/QelCli-arm64")
                   << currentDirectory + QString::fromUtf8("/libcore/bin/QelCli");
    }
    for (const QString& c : candidates) {
        // A missing path or a directory of that name gives way to the next candidate. Execute
        // permission and format are not looked at here; the inspection methods deal with the
        // format.
        if (QFileInfo(c).isFile())
            return c;
    }
    return std::nullopt;
}

void DesktopTunPlatformAdapter::makeWorkingDirectory() const
{
    // mkpath also succeeds when the folder already exists, so this can run before each token check
    // and launch. The mode is set again each time, which tightens a folder created earlier with
    // wider access.
    if (!QDir().mkpath(workingDirectory))
        throw QelError(QString::fromUtf8("cannot create the working directory ") + workingDirectory);
    // The token lives here: nobody but the owner may list or change the folder.
    if (::chmod(QFile::encodeName(workingDirectory).constData(), 0700) != 0)
        throw QelError(errnoText(QString::fromUtf8("cannot protect the working directory")));
}

// Answers nothing on success and a user-facing text on failure, with the underlying cause going to
// the log. Directory, token and permissions are handled in that order, since the file cannot be
// written before its folder exists.
QCoro::Task<std::optional<QString>> DesktopTunPlatformAdapter::ensureAuthToken()
{
    const QString path = joinDesktopTunPath(workingDirectory);
    try {
        makeWorkingDirectory();
        // Kept across runs only when the helper will take it; anything else
        // (too short, too long, other characters) would be refused there on
        // every install.
        const QByteArray current = readOwnTokenFile(path).value_or(QByteArray());
        // An absent file and an empty one both arrive here as empty content. A token that passes
        // is left untouched, so a helper already using it keeps matching.
        if (!qelHelperTokenOfFile(std::string_view(current.constData(), size_t(current.size()))))
            writeTokenFile(path, makeDesktopTunToken());
        // The mode is set even on a token that was kept, because that file may have been given
        // wider access since it was written. On macOS this goes through runProcess, so a replaced
        // runner sees the call.
        if (platform == DesktopTunPlatform::macos) {
            const QStringList args{QString::fromUtf8("600"), path};
            const auto chmod = co_await runProcess(QString::fromUtf8("/bin/chmod"), args, kDesktopTunNoTimeLimit);
            if (chmod.completion != DesktopTunProcessCompletion::exited || chmod.exitCode != 0)
                co_return kTokenProtectFailed;
        } else if (::chmod(QFile::encodeName(path).constData(), 0600) != 0) {
            co_return kTokenProtectFailed;
        }
        co_return std::nullopt;
    } catch (const std::exception& e) {
        appLog().error(QString::fromUtf8("[DesktopTun] auth token initialization failed: ") + describe(e));
    }
    co_return kTokenInitFailed;
}

// The order matters on macOS: a copy started outside the applications folder is turned away before
// a token file is created. The token comes before the helper search, so a token failure is
// reported even when the helper is missing as well.
QCoro::Task<DesktopTunHelperInspection> DesktopTunPlatformAdapter::inspectHelper()
{
    using S = DesktopTunHelperInspectionStatus;
    if (platform == DesktopTunPlatform::macos && !installPathRule(executableDirectory))
        co_return DesktopTunHelperInspection{S::incompatible, QString::fromUtf8("desktopTun.installRequired")};
    if (const auto error = co_await ensureAuthToken())
        co_return DesktopTunHelperInspection{S::incompatible, *error};
    const auto helper = findHelper();
    if (!helper)
        co_return DesktopTunHelperInspection{S::missing, kMissingText};
    try {
        switch (platform) {
        case DesktopTunPlatform::macos: co_return co_await inspectMacosHelper(*helper);
        case DesktopTunPlatform::windows: co_return inspectWindowsHelper(*helper);
        case DesktopTunPlatform::linuxDesktop: co_return inspectLinuxHelper(*helper);
        }
    } catch (const std::exception& e) {
        // An inspection that throws counts as incompatible, not missing: the helper was found, but
        // nothing could be established about it.
        co_return DesktopTunHelperInspection{S::incompatible, QString::fromUtf8("无法验证 TUN 提权组件: ") + describe(e)};
    }
    co_return DesktopTunHelperInspection{S::incompatible, std::nullopt};
}

// The path is taken by value because a coroutine outlives the call expression; a reference could
// dangle once it is suspended.
QCoro::Task<DesktopTunHelperInspection> DesktopTunPlatformAdapter::inspectMacosHelper(QString path)
{
    using S = DesktopTunHelperInspectionStatus;
    const MacosHelperInspection found = co_await inspectMacosHelperFile(path);
    appLog().info(QString::fromUtf8("[DesktopTun] Mach-O inspection: status=%1 architectures=%2 osError=%3")
                      .arg(statusName(found.status), found.architectures.join(QLatin1Char(',')),
                           found.osError ? QString::number(*found.osError) : QString::fromUtf8("none")));
    switch (found.status) {
    case MacosHelperStatus::ready: co_return DesktopTunHelperInspection{S::ready, std::nullopt};
    // findHelper saw the file a moment earlier, so this covers one that disappeared before the
    // inspection.
    case MacosHelperStatus::missing: co_return DesktopTunHelperInspection{S::missing, QString::fromUtf8("desktopTun.helperMissing")};
    case MacosHelperStatus::unreadable:
        co_return DesktopTunHelperInspection{S::incompatible, QString::fromUtf8("desktopTun.helperUnreadable")};
    case MacosHelperStatus::invalidFormat:
        co_return DesktopTunHelperInspection{S::incompatible, QString::fromUtf8("desktopTun.helperInvalidFormat")};
    case MacosHelperStatus::incompatible:
        co_return DesktopTunHelperInspection{S::incompatible, QString::fromUtf8("desktopTun.helperArchitectureMismatch")};
    }
    co_return DesktopTunHelperInspection{S::incompatible, std::nullopt};
}

DesktopTunHelperInspection DesktopTunPlatformAdapter::inspectWindowsHelper(const QString& path)
{
    using S = DesktopTunHelperInspectionStatus;
    QFile file(path);
    // The exception is turned into an incompatible result by inspectHelper, with the file error in
    // its text.
    if (!file.open(QIODevice::ReadOnly))
        throw QelError(file.errorString());
    // The PE header must lie within this first block: with 4096 bytes read, isWindowsX64Pe accepts
    // header offsets up to 4090.
    const QByteArray head = file.read(4096);
    if (isWindowsX64Pe(head))
        return {S::ready, std::nullopt};
    return {S::incompatible, QString::fromUtf8("Windows TUN 提权组件不是 x64 PE 可执行文件")};
}

DesktopTunHelperInspection DesktopTunPlatformAdapter::inspectLinuxHelper(const QString& path)
{
    using S = DesktopTunHelperInspectionStatus;
    // Checked before the file is opened, so a helper that breaks the release rules is refused
    // whatever its format. Other builds skip this and can use a helper from a development tree.
    if (releaseRules) {
        if (const auto problem = linuxHelperTrustProblem(path))
            return {S::incompatible, *problem};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        appLog().info(QString::fromUtf8("[DesktopTun] ELF inspection: status=unreadable"));
        return {S::incompatible, QString::fromUtf8("desktopTun.helperUnreadable")};
    }
    // 64 bytes are the size of a 64-bit ELF header, enough to judge format and architecture
    // without loading the executable.
    const ElfHelperStatus status = inspectElfHelper(file.read(64));
    switch (status) {
    case ElfHelperStatus::ready:
        appLog().info(QString::fromUtf8("[DesktopTun] ELF inspection: status=ready"));
        return {S::ready, std::nullopt};
    case ElfHelperStatus::invalidFormat:
        appLog().info(QString::fromUtf8("[DesktopTun] ELF inspection: status=invalidFormat"));
        return {S::incompatible, QString::fromUtf8("desktopTun.helperInvalidFormat")};
    case ElfHelperStatus::wrongArchitecture:
        appLog().info(QString::fromUtf8("[DesktopTun] ELF inspection: status=wrongArchitecture"));
        // Leaves the switch for the shared architecture message below.
        break;
    }
    return {S::incompatible, QString::fromUtf8("TUN 提权组件与当前系统架构不兼容")};
}

QCoro::Task<DesktopTunHelperLaunchResult> DesktopTunPlatformAdapter::launchHelper()
{
    // A failure here leaves as an exception when the task is awaited, not as a failed result, so
    // callers have to handle both.
    makeWorkingDirectory();
    switch (platform) {
    case DesktopTunPlatform::macos: co_return co_await launchMacosHelper();
    case DesktopTunPlatform::windows: co_return co_await launchWindowsHelper();
    case DesktopTunPlatform::linuxDesktop: co_return co_await launchLinuxHelper();
    }
    co_return DesktopTunHelperLaunchResult{};
}

// Repeats the search, location and token checks, so it does not depend on an earlier
// inspectHelper. They come before the prompt, so the user is not asked for approval when the
// launch cannot succeed.
QCoro::Task<DesktopTunHelperLaunchResult> DesktopTunPlatformAdapter::launchMacosHelper()
{
    using S = DesktopTunHelperLaunchStatus;
    const auto helper = findHelper();
    if (!helper)
        co_return DesktopTunHelperLaunchResult{S::missing, QString::fromUtf8("macOS TUN 提权组件缺失，请重新安装应用后重试")};
    if (!installPathRule(executableDirectory))
        co_return DesktopTunHelperLaunchResult{S::failed, QString::fromUtf8("desktopTun.installRequired")};
    if (const auto error = co_await ensureAuthToken())
        co_return DesktopTunHelperLaunchResult{S::failed, *error};

    const QString failedText = QString::fromUtf8("macOS TUN 提权服务启动失败，请重试");
    try {
        const QString command = buildMacosHelperLaunchCommand(*helper, workingDirectory);
        appLog().info(QString::fromUtf8("[DesktopTun] requesting macOS administrator approval"));
        Clock& clock = Clock::instance();
        const qint64 began = clock.elapsedMs();
        const QStringList args{QString::fromUtf8("-e"), buildMacosAdministratorScript(command)};
        // The time limit covers the user's answer to the prompt as well as the installation, so
        // shortening it cuts into the time for typing a password.
        const auto run = co_await runProcess(QString::fromUtf8("/usr/bin/osascript"), args, authorizationTimeoutMs);
        const qint64 elapsed = clock.elapsedMs() - began;
        if (run.completion == DesktopTunProcessCompletion::timedOut) {
            appLog().error(QString::fromUtf8("[DesktopTun] macOS administrator approval timed out after %1ms").arg(elapsed));
            co_return DesktopTunHelperLaunchResult{S::failed, kPromptTimedOut};
        }
        const QString code = run.exitCode ? QString::number(*run.exitCode) : QString::fromUtf8("null");
        // Tested before the exit code, so a run whose output could not be read is reported as
        // failed even with exit code 0.
        if (run.outputReadFailed) {
            appLog().error(QString::fromUtf8("[DesktopTun] osascript output read failed: exitCode=") + code);
            co_return DesktopTunHelperLaunchResult{S::failed, kReplyUnreadable};
        }
        if (run.exitCode == 0) {
            appLog().info(
                QString::fromUtf8("[DesktopTun] macOS persistent service installation completed in %1ms").arg(elapsed));
            co_return DesktopTunHelperLaunchResult{S::started};
        }
        const QString text = (run.stderrText + QLatin1Char('\n') + run.stdoutText).trimmed();
        // osascript reports a dismissed prompt in its error text: -128 is AppleScript's code for a
        // user cancel. The number does not depend on the system language, while the phrase is a
        // second, English match.
        if (text.contains(QLatin1String("(-128)")) || text.toLower().contains(QLatin1String("user canceled"))) {
            appLog().info(QString::fromUtf8("[DesktopTun] macOS administrator approval cancelled"));
            co_return DesktopTunHelperLaunchResult{S::cancelled, kCancelledText};
        }
        appLog().error(QString::fromUtf8("[DesktopTun] macOS helper launch command failed (exitCode=%1): %2").arg(code, text));
        co_return DesktopTunHelperLaunchResult{S::failed, failedText, run.exitCode};
    } catch (const std::exception& e) {
        appLog().error(QString::fromUtf8("[DesktopTun] macOS helper launch threw: ") + describe(e));
    }
    co_return DesktopTunHelperLaunchResult{S::failed, failedText};
}

QCoro::Task<DesktopTunHelperLaunchResult> DesktopTunPlatformAdapter::launchWindowsHelper()
{
    using S = DesktopTunHelperLaunchStatus;
    // Serves as a presence test; the path found is not passed on. The host receives just the
    // working directory.
    if (!findHelper())
        co_return DesktopTunHelperLaunchResult{S::missing, QString::fromUtf8("Windows TUN 提权组件缺失，请重新安装应用后重试")};
    if (const auto error = co_await ensureAuthToken())
        co_return DesktopTunHelperLaunchResult{S::failed, *error};
    if (!channel)
        co_return DesktopTunHelperLaunchResult{S::failed, QString::fromUtf8("No implementation found for method startTunnelHelper")};
    try {
        QVariantMap arguments;
        arguments.insert(QString::fromUtf8("workingDirectory"), workingDirectory);
        const QVariant reply = co_await channel->invokeMethod(QString::fromUtf8("startTunnelHelper"), arguments);
        co_return parseWindowsHelperLaunchResult(reply);
    } catch (const DesktopTunChannelError& e) {
        // A platform error shows its own text, or its code when it came without one. Exceptions of
        // other types are not caught here and reach whoever awaits the launch.
        co_return DesktopTunHelperLaunchResult{S::failed, e.isMissingMethod() ? e.message() : e.text().value_or(e.code())};
    }
}

QCoro::Task<DesktopTunHelperLaunchResult> DesktopTunPlatformAdapter::launchLinuxHelper()
{
    using S = DesktopTunHelperLaunchStatus;
    const auto helper = findHelper();
    if (!helper)
        co_return DesktopTunHelperLaunchResult{S::missing, QString::fromUtf8("Linux TUN 提权组件缺失，请重新安装应用后重试")};
    // The trust rules are applied again at launch, since the file may have changed after the
    // inspection and is about to be run with administrator rights.
    if (releaseRules) {
        if (const auto problem = linuxHelperTrustProblem(*helper))
            co_return DesktopTunHelperLaunchResult{S::failed, *problem};
    }
    if (const auto error = co_await ensureAuthToken())
        co_return DesktopTunHelperLaunchResult{S::failed, *error};

    const QString failedText = QString::fromUtf8("Linux TUN 提权服务启动失败，请重试");
    try {
        // Whether an approval prompt is needed depends on runningAsRoot, which is also what
        // decides below if exit code 126 means a cancelled prompt.
        const DesktopTunCommand command = linuxHelperInstallCommand(*helper, workingDirectory, runningAsRoot);
        appLog().info(runningAsRoot ? QString::fromUtf8("[DesktopTun] installing the helper directly as root")
                                    : QString::fromUtf8("[DesktopTun] requesting Linux administrator approval"));
        Clock& clock = Clock::instance();
        const qint64 began = clock.elapsedMs();
        const auto run = co_await runProcess(command.executable, command.arguments, authorizationTimeoutMs);
        const qint64 elapsed = clock.elapsedMs() - began;
        if (run.completion == DesktopTunProcessCompletion::timedOut) {
            appLog().error(QString::fromUtf8("[DesktopTun] Linux administrator approval timed out after %1ms").arg(elapsed));
            co_return DesktopTunHelperLaunchResult{S::failed, kPromptTimedOut};
        }
        const QString code = run.exitCode ? QString::number(*run.exitCode) : QString::fromUtf8("null");
        if (run.outputReadFailed) {
            appLog().error(QString::fromUtf8("[DesktopTun] helper install output read failed: exitCode=") + code);
            co_return DesktopTunHelperLaunchResult{S::failed, kReplyUnreadable};
        }
        if (run.exitCode == 0) {
            appLog().info(QString::fromUtf8("[DesktopTun] Linux helper installation completed in %1ms").arg(elapsed));
            // Exit code 0 covers both a fresh start and a service that was already there; the
            // helper's output is what tells them apart, so this depends on its wording.
            const bool wasRunning = run.stdoutText.contains(QLatin1String("already running"));
            co_return DesktopTunHelperLaunchResult{wasRunning ? S::alreadyRunning : S::started};
        }
        // pkexec answers 126 when the user dismissed the prompt.
        if (!runningAsRoot && run.exitCode == 126) {
            appLog().info(QString::fromUtf8("[DesktopTun] Linux administrator approval cancelled"));
            co_return DesktopTunHelperLaunchResult{S::cancelled, kCancelledText, run.exitCode};
        }
        // As root, exit code 126 also ends here as an ordinary failure, because no prompt was
        // shown that could have been dismissed.
        const QString text = (run.stderrText + QLatin1Char('\n') + run.stdoutText).trimmed();
        appLog().error(QString::fromUtf8("[DesktopTun] Linux helper launch command failed (exitCode=%1): %2").arg(code, text));
        co_return DesktopTunHelperLaunchResult{S::failed, failedText, run.exitCode};
    } catch (const std::exception& e) {
        appLog().error(QString::fromUtf8("[DesktopTun] Linux helper launch threw: ") + describe(e));
    }
    co_return DesktopTunHelperLaunchResult{S::failed, failedText};
}

QCoro::Task<std::optional<QString>> DesktopTunPlatformAdapter::readHelperLogTail()
{
    QFile file(temporaryDirectory + QLatin1Char('/') + QLatin1String(kDesktopTunHelperLogName));
    if (!file.exists())
        co_return std::nullopt;
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw QelError(file.errorString());
        const qint64 n = file.size();
        // Moves to the last 4096 bytes of a longer log: a file of 10000 bytes is read from 5904. A
        // shorter one is read from its start.
        if (n > 4096 && !file.seek(n - 4096))
            throw QelError(file.errorString());
        const QByteArray bytes = file.read(4096);
        file.close();
        // The cut may fall inside a multi-byte character. Stateless decoding treats an incomplete
        // sequence as an error and puts a replacement character there, so the rest of the text
        // stays readable.
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = QString(decoder.decode(bytes)).trimmed();
        // A log of nothing but white space is reported like a missing one.
        if (text.isEmpty())
            co_return std::nullopt;
        co_return text;
    } catch (const std::exception& e) {
        appLog().error(QString::fromUtf8("[DesktopTun] failed to read helper log: ") + describe(e));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> DesktopTunPlatformAdapter::isPortOpen(int port)
{
    // Follows the socket's state: a refused loopback connect ends at once
    // (the coroutine connect waits out its own time limit instead).
    QTcpSocket socket;
    // The port is narrowed to 16 bits, so callers must pass 0 to 65535; 65537 would test port 1.
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(port));
    // The state is tested before the first wait, so a connect that has already ended does not wait
    // for a signal that will not come. Intermediate states such as connecting just go round again.
    while (socket.state() != QAbstractSocket::ConnectedState && socket.state() != QAbstractSocket::UnconnectedState)
        co_await qCoro(&socket, &QAbstractSocket::stateChanged);
    // Read before abort, which puts the socket back to unconnected and would make the answer
    // false.
    const bool connected = socket.state() == QAbstractSocket::ConnectedState;
    socket.abort();
    co_return connected;
}

// The text differs by platform, so its reader must know which one it came from: Linux gives the
// kernel's table with hexadecimal addresses, the others the printed output of a command.
QCoro::Task<std::optional<QString>> DesktopTunPlatformAdapter::readRouteTable()
{
    try {
        if (platform == DesktopTunPlatform::linuxDesktop) {
            QFile file(procRoot + QString::fromUtf8("/net/route"));
            if (!file.open(QIODevice::ReadOnly))
                co_return std::nullopt;
            co_return QString::fromLatin1(file.readAll());
        }
        const bool mac = platform == DesktopTunPlatform::macos;
        const QString exe = mac ? QString::fromUtf8("/usr/sbin/netstat") : QString::fromUtf8("route");
        const QStringList args = mac ? QStringList{QString::fromUtf8("-rn"), QString::fromUtf8("-f"), QString::fromUtf8("inet")}
                                     : QStringList{QString::fromUtf8("print"), QString::fromUtf8("-4")};
        // A command that exceeds two seconds or exits with an error gives no table, and its
        // partial output is not returned.
        const auto run = co_await runProcess(exe, args, 2000);
        if (run.completion == DesktopTunProcessCompletion::exited && run.exitCode == 0)
            co_return run.stdoutText;
    } catch (const std::exception&) {
        // The guard is skipped when the table cannot be read.
    }
    co_return std::nullopt;
}

// Answers unknown whenever the question cannot be settled, including after an exception, so
// callers must not take unknown to mean that the port is free.
QCoro::Task<DesktopTunPortOwner> DesktopTunPlatformAdapter::inspectPortOwner(int port)
{
    try {
        switch (platform) {
        case DesktopTunPlatform::macos: co_return co_await probeMacosTunPortOwner(port, runProcess);
        case DesktopTunPlatform::windows:
            co_return co_await probeWindowsTunPortOwner(
                port, [](const QString& line) { appLog().info(QString::fromUtf8("[DesktopTun] Windows owner probe ") + line); },
                runProcess);
        case DesktopTunPlatform::linuxDesktop: {
            // The Linux probe is given the helper's path, so without a helper there is nothing to
            // compare with and the owner stays unknown.
            const auto helper = findHelper();
            if (!helper)
                co_return DesktopTunPortOwner::unknown;
            co_return co_await probeLinuxTunPortOwner(port, *helper, procRoot);
        }
        }
    } catch (const std::exception& e) {
        appLog().error(QString::fromUtf8("[DesktopTun] port inspection failed: ") + typeName(e));
    }
    co_return DesktopTunPortOwner::unknown;
}

}  // namespace qel
