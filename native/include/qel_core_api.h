/*
 * C interface of the tunnel core library (libcore.so / libcore.dylib).
 *
 * The client loads the library at run time and resolves the ten entry points by
 * name; the prototypes below are the exact C types it calls them with.
 *
 * Conventions:
 * - Every text argument and result is a NUL-terminated UTF-8 string.
 * - Every function but setupOnce returns a text: the empty text means success,
 *   anything else is a one-line error message. Result texts belong to the
 *   library, stay valid after the call returns and are never freed by the caller.
 * - Every function may be called from any thread, several at once.
 * - The library reports to the client by posting texts to numbered message ports
 *   through the messenger handed to setupOnce. post() is called from the
 *   library's own threads and from inside the calls themselves (startCommandClient
 *   posts its first report before it returns); it must not block for long and must
 *   not call back into the library. The text is only valid during the call.
 */
#ifndef QEL_CORE_API_H
#define QEL_CORE_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(QEL_CORE_BUILDING)
#define QEL_CORE_EXPORT __attribute__((visibility("default")))
#else
#define QEL_CORE_EXPORT
#endif

/* The messaging interface: setupOnce receives a pointer to one of these. The
 * library copies the struct, so it need not outlive the call; `context` must stay
 * valid for as long as the library may post. */
typedef struct QelCoreMessenger {
    void *context;
    void (*post)(void *context, int64_t port, const char *utf8);
} QelCoreMessenger;

/* Command numbers of startCommandClient / stopCommandClient. */
#define QEL_CORE_COMMAND_TRAFFIC 1
#define QEL_CORE_COMMAND_GROUPS 13

/* Delay that a failed URL test records for a member, in milliseconds. */
#define QEL_CORE_FAILED_DELAY 65535

QEL_CORE_EXPORT void setupOnce(void *messenger);
QEL_CORE_EXPORT char *setup(char *baseDir, char *workingDir, char *tempDir, long long statusPort,
                            unsigned char debug);
QEL_CORE_EXPORT char *parse(char *finalPath, char *tempPath, unsigned char debug);
QEL_CORE_EXPORT char *changeConfigOptions(char *optionsJson);
QEL_CORE_EXPORT char *start(char *configPath, unsigned char disableMemoryLimit);
QEL_CORE_EXPORT char *stop(void);
QEL_CORE_EXPORT char *restart(char *configPath, unsigned char disableMemoryLimit);
QEL_CORE_EXPORT char *startCommandClient(int command, long long port);
QEL_CORE_EXPORT char *stopCommandClient(int command);
QEL_CORE_EXPORT char *urlTest(char *groupTag);

/* Pointer types for resolving the entry points by name. */
typedef void (*QelCoreSetupOnceFn)(void *);
typedef char *(*QelCoreSetupFn)(char *, char *, char *, long long, unsigned char);
typedef char *(*QelCoreParseFn)(char *, char *, unsigned char);
typedef char *(*QelCoreChangeConfigOptionsFn)(char *);
typedef char *(*QelCoreStartFn)(char *, unsigned char);
typedef char *(*QelCoreStopFn)(void);
typedef char *(*QelCoreRestartFn)(char *, unsigned char);
typedef char *(*QelCoreStartCommandClientFn)(int, long long);
typedef char *(*QelCoreStopCommandClientFn)(int);
typedef char *(*QelCoreUrlTestFn)(char *);

#ifdef __cplusplus
}
#endif

#endif /* QEL_CORE_API_H */
