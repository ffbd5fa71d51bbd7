#pragma once
// The check of a configuration file by the tunnel core: read the text in
// tempPath, write the validated configuration to path. The answer is the
// core's error text, empty on success; a throw is an unexpected failure.
// Start-up wires this to the engine service's validation by path.

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

namespace qel {

using ConfigValidator = std::function<QCoro::Task<QString>(QString path, QString tempPath, bool debug)>;

}  // namespace qel
