#pragma once

#include "foundation/logger/log_record.h"

#include <QFile>

namespace qel {

// Writes "HH:mm:ss.zzz - [I] name: message", then the error and the stack
// trace on lines of their own. The file is opened (and emptied) at the first
// record and stays open; every line is flushed at once. When the file cannot
// be opened or written the records are dropped here (the console still has
// them) and nothing is thrown.
class FileLogPrinter : public LogPrinter {
public:
    explicit FileLogPrinter(QString path) : m_path(std::move(path)) {}
    void onLog(const LogRecord& record) override;

    const QString& path() const { return m_path; }
    bool isOpen() const { return m_file.isOpen(); }

private:
    QString m_path;
    QFile m_file;
    bool m_openFailed = false;
};

}  // namespace qel
