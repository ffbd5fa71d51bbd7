#include "foundation/logger/file_log_printer.h"

#include <chrono>
#include <cstdio>

namespace qel {

namespace {

QByteArray fileLines(const LogRecord& record)
{
    QString text = timeOfDay(record.timeUs) + QStringLiteral(" - ") + record.toString() + u'\n';
    if (!record.error.isEmpty())
        text += record.error + u'\n';
    if (!record.stackTrace.isEmpty())
        text += record.stackTrace + u'\n';
    return text.toUtf8();
}

// A record longer than the whole file would still break its cap: its end
// goes, at a character's boundary, and "…" marks the cut.
QByteArray capped(QByteArray bytes, qint64 maxBytes)
{
    if (bytes.size() <= maxBytes)
        return bytes;
    qsizetype cut = qsizetype(std::max<qint64>(maxBytes - 4, 0));
    while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return bytes + "\xE2\x80\xA6\n";
}

qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

FileLogPrinter::FileLogPrinter(QString path, qint64 maxBytes, MonotonicClock clock)
    : m_path(std::move(path)), m_maxBytes(maxBytes), m_clock(clock ? std::move(clock) : MonotonicClock(steadyMs))
{
}

void FileLogPrinter::onLog(const LogRecord& record)
{
    if (!m_file.isOpen() && ((m_failing && m_clock() < m_retryAtMs) || !open())) {
        ++m_missed;
        return;
    }
    if (m_missed > 0) {
        const LogRecord note{LoggerLevel::Warning,
                             QStringLiteral("%1 log records could not be written to this file").arg(m_missed),
                             QStringLiteral("app"), record.timeUs};
        if (!write(fileLines(note))) {
            ++m_missed;
            return;
        }
        m_missed = 0;
    }
    if (!write(capped(fileLines(record), m_maxBytes)))
        ++m_missed;
}

bool FileLogPrinter::open()
{
    m_file.setFileName(m_path);
    // Each run starts with an empty file and no moved one of an earlier run;
    // a file opened again within the run keeps what it holds.
    const bool first = !m_started;
    if (first)
        QFile::remove(previousPath());
    if (!m_file.open(QIODevice::WriteOnly | (first ? QIODevice::Truncate : QIODevice::Append))) {
        fail("open");
        return false;
    }
    m_started = true;
    m_size = m_file.size();
    m_failing = false;
    m_retryDelayMs = 0;
    return true;
}

bool FileLogPrinter::write(const QByteArray& bytes)
{
    if (m_size > 0 && m_size + bytes.size() > m_maxBytes) {
        rotate();
        if (!m_file.isOpen())
            return false;
    }
    // Flushed at once so a crash or a quit loses nothing.
    if (m_file.write(bytes) < 0 || !m_file.flush()) {
        fail("write");
        return false;
    }
    m_size += bytes.size();
    return true;
}

void FileLogPrinter::rotate()
{
    m_file.close();
    QFile::remove(previousPath());
    // Should the file not move, it starts again in place: the cap holds.
    QFile::rename(m_path, previousPath());
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail("open");
        return;
    }
    m_size = 0;
}

void FileLogPrinter::fail(const char* what)
{
    // Once per streak of failures: the console carries every record anyway.
    if (!m_failing)
        std::fprintf(stderr, "cannot %s log file %s: %s; trying again later\n", what, qPrintable(m_path),
                     qPrintable(m_file.errorString()));
    m_file.close();
    m_failing = true;
    m_retryDelayMs = m_retryDelayMs == 0 ? kFirstRetryMs : std::min(2 * m_retryDelayMs, kLongestRetryMs);
    m_retryAtMs = m_clock() + m_retryDelayMs;
}

}  // namespace qel
