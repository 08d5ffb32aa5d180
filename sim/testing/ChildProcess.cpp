/*
 * Starts a program through posix_spawn with redirected output and an adjusted environment.
 * Argument and environment strings are first gathered in vectors that SpawnChild owns, and
 * Pointers then makes the null-terminated arrays the call wants. The caller gets the process id
 * and has to wait for the child itself.
 */
#include "sim/testing/ChildProcess.h"

#include <algorithm>
#include <spawn.h>
#include <string_view>
#include <stdexcept>
#include <unistd.h>

extern char** environ;

namespace sim::testing {

namespace {

// This process's environment with the changes made, as "NAME=value" entries.
std::vector<std::string> ChangedEnvironment(const std::vector<EnvironmentChange>& changes)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        // Drops the inherited entry for both kinds of change, so a variable that is set again does
        // not appear twice and a removed one is gone.
        if (std::none_of(changes.begin(), changes.end(),
                         [&](const EnvironmentChange& change) { return change.Name == name; }))
            entries.emplace_back(text);
    }
    for (const EnvironmentChange& change : changes) {
        if (!change.Value.empty())
            entries.push_back(change.Name + "=" + change.Value);
    }
    return entries;
}

// The pointers lead into words, which must neither be changed nor destroyed while they are in use.
std::vector<char*> Pointers(std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

pid_t SpawnChild(const std::string& program, const std::vector<std::string>& arguments, int standardOutput,
                 int standardError, const std::vector<EnvironmentChange>& environment)
{
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = Pointers(words);
    std::vector<std::string> variables = ChangedEnvironment(environment);
    std::vector<char*> envp = Pointers(variables);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 does not inherit close-on-exec, so a descriptor opened with O_CLOEXEC
    // still reaches the child as its output.
    posix_spawn_file_actions_adddup2(&actions, standardOutput, STDOUT_FILENO);
    if (standardError >= 0)
        posix_spawn_file_actions_adddup2(&actions, standardError, STDERR_FILENO);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number rather than setting errno.
    if (error != 0)
        throw std::runtime_error("cannot start " + program);
    return pid;
}

} // namespace sim::testing
