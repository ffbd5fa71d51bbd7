// The Mach-O check on byte fixtures: universal and thin headers, both byte
// orders, every bound that a damaged file can break, and file access errors.

#include "core/vpn/desktop/macos_helper_inspection.h"
#include "tun/tun_test_support.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace qel;
using namespace qel::test;

// Builds Mach-O headers byte by byte and compares the status and architecture names that the
// inspection derives from them. fat writes a universal header with its slice table and thin a
// header for a single architecture; both fill a zeroed buffer through put32 and put64. headers
// passes such bytes together with a claimed file length, so no large files are needed, while files
// runs the asynchronous variant on real paths. The metatype declaration lets the status be a data
// column.
Q_DECLARE_METATYPE(qel::MacosHelperStatus)

namespace {

// This is 7 with the 64-bit flag 0x01000000; the i386 row passes the bare 7 and expects the name
// "cpu-7".
constexpr quint32 kX86 = 0x01000007;
constexpr quint32 kArm = 0x0100000C;

// Overwrites four bytes in place, so the buffer must already reach at + 4. For example 0xCAFEBABE
// becomes CA FE BA BE when big, otherwise BE BA FE CA.
void put32(QByteArray& b, qsizetype at, quint32 v, bool big)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(big ? (v >> (24 - 8 * i)) & 0xFF : (v >> (8 * i)) & 0xFF);
}
// Writes two 32-bit halves, the high half first when big and last otherwise; put32 then orders the
// bytes within each half.
void put64(QByteArray& b, qsizetype at, quint64 v, bool big)
{
    put32(b, at, quint32(big ? v >> 32 : v), big);
    put32(b, at + 4, quint32(big ? v : v >> 32), big);
}

struct Slice {
    quint32 cpu;
    quint64 offset;
    quint64 size;
};

// A universal header as written on disk (big-endian unless `little`).
QByteArray fat(const QList<Slice>& slices, bool wide = false, bool little = false, int count = -1)
{
    // count changes only the number stated in the header; the table keeps one entry per slice,
    // which is how a header can claim more than it holds.
    const int n = count < 0 ? int(slices.size()) : count;
    // An entry has five 32-bit fields, or 32 bytes when offset and size are 64 bits wide, so two
    // slices give 48 or 72 bytes in all.
    const int entry = wide ? 32 : 20;
    QByteArray b(8 + slices.size() * entry, '\0');
    const quint32 magic = wide ? 0xCAFEBABF : 0xCAFEBABE;
    put32(b, 0, magic, !little);
    put32(b, 4, quint32(n), !little);
    for (int i = 0; i < slices.size(); ++i) {
        const int at = 8 + i * entry;
        put32(b, at, slices[i].cpu, !little);
        if (wide) {
            put64(b, at + 8, slices[i].offset, !little);
            put64(b, at + 16, slices[i].size, !little);
        } else {
            put32(b, at + 8, quint32(slices[i].offset), !little);
            put32(b, at + 12, quint32(slices[i].size), !little);
        }
    }
    return b;
}

QByteArray thin(quint32 cpu, bool wide = true, bool big = false, quint32 commandsSize = 100)
{
    QByteArray b(wide ? 32 : 28, '\0');
    put32(b, 0, wide ? 0xFEEDFACF : 0xFEEDFACE, big);
    put32(b, 4, cpu, big);
    // Offset 20 holds the total size of the load commands, which should follow the header but are
    // not written here.
    put32(b, 20, commandsSize, big);
    return b;
}

}  // namespace

