#pragma once
// The exchange scheduler: every 250 ms tick alternates between a poll tick,
// which asks for the status frame and runs the link watchdog, and a work tick,
// which sends what is waiting: the next step of a grade transfer, else a
// staged command, once a status frame has come since the port was opened.
// The scheduler never waits for a reply. Each tick is timed from the end of
// the one before (single shot), so a late tick is never followed by one that
// catches up.
#include <QString>

#include <functional>
#include <optional>

struct TransferSteps {
    std::function<void()> UploadStep;
    std::function<void()> DownloadStep;
};

inline const char* const NoLinkText = "Нет связи с прибором";

// One tick of Timer1. After a poll tick, the text the link label shows: empty,
// or NoLinkText once five poll ticks have passed without a reply.
std::optional<QString> ExchangeTick(const TransferSteps& steps);

// Whether the ticks may rest after one that showed `linkText`: it reported
// the link lost, the port is gone and nothing waits to be sent. Every further
// tick would only repeat what is shown already: the lost link, and the failed
// send of a poll.
bool ExchangeMayRest(const std::optional<QString>& linkText);

// A staged command or a transfer: work that needs the ticks again.
bool ExchangeWorkWaiting();

// While nothing waits to be sent, the timer need not wake for the work ticks:
// it fires every SparseTickInterval, and each firing first passes the work
// tick it stands for, which would have found nothing. Frames leave at the
// times they would at TickInterval.
constexpr int TickInterval = 250;       // ms
constexpr int SparseTickInterval = 500; // ms

// The timer's interval after a tick: sparse after a poll tick when nothing
// waits to be sent.
int IntervalAfterTick();

// A sparse firing: the work tick it stands for had nothing to send.
void PassSkippedWorkTick();
