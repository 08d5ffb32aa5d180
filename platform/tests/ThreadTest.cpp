// Worker threads: they start at once, free themselves, and hand routines to
// the user-interface thread (this test's main thread), waiting for them to run
// or not.
#include "platform/Thread.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Runs a routine in its body and remembers what became of it.
class Worker : public TThread {
public:
    explicit Worker(std::function<void(Worker&)> body) : body_(std::move(body)) {}

    using TThread::Queue;
    using TThread::Synchronize;
    using TThread::Terminated;

    std::atomic<bool> ended{false};
    std::atomic<bool> cancelled{false};
    std::string error; // written by the body before `ended`

protected:
    void Execute() override
    {
        try {
            body_(*this);
        } catch (const HandOverCancelled&) {
            cancelled = true;
        } catch (const std::exception& e) {
            error = e.what();
        }
        ended = true;
    }

private:
    std::function<void(Worker&)> body_;
};

template <class Condition>
bool ProcessEventsUntil(Condition condition, std::chrono::milliseconds timeout = 10s)
{
    return QTest::qWaitFor(condition, static_cast<int>(timeout.count()));
}

TEST(WorkerThread, RunsAtOnceAndFreesItselfWhenItsBodyReturns)
{
    std::atomic<bool> ran{false};
    std::weak_ptr<Worker> worker = TThread::Start<Worker>([&](Worker&) { ran = true; });
    EXPECT_TRUE(ProcessEventsUntil([&] { return worker.expired(); }));
    EXPECT_TRUE(ran);
}

TEST(WorkerThread, StopRequestReachesTheBody)
{
    std::atomic<bool> sawStop{false};
    std::weak_ptr<Worker> worker = TThread::Start<Worker>([&](Worker& self) {
        while (!self.Terminated())
            std::this_thread::sleep_for(1ms);
        sawStop = true;
    });
    if (const auto running = worker.lock())
        running->Terminate();
    EXPECT_TRUE(ProcessEventsUntil([&] { return worker.expired(); }));
    EXPECT_TRUE(sawStop);
}

TEST(WorkerThread, HandOverRunsOnTheUserInterfaceThreadAndBlocksTheWorker)
{
    std::atomic<bool> ranOnUserInterfaceThread{false};
    std::atomic<bool> routineFinishedBeforeWorkerWentOn{false};
    bool routineDone = false; // touched by the routine and, after it, by the worker
    std::weak_ptr<Worker> worker = TThread::Start<Worker>([&](Worker& self) {
        self.Synchronize([&] {
            ranOnUserInterfaceThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            std::this_thread::sleep_for(20ms);
            routineDone = true;
        });
        routineFinishedBeforeWorkerWentOn = routineDone;
    });
    EXPECT_TRUE(ProcessEventsUntil([&] { return worker.expired(); }));
    EXPECT_TRUE(ranOnUserInterfaceThread);
    EXPECT_TRUE(routineFinishedBeforeWorkerWentOn);
}

TEST(WorkerThread, ExceptionOfTheRoutineIsRaisedInTheWorker)
{
    std::shared_ptr<Worker> keep;
    {
        std::weak_ptr<Worker> worker = TThread::Start<Worker>([](Worker& self) {
            self.Synchronize([] { throw std::runtime_error("decoder failed"); });
        });
        keep = worker.lock();
    }
    ASSERT_TRUE(keep);
    EXPECT_TRUE(ProcessEventsUntil([&] { return keep->ended.load(); }));
    EXPECT_EQ(keep->error, "decoder failed");
}

// The program ends while a worker waits for a hand-over that the user-interface
// thread will never run: ending must neither deadlock nor run the routine.
TEST(WorkerThread, EndAllCancelsAWaitingHandOverAndWaitsForTheBody)
{
    std::atomic<bool> waiting{false};
    std::atomic<bool> routineRan{false};
    std::shared_ptr<Worker> keep;
    {
        std::weak_ptr<Worker> worker = TThread::Start<Worker>([&](Worker& self) {
            waiting = true;
            self.Synchronize([&] { routineRan = true; });
        });
        keep = worker.lock();
    }
    ASSERT_TRUE(keep);
    while (!waiting)
        std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms); // into the wait of the hand-over

    TThread::EndAll();
    EXPECT_TRUE(keep->ended);
    EXPECT_TRUE(keep->cancelled);

    QCoreApplication::processEvents(); // the posted routine finds itself cancelled
    EXPECT_FALSE(routineRan);

    // Workers may start again afterwards.
    std::atomic<bool> ranAgain{false};
    std::weak_ptr<Worker> again = TThread::Start<Worker>([&](Worker& self) {
        self.Synchronize([&] { ranAgain = true; });
    });
    EXPECT_TRUE(ProcessEventsUntil([&] { return again.expired(); }));
    EXPECT_TRUE(ranAgain);
}

// Waits without running the user-interface thread's events.
bool EndsWithoutHandOver(const std::weak_ptr<Worker>& worker)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!worker.expired() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    return worker.expired();
}

TEST(WorkerThread, QueuedRoutinesRunInOrderOnTheUserInterfaceThreadAfterTheWorkerWentOn)
{
    std::vector<int> ran; // touched on the user-interface thread only
    bool allOnUserInterfaceThread = true;
    const auto record = [&](int which) {
        return [&, which] {
            allOnUserInterfaceThread =
                allOnUserInterfaceThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            ran.push_back(which);
        };
    };
    std::weak_ptr<Worker> worker = TThread::Start<Worker>([&](Worker& self) {
        for (int which = 1; which <= 3; ++which)
            self.Queue(record(which));
    });
    ASSERT_TRUE(EndsWithoutHandOver(worker)) << "the worker waits for a queued routine";
    EXPECT_TRUE(ran.empty());

    EXPECT_TRUE(ProcessEventsUntil([&] { return ran.size() == 3; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(allOnUserInterfaceThread);
}

// The worker is still at work, and touches nothing the user-interface thread
// locks, when its routine runs: the routine must reach that thread whole by
// the hand-over's own locking (the race checker looks at this one).
TEST(WorkerThread, AQueuedRoutineRunsWhileTheWorkerThatHandedItOverGoesOn)
{
    std::atomic<bool> routineRan{false};
    std::weak_ptr<Worker> worker = TThread::Start<Worker>([&](Worker& self) {
        self.Queue([&routineRan, copied = std::string("a copy the routine owns")] {
            routineRan = !copied.empty();
        });
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (!routineRan && !self.Terminated() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(1ms);
    });
    EXPECT_TRUE(ProcessEventsUntil([&] { return routineRan.load(); }));
    EXPECT_TRUE(ProcessEventsUntil([&] { return worker.expired(); }));
}

TEST(WorkerThread, EndAllDropsAQueuedRoutineNotYetRun)
{
    bool routineRan = false;
    std::weak_ptr<Worker> worker = TThread::Start<Worker>([&](Worker& self) {
        self.Queue([&] { routineRan = true; });
    });
    ASSERT_TRUE(EndsWithoutHandOver(worker));

    TThread::EndAll();
    QCoreApplication::processEvents();
    EXPECT_FALSE(routineRan);

    bool ranAgain = false;
    worker = TThread::Start<Worker>([&](Worker& self) { self.Queue([&] { ranAgain = true; }); });
    EXPECT_TRUE(ProcessEventsUntil([&] { return ranAgain; }));
}

} // namespace
