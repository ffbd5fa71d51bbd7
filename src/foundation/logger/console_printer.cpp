/*
 * Builds each record's console text and writes it in one or two prints, flushed together.
 */
#include "foundation/logger/console_printer.h"

namespace qel {

QString ConsolePrinter::formatLine(const LogRecord& record)
{
    // Pads to ten columns so names line up: "[INFO]" gains four spaces; a longer label is not cut.
    const QString level = u'[' + loggerLevelName(record.level).toUpper() + u']';
    return timeOfDay(record.timeUs) + u' ' + level.leftJustified(10) + QStringLiteral(" [") + record.loggerName +
           QStringLiteral("] ") + record.message;
}

void ConsolePrinter::onLog(const LogRecord& record)
{
    std::fputs(formatLine(record).append(u'\n').toUtf8().constData(), m_out);
    if (!record.stackTrace.isEmpty())
        std::fputs(QString(record.stackTrace).append(u'\n').toUtf8().constData(), m_out);
    std::fflush(m_out);
}

}  // namespace qel
