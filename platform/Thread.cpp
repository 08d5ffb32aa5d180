#include "platform/Thread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// One routine waiting to run on the user-interface thread. A worker that
// asked for it synchronously waits until it has run or has been cancelled;
// both happen on the user-interface thread.
struct HandOver {
    enum class State { Waiting, Done, Cancelled };

    HandOver(std::function<void()> routine, bool awaited) : routine(std::move(routine)), awaited(awaited) {}

    const std::function<void()> routine;
    const bool awaited; // a worker waits in Synchronize for it
    std::mutex mutex;
    std::condition_variable changed;
    State state = State::Waiting;
    std::exception_ptr error;

    // The worker is woken once the lock is free: woken while it is still
    // held, it would only go back to sleep on the lock.
    void Finish(State outcome)
    {
        {
            std::lock_guard lock(mutex);
            state = outcome;
        }
        changed.notify_all();
    }
};

// What is known of the workers that run and the hand-overs they wait in.
class Workers {
public:
    static Workers& Instance()
    {
        // Never destroyed: a detached worker may still report its end while
        // the process exits.
        static Workers* const workers = new Workers;
        return *workers;
    }

    void Starting(const std::shared_ptr<TThread>& worker)
    {
        std::lock_guard lock(mutex_);
        ++running_;
        workers_.push_back(worker);
    }

    void Ended()
    {
        std::lock_guard lock(mutex_);
        --running_;
        std::erase_if(workers_, [](const std::weak_ptr<TThread>& worker) { return worker.expired(); });
        allEnded_.notify_all();
    }

    // Null when the program is ending and no routine may be handed over.
    // The hand-over travels to the user-interface thread through this lock,
    // not inside the toolkit's event, whose own locking a race checker cannot
    // see; each hand-over opened is followed by one event that takes it.
    std::shared_ptr<HandOver> Open(std::function<void()> routine, bool awaited)
    {
        std::lock_guard lock(mutex_);
        if (ending_)
            return nullptr;
        auto handOver = std::make_shared<HandOver>(std::move(routine), awaited);
        if (awaited)
            waitedIn_.insert(handOver);
        ready_.push_back(handOver);
        return handOver;
    }

    // The oldest hand-over not yet taken, on the user-interface thread.
    std::shared_ptr<HandOver> TakeReady()
    {
        std::lock_guard lock(mutex_);
        if (ready_.empty())
            return nullptr;
        std::shared_ptr<HandOver> handOver = std::move(ready_.front());
        ready_.pop_front();
        return handOver;
    }

    void Close(const std::shared_ptr<HandOver>& handOver)
    {
        std::lock_guard lock(mutex_);
        waitedIn_.erase(handOver);
    }

    void EndAll()
    {
        std::unique_lock lock(mutex_);
        ending_ = true;
        for (const auto& weak : workers_)
            if (const auto worker = weak.lock())
                worker->Terminate();
        for (const auto& handOver : waitedIn_)
            handOver->Finish(HandOver::State::Cancelled);
        // Not one of them runs. Their events may still come; each then takes
        // a later hand-over early, or none, and none is left without an event.
        ready_.clear();
        allEnded_.wait(lock, [this] { return running_ == 0; });
        ending_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable allEnded_;
    std::size_t running_ = 0;
    std::vector<std::weak_ptr<TThread>> workers_;
    std::set<std::shared_ptr<HandOver>> waitedIn_; // by workers in Synchronize
    std::deque<std::shared_ptr<HandOver>> ready_;
    bool ending_ = false;
};

// Threads kept for worker bodies. A body starts on an idle kept thread, or
// on a new one when all are busy; a thread whose body has returned waits
// for the next one. A send every half second thus starts no thread at all.
class KeptThreads {
public:
    static KeptThreads& Instance()
    {
        // Never destroyed: idle threads wait in it while the process exits.
        static KeptThreads* const threads = new KeptThreads;
        return *threads;
    }

    // Throws std::system_error when no thread can be started.
    void Run(std::function<void()> body)
    {
        std::unique_lock lock(mutex_);
        if (idle_ > 0) {
            --idle_;
            bodies_.push_back(std::move(body));
            lock.unlock();
            bodyWaiting_.notify_one();
            return;
        }
        lock.unlock();
        std::thread([this, first = std::move(body)]() mutable { Serve(std::move(first)); }).detach();
    }

