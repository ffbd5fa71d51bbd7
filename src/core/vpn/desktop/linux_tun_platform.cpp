/*
 * Judges a helper binary by its ELF header, owner and mode, builds its install command, and
 * identifies the process behind the helper port. The port probe goes from the kernel's TCP tables
 * to socket inodes, from inodes to the processes that hold those sockets, and from there to each
 * one's executable and effective user. It answers helper only if all the processes it found pass
 * both tests, and unknown when it cannot settle the question. The proc root is a parameter, so the
 * probe can run on another directory tree.
 */
#include "core/vpn/desktop/linux_tun_platform.h"

#include "foundation/logger/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

namespace {

const Logger& linuxAppLog() { return Logger::named(QString::fromUtf8("app")); }

// Returns the raw link text, because targets such as "socket:[123]" are not paths and must not be
// made absolute. readlink cuts long targets without an error, so a result that fills the whole
// buffer is refused as possibly incomplete.
std::optional<QString> readLink(const QString& path)
{
    QByteArray buf(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buf.data(), size_t(buf.size()));
    if (n < 0 || n >= buf.size())
        return std::nullopt;
    buf.truncate(int(n));
    return QFile::decodeName(buf);
}

// The effective user of a process, from the "Uid:" line of its status (real,
// effective, saved, file system). Unlike the owner of /proc/<pid>, which a
// process can turn into root's by making itself undumpable, it cannot be
// dressed up.
std::optional<uint> effectiveUid(const QString& procRoot, qint64 pid)
{
    QFile file(procRoot + QString::fromUtf8("/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith("Uid:"))
            continue;
        // "Uid: 1000 0 0 0" gives 0, the second number.
        const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
        bool ok = false;
        const uint uid = ids.size() == 4 ? ids[1].toUInt(&ok) : 0;
        // A malformed line gives no value instead of the 0 used as a placeholder, which would read
        // as root.
        return ok ? std::optional(uid) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// Gives the ELF machine number of the architecture this program was built for, to compare with the
// helper's header. Other architectures give 0, which a helper built for a real machine does not
// carry, so it is reported as the wrong architecture.
quint16 hostElfMachine()
{
#if defined(__x86_64__)
    return 62;
#elif defined(__aarch64__)
    return 183;
#elif defined(__i386__)
    return 3;
#elif defined(__arm__)
    return 40;
#elif defined(__riscv)
    return 243;
#else
    return 0;
#endif
}

ElfHelperStatus inspectElfHelper(const QByteArray& head, quint16 machine)
{
    // Twenty bytes cover the 16 identification bytes plus the two-byte type and machine fields.
    // The literal is split because the hex escape would otherwise take in the E as a third digit.
    if (head.size() < 20 || !head.startsWith("\x7F" "ELF"))
        return ElfHelperStatus::invalidFormat;
    const int wordClass = sizeof(void*) == 8 ? 2 : 1;
    const int dataOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 1 : 2;
    // Word size and byte order must equal this program's own, so a 32-bit helper is refused by a
    // 64-bit build.
    if (head[4] != wordClass || head[5] != dataOrder)
        return ElfHelperStatus::wrongArchitecture;
    const auto* p = reinterpret_cast<const uchar*>(head.constData());
    const quint16 type = dataOrder == 1 ? qFromLittleEndian<quint16>(p + 16) : qFromBigEndian<quint16>(p + 16);
    const quint16 found = dataOrder == 1 ? qFromLittleEndian<quint16>(p + 18) : qFromBigEndian<quint16>(p + 18);
    if (type != 2 && type != 3)  // executable or position-independent executable
        return ElfHelperStatus::invalidFormat;
    return found == machine ? ElfHelperStatus::ready : ElfHelperStatus::wrongArchitecture;
}

// Returns the first problem found, or nothing if the file passes. stat follows symbolic links, so
// the target's owner and mode are judged.
std::optional<QString> linuxHelperTrustProblem(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString::fromUtf8("cannot read the helper's owner: ") + QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return QString::fromUtf8("the helper is not a regular file");
    if (st.st_uid != 0)
        return QString::fromUtf8("the helper is not owned by root");
    // Mode 0755 passes, while 0775 is refused for its group write bit.
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return QString::fromUtf8("the helper is writable by other users");
    return std::nullopt;
}

// Unless already running as root, the helper becomes the first argument of pkexec, which asks for
// approval. The full path to pkexec avoids a PATH lookup. cleanPath drops a trailing slash, so
// "/srv/work/" still gives "/srv/work/tunnel-auth-token".
DesktopTunCommand linuxHelperInstallCommand(const QString& helperPath, const QString& workingDirectory,
                                            bool runningAsRoot)
{
    QString dir = workingDirectory;
    const QStringList args{QString::fromUtf8("-D"),
                           dir,
                           QString::fromUtf8("tunnel"),
                           QString::fromUtf8("install"),
                           QString::fromUtf8("--auth-token-file"),
                           QDir::cleanPath(dir) + QLatin1Char('/') + QLatin1String(kDesktopTunTokenFileName)};
    if (runningAsRoot)
        return {helperPath, args};
    return {QString::fromUtf8("/usr/bin/pkexec"), QStringList{helperPath} + args};
}

// Collects the socket inodes listening on the port. An empty list means the table was read and has
// no such listener, while no value means it was malformed; the caller logs the two differently.
std::optional<QList<quint64>> parseLinuxListenerInodes(const QString& text, int port)
{
    static const QRegularExpression whiteSpace(QString::fromUtf8("\\s+"));
    static const QRegularExpression local(QString::fromUtf8("^(?:[0-9A-Fa-f]{8}|[0-9A-Fa-f]{32}):([0-9A-Fa-f]{4})$"));
    QList<quint64> inodes;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QStringList f = raw.trimmed().split(whiteSpace, Qt::SkipEmptyParts);
        if (f.isEmpty() || f[0] == QLatin1String("sl"))
            continue;
        // One bad row rejects the whole table, because skipping it could hide a second listener.
        if (f.size() < 10 || !f[0].endsWith(QLatin1Char(':')))
            return std::nullopt;
        const auto m = local.match(f[1]);
        if (!m.hasMatch())
            return std::nullopt;
        bool ok = false;
        // The port is plain hexadecimal, without the byte swap of the address: 4664 is 18020.
        const int localPort = m.captured(1).toInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        // State 0A is a listening socket, so established connections on the same port are passed
        // over.
        if (localPort != port || f[3].compare(QLatin1String("0A"), Qt::CaseInsensitive) != 0)
            continue;
        const quint64 inode = f[9].toULongLong(&ok);
        if (!ok)
            return std::nullopt;
        // Inode 0 refers to no socket that a process could hold.
        if (inode != 0 && !inodes.contains(inode))
            inodes << inode;
    }
    return inodes;
}

QCoro::Task<DesktopTunPortOwner> probeLinuxTunPortOwner(int port, QString helperPath, QString procRoot)
{
    const auto inconclusive = [](const QString& reason) {
        linuxAppLog().error(QString::fromUtf8("[DesktopTun] owner probe inconclusive: ") + reason);
        return DesktopTunPortOwner::unknown;
    };
    QList<quint64> inodes;
    // Both tables are read because a listener can be bound to IPv4 or IPv6.
    for (const char* table : {"/net/tcp", "/net/tcp6"}) {
        QFile file(procRoot + QLatin1String(table));
        if (!file.open(QIODevice::ReadOnly)) {
            if (!file.exists())
                continue;  // a kernel without IPv6
            co_return inconclusive(QString::fromUtf8("cannot read ") + file.fileName());
        }
        const auto found = parseLinuxListenerInodes(QString::fromLatin1(file.readAll()), port);
        if (!found)
            co_return inconclusive(QString::fromUtf8("malformed ") + file.fileName());
        for (quint64 inode : *found) {
            if (!inodes.contains(inode))
                inodes << inode;
        }
    }
    if (inodes.isEmpty())
        co_return inconclusive(QString::fromUtf8("listener missing"));

    QStringList wanted;
    for (quint64 inode : inodes)
        wanted << QString::fromUtf8("socket:[%1]").arg(inode);
    QList<qint64> pids;
    const QStringList processes = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : processes) {
        bool isPid = false;
        const qint64 pid = name.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QString fdDir = procRoot + QLatin1Char('/') + name + QString::fromUtf8("/fd");
        // The System filter is needed because socket descriptors are neither regular files nor
        // folders. A folder that cannot be read lists as empty, and its process is passed over.
        const QStringList fds = QDir(fdDir).entryList(QDir::System | QDir::NoDotAndDotDot);
        for (const QString& fd : fds) {
            const auto target = readLink(fdDir + QLatin1Char('/') + fd);
            if (target && wanted.contains(*target)) {
                pids << pid;
                // One matching descriptor is enough, and stopping here lists each process once.
                break;
            }
        }
    }
    if (pids.isEmpty())
        co_return inconclusive(QString::fromUtf8("listener process not visible"));

    // The exe link holds a resolved path, so links in the helper's path must be resolved too
    // before the texts can be compared. The result is empty when the file does not exist.
    const QString expected = QFileInfo(helperPath).canonicalFilePath();
    if (expected.isEmpty())
        co_return inconclusive(QString::fromUtf8("helper path unresolved"));
    bool allHelper = true;
    for (qint64 pid : pids) {
        const auto exe = readLink(procRoot + QString::fromUtf8("/%1/exe").arg(pid));
        if (!exe)
            co_return inconclusive(QString::fromUtf8("executable unreadable pid=") + QString::number(pid));
        // The kernel adds this suffix when the running file has been unlinked, for example by an
        // upgrade. The path then proves nothing either way, so the answer is unknown and not
        // other.
        if (exe->endsWith(QLatin1String(" (deleted)")))
            co_return inconclusive(QString::fromUtf8("executable replaced pid=") + QString::number(pid));
        // The helper runs as root; anyone can start a copy of the same file
        // first, and the client would then hand its token to that user.
        const auto uid = effectiveUid(procRoot, pid);
        if (!uid)
            co_return inconclusive(QString::fromUtf8("owner unreadable pid=") + QString::number(pid));
        const bool helper = *exe == expected && *uid == 0;
        linuxAppLog().info(QString::fromUtf8("[DesktopTun] owner probe pid=%1 helper=%2")
                          .arg(pid)
                          .arg(helper ? QString::fromUtf8("true") : QString::fromUtf8("false")));
        // Several processes can hold one listening socket, for example after a fork, so a single
        // one that fails the test turns the answer into other.
        allHelper = allHelper && helper;
    }
    co_return allHelper ? DesktopTunPortOwner::helper : DesktopTunPortOwner::other;
}

}  // namespace qel
