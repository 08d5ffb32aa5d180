#pragma once
// SIGTERM, SIGHUP and SIGINT, which end the program from outside (kill, the
// end of a session, Ctrl+C in the terminal that started it): instead of the
// process dying with its port open and its lock file left behind, `end` runs
// on the user-interface thread. One watch at a time. On Windows the system
// ends a windowed program by closing its windows, which Qt turns into close
// events: there is nothing to watch.
#include <QObject>

#include <functional>

class QSocketNotifier;

class TerminationSignals : public QObject {
public:
    TerminationSignals(std::function<void()> end, QObject* parent);
    ~TerminationSignals() override;

private:
    std::function<void()> end_;
    QSocketNotifier* notifier_ = nullptr;
};
