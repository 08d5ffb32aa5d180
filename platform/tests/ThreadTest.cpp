// Worker threads: they start at once, free themselves, and hand routines to
// the user-interface thread (this test's main thread) without waiting for them.
#include "platform/Thread.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Runs a routine in its body and tells when it has returned.
class Worker : public TThread {
public:
    explicit Worker(std::function<void(Worker&)> body) : body_(std::move(body)) {}

    using TThread::Queue;
    using TThread::Terminated;

    std::atomic<bool> ended{false};

protected:
    void Execute() override
    {
        body_(*this);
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

// The program ends while a worker is at work: ending must set its stop
// request and return only once its body has.
TEST(WorkerThread, EndAllStopsTheWorkersAndWaitsForTheirBodies)
{
    std::atomic<bool> working{false};
    std::shared_ptr<Worker> keep;
    {
        std::weak_ptr<Worker> worker = TThread::Start<Worker>([&](Worker& self) {
            working = true;
            while (!self.Terminated())
                std::this_thread::sleep_for(1ms);
        });
        keep = worker.lock();
    }
    ASSERT_TRUE(keep);
    while (!working)
        std::this_thread::sleep_for(1ms);

    TThread::EndAll();
    EXPECT_TRUE(keep->ended);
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
