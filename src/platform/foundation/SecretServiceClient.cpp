#include "foundation/SecretServiceClient.h"

#include "foundation/DispatchMailbox.h"

#include <QCoreApplication>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <type_traits>

namespace {

const QString kServiceName = QStringLiteral("crm-client");
constexpr auto kProbeTimeout = std::chrono::seconds(2);
constexpr auto kJobTimeout = std::chrono::seconds(5);

// The thread QtKeychain's jobs run on, with an event loop for their D-Bus
// replies. Started on first use, stopped when the application object goes.
// Jobs are handed to it through a mailbox, whose lock a race checker can see.
class Worker final {
public:
    // False when there is no application object, or it is going.
    static bool post(std::function<void()> job)
    {
        std::lock_guard lock(mutex());
        if (!thread_) {
            if (!QCoreApplication::instance()) return false;
            thread_ = new QThread;
            thread_->setObjectName(QStringLiteral("SecretService"));
            mailbox_ = new Dispatch::Mailbox;
            mailbox_->moveToThread(thread_);
            thread_->start();
            static std::once_flag registered;
            std::call_once(registered, [] { qAddPostRoutine(&Worker::stop); });
        }
        mailbox_->post(std::move(job));
        return true;
    }

    static void stop()
    {
        std::lock_guard lock(mutex());
        if (!thread_) return;
        thread_->quit();
        // A job stuck in a call that does not return must not hold up the exit.
        if (thread_->wait(2000)) {
            delete mailbox_;
            delete thread_;
        }
        thread_ = nullptr;
        mailbox_ = nullptr;
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static inline QThread* thread_ = nullptr;
    static inline Dispatch::Mailbox* mailbox_ = nullptr;
};

struct JobState {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

// What a job gave: nothing when it did not finish in time.
struct Outcome {
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;

    bool ok() const { return finished && error == QKeychain::NoError; }
    bool okOrAbsent() const { return ok() || (finished && error == QKeychain::EntryNotFound); }
};

// Runs a job of the given kind for `key` on the worker and waits at most
// `timeout`. A job that answers late finishes into a state nobody waits for.
template <typename JobType>
Outcome runJob(const QString& key, std::chrono::milliseconds timeout, const QByteArray& data = {})
{
    auto state = std::make_shared<JobState>();
    const bool posted = Worker::post([state, key, data] {
        auto* job = new JobType(kServiceName);
        job->setKey(key);
        if constexpr (std::is_same_v<JobType, QKeychain::WritePasswordJob>) job->setBinaryData(data);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, job, [state](QKeychain::Job* finished) {
            std::lock_guard lock(state->mutex);
            state->error = finished->error();
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished)) {
                state->data = read->binaryData();
            }
            state->finished = true;
            state->done.notify_all();
        });
        job->start();
    });
    if (!posted) return {};
    std::unique_lock lock(state->mutex);
    state->done.wait_for(lock, timeout, [&state] { return state->finished; });
    if (!state->finished) qWarning("Secret Service did not answer in time");
    return {state->finished, state->error, state->data};
}

SecretServiceClient::Entry readEntry(const QString& key, std::chrono::milliseconds timeout)
{
    const Outcome outcome = runJob<QKeychain::ReadPasswordJob>(key, timeout);
    SecretServiceClient::Entry entry;
    entry.answered = outcome.okOrAbsent();
    if (outcome.ok()) entry.data = outcome.data;
    return entry;
}

} // namespace

bool SecretServiceClient::available()
{
    static const bool answers = readEntry(QStringLiteral("probe"), kProbeTimeout).answered;
    return answers;
}

SecretServiceClient::Entry SecretServiceClient::read(const QString& key)
{
    return readEntry(key, kJobTimeout);
}

bool SecretServiceClient::write(const QString& key, const QByteArray& data)
{
    return runJob<QKeychain::WritePasswordJob>(key, kJobTimeout, data).ok();
}

bool SecretServiceClient::remove(const QString& key)
{
    return runJob<QKeychain::DeletePasswordJob>(key, kJobTimeout).okOrAbsent();
}
