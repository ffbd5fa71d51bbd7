/*
 * Binds the tunnel core's C functions for C++ callers. load() finds and opens the library; each
 * call then gets its function through resolve() and passes texts as UTF-8 buffers, and answers are
 * copied by resultText(). A missing library or symbol and a null or undecodable answer are thrown
 * as QelError. A text the core does return goes back to the caller unjudged, so the caller must
 * check it for an error message.
 */
#include "vpn_core/gen/singbox_native_library.h"

#include "foundation/logger/logger.h"
#include "foundation/utils/result.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace qel {

namespace {

QString& pathOverride()
{
    static QString path;
    return path;
}

#if defined(Q_OS_MACOS)
constexpr auto kBundledFolder = "Frameworks";
constexpr auto kLibraryName = "libcore.dylib";
#else
constexpr auto kBundledFolder = "lib";
constexpr auto kLibraryName = "libcore.so";
#endif

// Copies the core's answer at once; the text stays the core's.
QString resultText(const char* result, const char* symbol)
{
    // Only null counts as no result; an empty text passes through as a normal answer.
    if (!result)
        throw QelError(QStringLiteral("%1 returned no result").arg(QLatin1String(symbol)));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(result));
    if (decoder.hasError())
        throw QelError(QStringLiteral("%1 returned a result that is not UTF-8").arg(QLatin1String(symbol)));
    return text;
}

// Argument texts live in a buffer of the call for the duration of the call.
QByteArray utf8(const QString& text) { return text.toUtf8(); }

}  // namespace

SingboxNativeLibrary::SingboxNativeLibrary(const QString& path) : m_library(path)
{
    // Throwing here means that no object exists without a loaded library, so the other methods
    // need not check for one.
    if (!m_library.load())
        throw QelError(QStringLiteral("cannot load the tunnel core library: ") + m_library.errorString());
}

QString SingboxNativeLibrary::locate()
{
    if (!pathOverride().isEmpty())
        return pathOverride();
    // Symbolic links are resolved first, so a link to the program elsewhere still leads to the
    // real install folder. The result is empty when the file does not exist, hence the check
    // below.
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    // For example, /opt/app/bin/run gives /opt/app/lib/libcore.so, and on macOS
    // App.app/Contents/MacOS/run gives App.app/Contents/Frameworks/libcore.dylib.
    const QString beside = QDir::cleanPath(QFileInfo(executable).absolutePath() + QStringLiteral("/../") +
                                           QLatin1String(kBundledFolder) + u'/' + QLatin1String(kLibraryName));
    if (!executable.isEmpty() && QFileInfo::exists(beside))
        return beside;
    // A bare name leaves the search to the system's loader.
    return QLatin1String(kLibraryName);
}

// Affects only bindings loaded afterwards; those already held by worker threads keep their
// library. The string has no lock and load() runs on the workers, so set it before the first task.
// An empty path restores the normal search.
void SingboxNativeLibrary::setPathOverride(const QString& path) { pathOverride() = path; }

std::unique_ptr<SingboxNativeLibrary> SingboxNativeLibrary::load()
{
    const QString path = locate();
    Logger::named(QStringLiteral("FFISingboxService"))
        .debug(QStringLiteral("singbox native libs path: \"%1\"").arg(path));
    return std::make_unique<SingboxNativeLibrary>(path);
}

template <class Fn>
Fn SingboxNativeLibrary::resolve(Entry<Fn>& entry, const char* symbol)
{
    // The lookup is done once per entry. The callable is stored only after the address is found,
    // so a failed lookup is tried again on the next call.
    if (!entry.callable) {
        entry.address = m_library.resolve(symbol);
        if (!entry.address)
            throw QelError(QStringLiteral("the tunnel core library has no symbol %1").arg(QLatin1String(symbol)));
        entry.callable = reinterpret_cast<Fn>(entry.address);
    }
    return entry.callable;
}

// There is no answer to check here; a missing symbol is the only failure this call reports.
void SingboxNativeLibrary::setupOnce(void* messenger) { resolve(m_setupOnce, "setupOnce")(messenger); }

QString SingboxNativeLibrary::setup(const QString& baseDir, const QString& workingDir, const QString& tempDir,
                                   qint64 statusPort, bool debug)
{
    auto fn = resolve(m_setup, "setup");
    // The named arrays own the bytes behind the raw pointers and must live until the core's
    // function has returned.
    QByteArray base = utf8(baseDir), working = utf8(workingDir), temp = utf8(tempDir);
    return resultText(fn(base.data(), working.data(), temp.data(), statusPort, debug ? 1 : 0), "setup");
}

QString SingboxNativeLibrary::parse(const QString& finalPath, const QString& tempPath, bool debug)
{
    auto fn = resolve(m_parse, "parse");
    QByteArray finalText = utf8(finalPath), tempText = utf8(tempPath);
    return resultText(fn(finalText.data(), tempText.data(), debug ? 1 : 0), "parse");
}

QString SingboxNativeLibrary::changeConfigOptions(const QByteArray& optionsJson)
{
    auto fn = resolve(m_changeConfigOptions, "changeConfigOptions");
    // The local copy gives a writable pointer. data() detaches it from the shared buffer, so the
    // caller's bytes cannot change through it.
    QByteArray json = optionsJson;
    return resultText(fn(json.data()), "changeConfigOptions");
}

QString SingboxNativeLibrary::start(const QString& configPath, bool disableMemoryLimit)
{
    auto fn = resolve(m_start, "start");
    QByteArray path = utf8(configPath);
    return resultText(fn(path.data(), disableMemoryLimit ? 1 : 0), "start");
}

QString SingboxNativeLibrary::stop() { return resultText(resolve(m_stop, "stop")(), "stop"); }

QString SingboxNativeLibrary::restart(const QString& configPath, bool disableMemoryLimit)
{
    auto fn = resolve(m_restart, "restart");
    QByteArray path = utf8(configPath);
    return resultText(fn(path.data(), disableMemoryLimit ? 1 : 0), "restart");
}

QString SingboxNativeLibrary::startCommandClient(int command, qint64 port)
{
    // The port number is passed on unchecked; it has to belong to an open MessagePort for posted
    // messages to be delivered.
    return resultText(resolve(m_startCommandClient, "startCommandClient")(command, port), "startCommandClient");
}

QString SingboxNativeLibrary::stopCommandClient(int command)
{
    return resultText(resolve(m_stopCommandClient, "stopCommandClient")(command), "stopCommandClient");
}

QString SingboxNativeLibrary::urlTest(const QString& groupTag)
{
    auto fn = resolve(m_urlTest, "urlTest");
    QByteArray tag = utf8(groupTag);
    return resultText(fn(tag.data()), "urlTest");
}

}  // namespace qel