class MachOTest : public QObject {
    Q_OBJECT

private slots:
    void headers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<MacosHelperStatus>("status");
        QTest::addColumn<QStringList>("architectures");
        using S = MacosHelperStatus;
        // The claimed file length, 1 MiB. The slices are measured against it, not against the few
        // header bytes that are passed.
        const qint64 L = 0x100000;
        QTest::newRow("universal x86_64 + arm64") << fat({{kX86, 0x4000, 0x1000}, {kArm, 0x8000, 0x1000}}) << L << S::ready
                                                  << QStringList{"x86_64", "arm64"};
        QTest::newRow("universal, little-endian table") << fat({{kArm, 0x4000, 0x1000}, {kX86, 0x8000, 0x1000}}, false, true) << L
                                                        << S::ready << QStringList{"arm64", "x86_64"};
        QTest::newRow("universal, 64-bit table") << fat({{kX86, 0x4000, 0x1000}, {kArm, 0x8000, 0x1000}}, true) << L << S::ready
                                                 << QStringList{"x86_64", "arm64"};
        // Both entries have the same cpu type, so the name appears once, and without x86_64 the
        // helper is not ready.
        QTest::newRow("arm64 and arm64e: listed once") << fat({{kArm, 0x4000, 0x1000}, {kArm, 0x8000, 0x1000}}) << L
                                                       << S::incompatible << QStringList{"arm64"};
        QTest::newRow("thin arm64") << thin(kArm) << L << S::incompatible << QStringList{"arm64"};
        QTest::newRow("thin big-endian x86_64") << thin(kX86, true, true) << L << S::incompatible << QStringList{"x86_64"};
        QTest::newRow("thin i386") << thin(7, false) << L << S::incompatible << QStringList{"cpu-7"};
        // The header claims 65 entries, while the buffer holds one.
        QTest::newRow("65 slices") << fat({{kX86, 0x4000, 0x1000}}, false, false, 65) << L << S::invalidFormat << QStringList{};
        QTest::newRow("0 slices") << fat({}, false, false, 0) << L << S::invalidFormat << QStringList{};
        // Two entries need 48 bytes and only 28 are given.
        QTest::newRow("table longer than read") << fat({{kX86, 0x4000, 0x1000}}, false, false, 2) << L << S::invalidFormat << QStringList{};
        // The first slice ends at 0x5000, but the second starts at 0x4800.
        QTest::newRow("overlapping slices") << fat({{kX86, 0x4000, 0x1000}, {kArm, 0x4800, 0x1000}}) << L << S::invalidFormat
                                            << QStringList{};
        // 0xFF800 + 0x1000 is 0x100800, which is 0x800 past the length.
        QTest::newRow("slice past the end") << fat({{kX86, 0x4000, 0x1000}, {kArm, 0xFF800, 0x1000}}) << L << S::invalidFormat
                                            << QStringList{};
        // Offset 16 lies before byte 28, where the table ends.
        QTest::newRow("slice inside the header") << fat({{kX86, 0x10, 0x1000}}) << L << S::invalidFormat << QStringList{};
        QTest::newRow("slice under 32 bytes") << fat({{kX86, 0x4000, 31}}) << L << S::invalidFormat << QStringList{};
        // Taken as a signed number this offset is negative, so a plain upper bound check would let
        // it through.
        QTest::newRow("64-bit offset with top bit") << fat({{kX86, 0x8000000000004000ull, 0x1000}}, true) << L << S::invalidFormat
                                                    << QStringList{};
        QTest::newRow("load commands beyond the file") << thin(kArm, true, false, 0xFFFFFF) << qint64(4096) << S::invalidFormat
                                                       << QStringList{};
        QTest::newRow("7 bytes") << QByteArray("\xCF\xFA\xED\xFE\x0C\x00\x00", 7) << qint64(7) << S::invalidFormat << QStringList{};
        QTest::newRow("length shorter than bytes") << thin(kArm) << qint64(16) << S::invalidFormat << QStringList{};
        // The literal is split because \x7F followed by E would be read as one longer hex escape.
        QTest::newRow("ELF") << QByteArray("\x7F" "ELF\x02\x01\x01\x00", 8) << L << S::invalidFormat << QStringList{};
    }

    void headers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, length);
        QFETCH(MacosHelperStatus, status);
        QFETCH(QStringList, architectures);
        const MacosHelperInspection r = inspectMacosMachO(bytes, length);
        QCOMPARE(r.status, status);
        QCOMPARE(r.architectures, architectures);
        QCOMPARE(r.osError, std::nullopt);
    }

    void files()
    {
        QTemporaryDir dir;
        ScopedFakeClock clock;
        const auto missing = drive(inspectMacosHelperFile(dir.path() + "/QelCli"), *clock);
        QCOMPARE(missing->status, MacosHelperStatus::missing);
        // 2 is ENOENT.
        QCOMPARE(missing->osError, 2);

        // Only the header is read: the slices lie far beyond it.
        QFile helper(dir.path() + "/universal");
        QVERIFY(helper.open(QIODevice::WriteOnly));
        helper.write(fat({{kX86, 0x4000, 0x1000}, {kArm, 0x8000, 0x1000}}));
        // Exactly the end of the second slice, 0x8000 + 0x1000, so the slice still fits.
        helper.resize(0x9000);
        helper.close();
        const auto ready = drive(inspectMacosHelperFile(helper.fileName()), *clock);
        QCOMPARE(ready->status, MacosHelperStatus::ready);

        const auto folder = drive(inspectMacosHelperFile(dir.path()), *clock);
        QCOMPARE(folder->status, MacosHelperStatus::unreadable);
        // A directory exists, so it is reported as unreadable with its own error rather than as
        // missing.
        QCOMPARE(folder->osError, EISDIR);
    }
};

QTEST_GUILESS_MAIN(MachOTest)
#include "tst_macho.moc"
