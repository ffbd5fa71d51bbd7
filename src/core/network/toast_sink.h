#pragma once
// Where the service layer shows context-free notifications; the shell
// implements it, tests record the calls.

#include <QString>

namespace qel {

class ToastSink {
public:
    virtual ~ToastSink() = default;
    virtual void error(const QString& message, int durationMs = 3000) = 0;
};

}  // namespace qel
