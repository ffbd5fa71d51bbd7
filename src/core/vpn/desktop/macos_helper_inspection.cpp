/*
 * Decides from a file's first bytes whether it is a Mach-O binary with both arm64 and x86_64 code.
 * The file reader opens the path, reads a bounded head and hands it to the parser together with
 * the whole file length, which the parser needs for checking ranges that lie beyond the bytes it
 * holds. The parser gathers one CPU type per slice of a universal header, or a single one from a
 * thin header, and turns them into names and a status. File-system failures return before parsing
 * and carry the error code; format verdicts carry none.
 */
#include "core/vpn/desktop/macos_helper_inspection.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qel {

QString statusName(MacosHelperStatus status)
{
    switch (status) {
    case MacosHelperStatus::ready: return QString::fromUtf8("ready");
    case MacosHelperStatus::missing: return QString::fromUtf8("missing");
    case MacosHelperStatus::unreadable: return QString::fromUtf8("unreadable");
    case MacosHelperStatus::invalidFormat: return QString::fromUtf8("invalidFormat");
    case MacosHelperStatus::incompatible: return QString::fromUtf8("incompatible");
    }
    return {};
}

namespace {

quint32 read32(const QByteArray& b, qint64 at, bool bigEndian)
{
    // The cast through quint8 stops sign extension: a byte 0xCA held in a signed char would
    // otherwise widen to 0xFFFFFFCA and spoil the other bytes when combined.
    const auto u = [&](qint64 i) { return quint32(quint8(b[i])); };
    if (bigEndian)
        return u(at) << 24 | u(at + 1) << 16 | u(at + 2) << 8 | u(at + 3);
    return u(at + 3) << 24 | u(at + 2) << 16 | u(at + 1) << 8 | u(at);
}

quint64 read64(const QByteArray& b, qint64 at, bool bigEndian)
{
    const quint64 first = read32(b, at, bigEndian);
    const quint64 second = read32(b, at + 4, bigEndian);
    return bigEndian ? (first << 32 | second) : (second << 32 | first);
}

QString architectureName(quint32 cpuType)
{
    if (cpuType == 0x01000007)
        return QString::fromUtf8("x86_64");
    if (cpuType == 0x0100000C)
        return QString::fromUtf8("arm64");
    // Unknown types keep a readable name in the result, for example 7 becomes "cpu-7"; they never
    // count towards the universal test.
    return QString::fromUtf8("cpu-") + QString::number(cpuType, 16);
}

MacosHelperInspection rejected() { return {MacosHelperStatus::invalidFormat, {}, std::nullopt}; }

}  // namespace

