#include "platform/Thread.h"

#include <QCoreApplication>
#include <QEvent>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// What is known of the workers that run and the routines they handed over.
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

    // False when the program is ending and no routine may be handed over.
    // The routine travels to the user-interface thread through this lock,
    // not inside the toolkit's event, whose own locking a race checker cannot
    // see; each routine handed over is followed by one event that takes it.
    bool Open(std::function<void()> routine)
    {
        std::lock_guard lock(mutex_);
        if (ending_)
            return false;
        ready_.push_back(std::move(routine));
        return true;
    }

    // The oldest routine not yet taken, on the user-interface thread; empty
    // when there is none.
    std::function<void()> TakeReady()
    {
        std::lock_guard lock(mutex_);
        if (ready_.empty())
            return nullptr;
        std::function<void()> routine = std::move(ready_.front());
        ready_.pop_front();
        return routine;
    }

    void EndAll()
    {
        std::unique_lock lock(mutex_);
        ending_ = true;
        for (const auto& weak : workers_)
            if (const auto worker = weak.lock())
                worker->Terminate();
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
    std::deque<std::function<void()>> ready_;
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

// Runs the oldest routine handed over on the user-interface thread (one the
// program end dropped is no longer among them). Its exception goes to the
// application, as a handler's does.
void RunNextHandOver()
{
    if (const std::function<void()> routine = Workers::Instance().TakeReady())
        routine();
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
void HandOverToUserInterface(std::function<void()> routine)
{
    QCoreApplication* const application = QCoreApplication::instance();
    if (application == nullptr || !Workers::Instance().Open(std::move(routine)))
        throw HandOverCancelled();
    QCoreApplication::postEvent(ReceiverOnUserInterfaceThread(*application), new QEvent(HandOverReceiver::ReadyEvent()));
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

void TThread::Queue(std::function<void()> routine)
{
    HandOverToUserInterface(std::move(routine));
}
