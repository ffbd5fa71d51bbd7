#pragma once

#include "foundation/logger/log_record.h"

#include <cstdio>

namespace qel {

// "HH:mm:ss.zzz [INFO]     [name] message" on the standard output, then the
// stack trace as a second print when there is one (the error is not shown).
class ConsolePrinter : public LogPrinter {
public:
    explicit ConsolePrinter(std::FILE* out = stdout) : m_out(out) {}
    void onLog(const LogRecord& record) override;

    static QString formatLine(const LogRecord& record);

private:
    std::FILE* m_out;
};

}  // namespace qel