    std::size_t Idle()
    {
        std::lock_guard lock(mutex_);
        return idle_;
    }

private:
    [[noreturn]] void Serve(std::function<void()> body)
    {
        for (;;) {
            body();
            body = nullptr;
            std::unique_lock lock(mutex_);
            ++idle_;
            bodyWaiting_.wait(lock, [this] { return !bodies_.empty(); });
            body = std::move(bodies_.front());
            bodies_.pop_front();
        }
    }

    std::mutex mutex_;
    std::condition_variable bodyWaiting_;
    std::deque<std::function<void()>> bodies_;
    std::size_t idle_ = 0; // waiting threads not yet promised a body
};

// Runs the oldest hand-over on the user-interface thread (one the program end
// cancelled is no longer among them). A waiting worker gets the routine's
// exception back; a queued routine's exception goes to the application.
void RunNextHandOver()
{
    const std::shared_ptr<HandOver> handOver = Workers::Instance().TakeReady();
    if (!handOver)
        return;
    if (!handOver->awaited) {
        handOver->routine();
        return;
    }
    try {
        handOver->routine();
    } catch (...) {
        handOver->error = std::current_exception();
    }
    handOver->Finish(HandOver::State::Done);
}

// Lives on the user-interface thread and runs a hand-over for each event it
// gets. The event is a bare one, built by the toolkit; nothing of the
// hand-over rides in it.
class HandOverReceiver : public QObject {
public:
    static QEvent::Type ReadyEvent()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    bool event(QEvent* event) override
    {
        if (event->type() != ReadyEvent())
            return QObject::event(event);
        RunNextHandOver();
        return true;
    }
};

QObject* ReceiverOnUserInterfaceThread(QCoreApplication& application)
{
    // Never destroyed: a worker may still hand over while the process exits.
    static QObject* const receiver = [&application] {
        auto* created = new HandOverReceiver;
        created->moveToThread(application.thread());
        return created;
    }();
    return receiver;
}

// Throws HandOverCancelled when no routine may be handed over any more.
std::shared_ptr<HandOver> HandOverToUserInterface(std::function<void()> routine, bool awaited)
{
    QCoreApplication* const application = QCoreApplication::instance();
    std::shared_ptr<HandOver> handOver =
        application != nullptr ? Workers::Instance().Open(std::move(routine), awaited) : nullptr;
    if (!handOver)
        throw HandOverCancelled();
    QCoreApplication::postEvent(ReceiverOnUserInterfaceThread(*application), new QEvent(HandOverReceiver::ReadyEvent()));
    return handOver;
}

bool OnUserInterfaceThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && application->thread() == QThread::currentThread();
}

} // namespace

std::size_t TThread::IdleThreads()
{
    return KeptThreads::Instance().Idle();
}

void TThread::Launch(std::shared_ptr<TThread> worker)
{
    Workers::Instance().Starting(worker);
    try {
        KeptThreads::Instance().Run([self = std::move(worker)]() mutable {
            try {
                self->Execute();
            } catch (...) {
                // A worker ends silently; what it was doing shows through the
                // link watchdog or the send result.
            }
            self.reset(); // the worker frees itself before it counts as ended
            Workers::Instance().Ended();
        });
    } catch (...) {
        Workers::Instance().Ended();
        throw;
    }
}

void TThread::EndAll()
{
    Workers::Instance().EndAll();
}

void TThread::Synchronize(const std::function<void()>& routine)
{
    if (OnUserInterfaceThread()) {
        routine();
        return;
    }
    const std::shared_ptr<HandOver> handOver = HandOverToUserInterface(routine, true);

    std::unique_lock lock(handOver->mutex);
    handOver->changed.wait(lock, [&] { return handOver->state != HandOver::State::Waiting; });
    const HandOver::State outcome = handOver->state;
    lock.unlock();
    Workers::Instance().Close(handOver);
    if (outcome == HandOver::State::Cancelled)
        throw HandOverCancelled();
    if (handOver->error)
        std::rethrow_exception(handOver->error);
}

void TThread::Queue(std::function<void()> routine)
{
    HandOverToUserInterface(std::move(routine), false);
}
