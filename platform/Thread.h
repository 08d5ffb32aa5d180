#pragma once
// Worker threads that start at once, carry a stop request, free themselves
// when their body returns, and hand routines to the user-interface thread
// without waiting for them. A worker's body runs on a thread kept for
// worker bodies: an idle one when there is one, else a new one, kept in turn.
//
// A worker is created with Start<T>(...), which returns a weak reference: it
// expires when the body has returned, so a reference to an ended worker is
// never used. The user-interface thread is the thread that runs the Qt
// application object.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

class TThread : public std::enable_shared_from_this<TThread> {
public:
    virtual ~TThread() = default;
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Sets the stop request; does not wait.
    void Terminate() { terminated_.store(true); }

    // Creates a worker of type T and starts its body at once on a kept thread
    // that runs no other body meanwhile.
    template <class T, class... Args>
    static std::weak_ptr<T> Start(Args&&... args)
    {
        std::shared_ptr<T> worker(new T(std::forward<Args>(args)...));
        Launch(worker);
        return worker;
    }

    // At program end, on the user-interface thread: sets every worker's stop
    // request, drops the routines they handed over and will hand over, and waits
    // for every body to return. The caller first wakes workers blocked in the
    // system (closes the port). Workers may be started again afterwards.
    static void EndAll();

    // Threads kept for worker bodies that wait for the next one. They stay
    // for the life of the program, so a count of threads at work leaves them out.
    static std::size_t IdleThreads();

protected:
    TThread() = default;

    // The body. An exception escaping it ends the worker silently.
    virtual void Execute() = 0;

    bool Terminated() const { return terminated_.load(); }

    // Hands the routine to the user-interface thread and returns at once; the
    // routine therefore owns all it uses.
    // Routines handed over by one worker run in the order they were handed.
    // An exception the routine raises goes to the application, as a
    // handler's does. The routine is dropped when the program ends before
    // it could run; throws HandOverCancelled when the program is ending.
    void Queue(std::function<void()> routine);

private:
    static void Launch(std::shared_ptr<TThread> worker);

    std::atomic<bool> terminated_{false};
};

class HandOverCancelled : public std::runtime_error {
public:
    HandOverCancelled() : std::runtime_error("hand-over cancelled at program end") {}
};
