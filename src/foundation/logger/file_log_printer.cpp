#include "foundation/logger/file_log_printer.h"

#include <cstdio>

namespace qel {

void FileLogPrinter::onLog(const LogRecord& record)
{
    if (m_openFailed)
        return;
    if (!m_file.isOpen()) {
        m_file.setFileName(m_path);
        // Each run starts with an empty file.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_openFailed = true;
            std::fprintf(stderr, "cannot open log file %s: %s\n", qPrintable(m_path), qPrintable(m_file.errorString()));
            return;
        }
    }
    QString text = timeOfDay(record.timeUs) + QStringLiteral(" - ") + record.toString() + u'\n';
    if (!record.error.isEmpty())
        text += record.error + u'\n';
    if (!record.stackTrace.isEmpty())
        text += record.stackTrace + u'\n';
    // Flushed at once so a crash or a quit loses nothing.
    if (m_file.write(text.toUtf8()) < 0 || !m_file.flush()) {
        m_openFailed = true;
        std::fprintf(stderr, "cannot write log file %s: %s\n", qPrintable(m_path), qPrintable(m_file.errorString()));
        m_file.close();
    }
}

}  // namespace qel
