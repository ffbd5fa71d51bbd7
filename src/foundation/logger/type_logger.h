#pragma once
// Loggers named after a class: the printed form of the object's run-time
// type (without namespaces, with its type arguments), e.g.
// "ProfileRepositoryImpl" or "PreferencesEntry<bool>".
//
//   class ProfileRepositoryImpl : public ProfileRepository, private InfraLogger { ...
//       logger().info("...");
//
// AppLogger is for state holders and presentation classes, InfraLogger for
// repositories, services, store entries and the like; they differ only in
// their family tag, which no printer shows.

#include "foundation/logger/logger.h"

#include <typeinfo>

namespace qel {

enum class LoggerFamily { App, Infra };

// "qel::Foo<qel::Bar, int>" becomes "Foo<Bar, int>".
QString typeLoggerName(const std::type_info& type);

template <LoggerFamily F>
class TypeLogger {
public:
    virtual ~TypeLogger() = default;
    static constexpr LoggerFamily loggerFamily = F;

protected:
    // Only meaningful once the object is fully constructed (in a constructor
    // the run-time type is still the class being constructed).
    Logger& logger() const
    {
        if (!m_logger)
            m_logger = &Logger::named(typeLoggerName(typeid(*this)));
        return *m_logger;
    }

private:
    mutable Logger* m_logger = nullptr;
};

using AppLogger = TypeLogger<LoggerFamily::App>;
using InfraLogger = TypeLogger<LoggerFamily::Infra>;

}  // namespace qel
