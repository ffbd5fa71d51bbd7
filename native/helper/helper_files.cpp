/*
 * Opens, checks and writes the few files the helper depends on. An installing process reads the
 * token with readTokenFile; the service records itself with writePidFile, and runningService later
 * finds it by reading that pid back and comparing executables through /proc. The log and the token
 * file are checked with fstat on the open descriptor, so what was checked is what gets used even
 * if the path is swapped meanwhile. Failures come back as an empty result or false, and a log that
 * cannot be used turns writes into no-ops.
 */
#include "helper_files.h"

#include "qel_helper_token.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelcli {

std::string temporaryDirectory()
{
    const char* tmp = std::getenv("TMPDIR");
    // A relative or empty TMPDIR falls back to /tmp, so the log's place does not depend on the
    // current folder.
    std::string dir = (tmp && *tmp == '/') ? tmp : "/tmp";
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

HelperLog::HelperLog()
{
    const std::string path = temporaryDirectory() + "/qel-cli.log";
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    struct stat st {};
    // Someone else's file (planted in a shared /tmp) is not ours to write.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return;
    }
    // Set only after the checks, so -1 tells write() and the destructor that there is nothing to
    // use.
    m_fd = fd;
}

HelperLog::~HelperLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void HelperLog::write(const std::string& line) const
{
    if (m_fd < 0)
        return;
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    struct tm tmv {};
    ::localtime_r(&now, &tmv);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tmv);
    // The line goes out in a single write on an O_APPEND descriptor, so processes sharing the log
    // do not overwrite each other; the pid tells them apart.
    const std::string text = std::string(stamp) + " [" + std::to_string(::getpid()) + "] " + line + "\n";
    [[maybe_unused]] const ssize_t n = ::write(m_fd, text.data(), text.size());
}

std::optional<std::string> readTokenFile(const std::string& path, const std::string& workingDirectory, std::string& error)
{
    // Without O_NONBLOCK a FIFO planted in place of the file would hold the
    // helper in open() until someone writes to it; nothing but a regular
    // file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the token file";
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "the token file is not a regular file";
        return std::nullopt;
    }
    // Ours, or the user's whose folder we serve (the client writes it before
    // the helper is started with administrator rights); nobody else's.
    struct stat folder {};
    const bool folderOwner = ::stat(workingDirectory.c_str(), &folder) == 0 && folder.st_uid == st.st_uid;
    if (st.st_uid != ::geteuid() && !folderOwner) {
        ::close(fd);
        error = "the token file belongs to another user";
        return std::nullopt;
    }
    // Any group or other bit refuses the file: 0600 passes, 0640 does not.
    if (st.st_mode & 077) {
        ::close(fd);
        error = "the token file is readable or writable by others";
        return std::nullopt;
    }
    std::string content;
    char buf[kQelHelperTokenFileMax + 1];
    // The loop ends early only once the limit is exceeded, so an oversized file reaches the token
    // check too long, not cut to a length that fits.
    while (content.size() <= kQelHelperTokenFileMax) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            error = "cannot read the token file";
            return std::nullopt;
        }
        if (n == 0)
            break;
        content.append(buf, size_t(n));
    }
    ::close(fd);
    const auto token = qelHelperTokenOfFile(content);
    if (!token) {
        error = "the token file does not hold a valid token";
        return std::nullopt;
    }
    return std::string(*token);
}

bool constantTimeEquals(const std::string& a, const std::string& b)
{
    // Time depends only on the length of the expected value `b`.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    // Runs over all of `b` without stopping at a difference. A longer `a` that begins with `b`,
    // "abcd" against "abc", matches byte for byte but keeps the initial 1.
    for (size_t i = 0; i < b.size(); ++i)
        diff |= static_cast<unsigned char>((i < a.size() ? a[i] : 0) ^ b[i]);
    return diff == 0;
}

std::string pidFilePath(const std::string& workingDirectory) { return workingDirectory + "/" + kPidFileName; }

bool writePidFile(const std::string& workingDirectory, pid_t pid)
{
    const std::string path = pidFilePath(workingDirectory);
    // Written aside and renamed, so a reader finds the old pid file or the complete new one. The
    // unlink clears a leftover that would make O_EXCL fail.
    const std::string temp = path + ".new";
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::string text = std::to_string(pid) + "\n";
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

std::optional<pid_t> readPidFile(const std::string& workingDirectory)
{
    const int fd = ::open(pidFilePath(workingDirectory).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // The last byte stays zero as the end of text for strtol.
    char buf[32] = {};
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0)
        return std::nullopt;
    char* end = nullptr;
    const long v = std::strtol(buf, &end, 10);
    // Zero and negative values must not get out: kill() would take them as process groups. "123\n"
    // gives 123, "12x" nothing.
    if (v <= 0 || v > INT_MAX || (end && *end != '\n' && *end != '\0'))
        return std::nullopt;
    return pid_t(v);
}

namespace {

std::string linkTarget(const std::string& path)
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

}  // namespace

std::optional<pid_t> runningService(const std::string& workingDirectory)
{
    const auto pid = readPidFile(workingDirectory);
    // Signal 0 delivers nothing and only asks whether the process can be signalled.
    if (!pid || ::kill(*pid, 0) != 0)
        return std::nullopt;
    // A recycled pid belongs to some other program: only our own binary counts.
    const std::string self = linkTarget("/proc/self/exe");
    if (self.empty() || linkTarget("/proc/" + std::to_string(*pid) + "/exe") != self)
        return std::nullopt;
    return pid;
}

}  // namespace qelcli
