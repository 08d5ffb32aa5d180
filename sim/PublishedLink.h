#pragma once
// A symbolic link through which the program finds the simulator's terminal
// under a fixed name (for example COM1 in the program's working folder).
#include <string>

namespace sim {

class PublishedLink {
public:
    // Replaces an old symbolic link at path; refuses to replace anything
    // else. Throws std::system_error.
    PublishedLink(std::string path, std::string target);
    // Removes the link unless someone has since pointed it elsewhere.
    ~PublishedLink();
    PublishedLink(const PublishedLink&) = delete;
    PublishedLink& operator=(const PublishedLink&) = delete;

private:
    std::string path_;
    std::string target_;
};

} // namespace sim