MacosHelperInspection inspectMacosMachO(const QByteArray& bytes, qint64 fileLength)
{
    const qint64 count = bytes.size();
    if (count < 8 || fileLength < count)
        return rejected();

    // The magic is read as little-endian whatever the file uses, so its value also reveals the
    // byte order: a file starting CA FE BA BE reads as 0xBEBAFECA, which marks big-endian fields.
    const quint32 magic = read32(bytes, 0, false);
    std::vector<quint32> cpuTypes;

    if (magic == 0xBEBAFECA || magic == 0xCAFEBABE || magic == 0xBFBAFECA || magic == 0xCAFEBABF) {
        const bool wide = magic == 0xBFBAFECA || magic == 0xCAFEBABF;
        const bool bigEndian = magic == 0xBEBAFECA || magic == 0xBFBAFECA;
        const quint32 n = read32(bytes, 4, bigEndian);
        // With at most 64 entries the largest header is 8 + 64 * 32 = 2056 bytes, exactly what the
        // file reader supplies, so a valid header is never cut short by the read limit.
        if (n == 0 || n > 64)
            return rejected();
        const qint64 entrySize = wide ? 32 : 20;
        const qint64 headerEnd = 8 + qint64(n) * entrySize;
        if (count < headerEnd)
            return rejected();
        struct Slice {
            quint64 offset;
            quint64 size;
        };
        std::vector<Slice> slices;
        const quint64 length = quint64(fileLength);
        for (quint32 i = 0; i < n; ++i) {
            const qint64 at = 8 + qint64(i) * entrySize;
            const quint32 cpu = read32(bytes, at, bigEndian);
            quint64 offset;
            quint64 size;
            if (wide) {
                offset = read64(bytes, at + 8, bigEndian);
                size = read64(bytes, at + 16, bigEndian);
                if ((offset >> 63) || (size >> 63))
                    return rejected();
            } else {
                offset = read32(bytes, at + 8, bigEndian);
                size = read32(bytes, at + 12, bigEndian);
            }
            // A slice must start after the header and end within the file. With two 20-byte
            // entries the header ends at 48, so offset 40 is rejected. Testing offset against
            // length first keeps length - offset from wrapping below zero.
            if (offset < quint64(headerEnd) || offset > length || size < 32 || length - offset < size)
                return rejected();
            for (const Slice& s : slices) {
                // Half-open ranges overlap when each starts before the other ends; slices that
                // merely touch pass. The sums cannot wrap, because both slices already end within
                // the file length.
                if (offset < s.offset + s.size && s.offset < offset + size)
                    return rejected();
            }
            slices.push_back({offset, size});
            cpuTypes.push_back(cpu);
        }
    } else if (magic == 0xFEEDFACF || magic == 0xFEEDFACE || magic == 0xCFFAEDFE || magic == 0xCEFAEDFE) {
        const bool wide = magic == 0xFEEDFACF || magic == 0xCFFAEDFE;
        const bool bigEndian = magic == 0xCFFAEDFE || magic == 0xCEFAEDFE;
        const qint64 headerSize = wide ? 32 : 28;
        if (count < headerSize)
            return rejected();
        // Offset 20 holds the size of the load commands, which follow the header and must fit in
        // the rest of the file. The subtraction stays non-negative because the file is at least as
        // long as the bytes checked above.
        if (qint64(read32(bytes, 20, bigEndian)) > fileLength - headerSize)
            return rejected();
        cpuTypes.push_back(read32(bytes, 4, bigEndian));
    } else {
        return rejected();
    }

    MacosHelperInspection result;
    for (quint32 cpu : cpuTypes) {
        const QString name = architectureName(cpu);
        if (!result.architectures.contains(name))
            result.architectures << name;
    }
    const bool universal =
        result.architectures.contains(QString::fromUtf8("arm64")) && result.architectures.contains(QString::fromUtf8("x86_64"));
    result.status = universal ? MacosHelperStatus::ready : MacosHelperStatus::incompatible;
    return result;
}

QCoro::Task<MacosHelperInspection> inspectMacosHelperFile(QString path)
{
    // POSIX calls keep the operating system's own error code for the result.
    const QByteArray native = path.toLocal8Bit();
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    const auto failure = [](int code) {
        return MacosHelperInspection{code == ENOENT ? MacosHelperStatus::missing : MacosHelperStatus::unreadable, {},
                                     code};
    };
    if (fd < 0)
        co_return failure(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved before close, which may overwrite errno.
        const int code = errno;
        ::close(fd);
        co_return failure(code);
    }
    const qint64 length = st.st_size;
    QByteArray head(int(std::min<qint64>(length, kMacosHelperHeaderBytes)), Qt::Uninitialized);
    qint64 got = 0;
    // One read may deliver less than asked, so the loop continues until the head is full or the
    // file ends; an interrupted call is simply repeated.
    while (got < head.size()) {
        const ssize_t r = ::read(fd, head.data() + got, size_t(head.size() - got));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            ::close(fd);
            co_return failure(code);
        }
        if (r == 0)
            break;
        got += r;
    }
    ::close(fd);
    // The buffer was allocated uninitialised, so the part a shrunken file did not fill must be
    // dropped before parsing.
    head.truncate(int(got));
    co_return inspectMacosMachO(head, length);
}

}  // namespace qel
