/*
 * Turns a run-time type into a logger name by demangling it and removing the scope qualifiers.
 */
#include "foundation/logger/type_logger.h"

#include <QRegularExpression>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace qel {

QString typeLoggerName(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so std::free must release it. If it fails, the
    // raw type name is used.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    QString name = status == 0 && demangled ? QString::fromLatin1(demangled.get()) : QString::fromLatin1(type.name());
    static const QRegularExpression qualifier(QStringLiteral(R"((?:[A-Za-z_][A-Za-z0-9_]*|\(anonymous namespace\))::)"));
    return name.remove(qualifier);
}

}  // namespace qel
