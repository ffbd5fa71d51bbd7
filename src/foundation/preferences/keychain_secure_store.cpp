/*
 * Runs each keychain operation as a one-shot job: makeJob configures it, run suspends the
 * coroutine until it finishes, and answerOf turns its error code into a SecureStoreAnswer. The
 * coroutine owns the job throughout, so the result can still be read after the finish signal.
 */
#include "foundation/preferences/keychain_secure_store.h"

#include <QCoro/QCoroSignal>
#include <memory>
#include <qt6keychain/keychain.h>

namespace qel {

namespace {

// The coroutine can resume while the job is still emitting finished, so deletion is left to the
// event loop rather than destroying the sender inside its own signal.
struct JobDeleter {
    void operator()(QKeychain::Job* job) const { job->deleteLater(); }
};

template <class J>
std::unique_ptr<J, JobDeleter> makeJob(const QString& service, const QString& key)
{
    std::unique_ptr<J, JobDeleter> job(new J(service));
    // With auto-delete on, the library would be a second owner beside the unique_ptr.
    job->setAutoDelete(false);
    // Never the library's plaintext settings file.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Starts the job and resumes when it has finished (jobs start from the
// event loop, so the wait is in place before anything can finish).
QCoro::Task<void> run(QKeychain::Job* job)
{
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}

// A missing entry gets its own status, so callers can tell it from a keychain that failed; only
// Failed carries an error text.
SecureStoreAnswer answerOf(const QKeychain::Job& job)
{
    SecureStoreAnswer answer;
    switch (job.error()) {
    case QKeychain::NoError:
        answer.status = SecureStoreAnswer::Status::Ok;
        break;
    case QKeychain::EntryNotFound:
        answer.status = SecureStoreAnswer::Status::NotFound;
        break;
    default:
        answer.status = SecureStoreAnswer::Status::Failed;
        answer.error = job.errorString().isEmpty() ? QStringLiteral("keychain error %1").arg(int(job.error()))
                                                   : job.errorString();
        break;
    }
    return answer;
}

}  // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<SecureStoreAnswer> KeychainSecureStore::read(const QString& key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await run(job.get());
    SecureStoreAnswer answer = answerOf(*job);
    // On NotFound or Failed the value stays as default-constructed.
    if (answer.ok())
        answer.value = job->textData();
    co_return answer;
}

QCoro::Task<SecureStoreAnswer> KeychainSecureStore::write(const QString& key, const QString& value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    co_await run(job.get());
    co_return answerOf(*job);
}

QCoro::Task<SecureStoreAnswer> KeychainSecureStore::remove(const QString& key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await run(job.get());
    co_return answerOf(*job);
}

}  // namespace qel
