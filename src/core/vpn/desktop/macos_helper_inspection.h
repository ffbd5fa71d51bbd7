#pragma once
// Checks, without running it, that the macOS helper file is a well-formed
// Mach-O executable carrying both Apple silicon and Intel code.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

namespace qel {

enum class MacosHelperStatus { ready, missing, unreadable, invalidFormat, incompatible };

QString statusName(MacosHelperStatus status);

struct MacosHelperInspection {
    MacosHelperStatus status = MacosHelperStatus::invalidFormat;
    QStringList architectures;  // without repeats, in the order first seen
    std::optional<int> osError;
    bool operator==(const MacosHelperInspection&) const = default;
};

// The largest header accepted: a universal header with 64 entries of 32 bytes.
inline constexpr qint64 kMacosHelperHeaderBytes = 8 + 64 * 32;

// `bytes` are the first bytes of the file, `fileLength` its whole length.
// Every bound is checked before the bytes it covers are read; never throws.
MacosHelperInspection inspectMacosMachO(const QByteArray& bytes, qint64 fileLength);

// Reads at most kMacosHelperHeaderBytes of the file; file-system errors become
// statuses (missing for "no such file", unreadable otherwise).
QCoro::Task<MacosHelperInspection> inspectMacosHelperFile(QString path);

}  // namespace qel
