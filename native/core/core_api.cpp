// The exported C entry points; everything else in the library is hidden.
#include "qel_core_api.h"

#include "core_engine.h"
#include "result_texts.h"

#include <exception>
#include <string>

using qelcore::CoreEngine;
using qelcore::ResultTexts;

namespace {

// A null pointer becomes an empty string, since building a std::string from null is undefined. The
// engine's own checks then answer for the missing argument: a null config path reaches startLocked
// as an empty one and ends as "no configuration file given".
std::string text(const char *value) { return value ? std::string(value) : std::string(); }

// No exception may cross the C boundary; one that escapes becomes the error text.
template <typename Call> char *guarded(Call &&call) {
    // Both the call and the keeping of its result run inside the try, so an exception thrown while
    // the result text is stored is caught as well.
    try {
        return ResultTexts::keep(call());
    } catch (const std::exception &e) {
        return ResultTexts::keep(std::string("internal error: ") + e.what());
    } catch (...) {
        return ResultTexts::keep("internal error");
    }
}

} // namespace

extern "C" {

// Has no result text and so does not go through guarded. The pointer must be null or point to a
// QelCoreMessenger, as the cast cannot check it.
QEL_CORE_EXPORT void setupOnce(void *messenger) {
    CoreEngine::instance().setMessenger(static_cast<const QelCoreMessenger *>(messenger));
}

QEL_CORE_EXPORT char *setup(char *baseDir, char *workingDir, char *tempDir, long long statusPort,
                            unsigned char /*debug*/) {
    return guarded([&] { return CoreEngine::instance().setup(text(baseDir), text(workingDir), text(tempDir), statusPort); });
}

QEL_CORE_EXPORT char *parse(char *finalPath, char *tempPath, unsigned char /*debug*/) {
    return guarded([&] { return CoreEngine::instance().parse(text(finalPath), text(tempPath)); });
}

QEL_CORE_EXPORT char *changeConfigOptions(char *optionsJson) {
    return guarded([&] { return CoreEngine::instance().changeOptions(text(optionsJson)); });
}

QEL_CORE_EXPORT char *start(char *configPath, unsigned char disableMemoryLimit) {
    // Any nonzero byte counts as true, not just 1; restart reads its flag the same way.
    return guarded([&] { return CoreEngine::instance().start(text(configPath), disableMemoryLimit != 0); });
}

QEL_CORE_EXPORT char *stop(void) {
    return guarded([&] { return CoreEngine::instance().stop(); });
}

QEL_CORE_EXPORT char *restart(char *configPath, unsigned char disableMemoryLimit) {
    return guarded([&] { return CoreEngine::instance().restart(text(configPath), disableMemoryLimit != 0); });
}

QEL_CORE_EXPORT char *startCommandClient(int command, long long port) {
    return guarded([&] { return CoreEngine::instance().startCommandClient(command, port); });
}

QEL_CORE_EXPORT char *stopCommandClient(int command) {
    return guarded([&] { return CoreEngine::instance().stopCommandClient(command); });
}

QEL_CORE_EXPORT char *urlTest(char *groupTag) {
    return guarded([&] { return CoreEngine::instance().urlTest(text(groupTag)); });
}

} // extern "C"
