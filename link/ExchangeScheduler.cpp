#include "link/ExchangeScheduler.h"

ExchangeScheduler::ExchangeScheduler(SerialLink& link, InstrumentStatus& status) : link_(link), status_(status)
{
    link_.SetOpeningChanged([this] {
        status_.Forget();
        commandStaged_ = false;
    });
}

ExchangeScheduler::~ExchangeScheduler()
{
    link_.SetOpeningChanged({});
}

QString ExchangeScheduler::PollTick()
{
    pollNext_ = false;
    QString linkText;
    if (pollsLeft_ > 0)
        --pollsLeft_;
    else
        linkText = QString::fromUtf8(NoLinkText);
    link_.DiscardInput();
    link_.Send(PollFrame(), StatusFrameLength);
    return linkText;
}

void ExchangeScheduler::WorkTick()
{
    pollNext_ = true;
    // Until the instrument of this opening has told its status, and with it
    // its access code, only polls go out.
    if (!status_.Reported)
        return;
    if (transfer_.Running && transfer_.Running()) {
        commandStaged_ = false;
        transfer_.Step();
    }
    if (commandStaged_) {
        commandStaged_ = false;
        link_.DiscardInput();
        link_.Send(std::span(commandFrame_).first<CommandFrameLength>(), StatusFrameLength);
    }
}

std::optional<QString> ExchangeScheduler::Tick()
{
    if (pollNext_)
        return PollTick();
    WorkTick();
    return std::nullopt;
}

bool ExchangeScheduler::MayRest(const std::optional<QString>& linkText) const
{
    return linkText && *linkText == QString::fromUtf8(NoLinkText) && !WorkWaiting() && link_.KnownGone();
}

bool ExchangeScheduler::WorkWaiting() const
{
    return commandStaged_ || (transfer_.Running && transfer_.Running());
}

int ExchangeScheduler::IntervalAfterTick() const
{
    const bool workTickNext = !pollNext_;
    return workTickNext && !WorkWaiting() ? SparseTickInterval : TickInterval;
}

void ExchangeScheduler::Stage(std::uint8_t code, const CommandSlots& slotValues)
{
    WriteCommandFrame(commandFrame_, code, slotValues);
    StageCommandFrame();
}
