/*
 * Turns errors into text with a call stack. A QelError takes its stack while it is being
 * constructed; currentErrorInfo sorts the error in flight by type and either reuses that stack or
 * captures one on the spot.
 */
#include "foundation/utils/result.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <QStringList>
#include <cstdlib>
#include <memory>

namespace qel {

QString captureStackTrace(int skipFrames)
{
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count), &std::free);
    QStringList lines;
    for (int i = skipFrames; i < count; ++i) {
        QString line = symbols ? QString::fromLocal8Bit(symbols.get()[i]) : QStringLiteral("??");
        // Demangle "binary(_ZN...+0x12)" so the trace is readable in app.log.
        const qsizetype open = line.indexOf(u'(');
        const qsizetype plus = line.indexOf(u'+', open);
        if (open >= 0 && plus > open + 1) {
            // In "app(_Z3foov+0x12)" open is 3 and plus is 11, so the 7 characters between them
            // become "foo()"; "app(+0x12)" has no name to demangle and stays as it is.
            const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLatin1();
            int status = 0;
            std::unique_ptr<char, decltype(&std::free)> demangled(
                abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status), &std::free);
            if (status == 0 && demangled)
                line = line.left(open + 1) + QString::fromLatin1(demangled.get()) + line.mid(plus);
        }
        lines << QStringLiteral("#%1 %2").arg(i - skipFrames).arg(line);
    }
    return lines.join(u'\n');
}

QelError::QelError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message), m_stack(captureStackTrace(2))
{
}

ErrorInfo currentErrorInfo()
{
    try {
        // Rethrows the error in flight to find its type; with none in flight this ends the
        // process. QelError has to be tried before std::exception, its base, or its stored stack
        // would be lost.
        throw;
    } catch (const QelError& e) {
        return {e.message(), e.stackTrace()};
    } catch (const std::exception& e) {
        return {QString::fromUtf8(e.what()), captureStackTrace(2)};
    } catch (const QString& e) {
        return {e, captureStackTrace(2)};
    } catch (const char* e) {
        return {QString::fromUtf8(e), captureStackTrace(2)};
    } catch (...) {
        return {QStringLiteral("unknown error"), captureStackTrace(2)};
    }
}

}  // namespace qel
