#pragma once
// The exchange scheduler: every 250 ms tick alternates between a poll tick,
// which asks for the status frame and runs the link watchdog, and a work tick,
// which sends what is waiting: the next step of a grade transfer, else a
// staged command. The scheduler never waits for a reply.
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
