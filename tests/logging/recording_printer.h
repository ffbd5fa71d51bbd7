#pragma once

#include "foundation/logger/log_record.h"

#include <vector>

// Keeps every record it is given, as the root printer would see them.
class RecordingPrinter : public qel::LogPrinter {
public:
    void onLog(const qel::LogRecord& record) override { records.push_back(record); }
    std::vector<qel::LogRecord> records;
};
