/*
 * Keeps `end` but never calls it; `notifier_` stays null.
 */
#include "app/TerminationSignals.h"

TerminationSignals::TerminationSignals(std::function<void()> end, QObject* parent)
    : QObject(parent), end_(std::move(end))
{
}

TerminationSignals::~TerminationSignals() = default;
