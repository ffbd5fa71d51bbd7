#pragma once

#include "foundation/logger/log_record.h"

#include <QFile>
#include <functional>

namespace qel {

// Writes "HH:mm:ss.zzz - [I] name: message", then the error and the stack
// trace on lines of their own. The file is opened (and emptied) at the first
// record and stays open; every line is flushed at once.
//
// A client runs for weeks: at maxBytes the file moves to previousPath()
// (replacing the one there) and a new one starts, so the log never takes
// more than twice that (a record longer than maxBytes is cut). The first open of a run also removes the previous
// run's moved file.
//
// When the file cannot be opened or written (read-only files, a full disk)
// the records are dropped here (the console still has them) and nothing is
// thrown. The file is tried again with the first record after a wait that
// starts at kFirstRetryMs and doubles with each failure in a row up to
// kLongestRetryMs; once it takes lines again, one line says how many records
// it missed.
class FileLogPrinter : public LogPrinter {
public:
    static constexpr qint64 kDefaultMaxBytes = 10 * 1024 * 1024;
    static constexpr qint64 kFirstRetryMs = 1000;
    static constexpr qint64 kLongestRetryMs = 60'000;
    // Monotonic milliseconds; the steady clock unless given.
    using MonotonicClock = std::function<qint64()>;

    explicit FileLogPrinter(QString path, qint64 maxBytes = kDefaultMaxBytes, MonotonicClock clock = {});
    void onLog(const LogRecord& record) override;

    const QString& path() const { return m_path; }
    QString previousPath() const { return m_path + QStringLiteral(".1"); }
    bool isOpen() const { return m_file.isOpen(); }

private:
    bool open();
    bool write(const QByteArray& bytes);
    void rotate();
    void fail(const char* what);

    QString m_path;
    qint64 m_maxBytes;
    MonotonicClock m_clock;
    QFile m_file;
    qint64 m_size = 0;
    // This run's file was opened (and emptied) once: later opens append.
    bool m_started = false;
    // Failing: no attempt before m_retryAtMs.
    bool m_failing = false;
    qint64 m_retryAtMs = 0;
    qint64 m_retryDelayMs = 0;
    qint64 m_missed = 0;
};

}  // namespace qel
