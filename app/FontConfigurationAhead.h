#pragma once
// The system's font configuration, read on a thread of its own while the
// toolkit starts. Reading it is the largest single part of a start, and the
// window's first font would otherwise wait for it on the one thread. The
// toolkit reads the same configuration later and finds it already read.
#include <thread>

class FontConfigurationAhead {
public:
    FontConfigurationAhead();

    // Returns once the configuration has been read.
    void Wait();

private:
    std::jthread reader_;
};
