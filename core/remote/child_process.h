#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// One descriptor a child starts with: the parent's descriptor `from` as the child's `to`.
struct ChildDescriptor {
    int from;
    int to;
};

// Starts program (looked up in PATH) with argv and the environment env, without a shell, in a session of its
// own (so it has no controlling terminal), with only the given descriptors open and every signal at its
// default. Returns its process id, or -1 with the reason in error.
pid_t SpawnChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::vector<ChildDescriptor>& descriptors, std::string& error);

// Waits for the child to end, at most timeout, then kills it and waits for that. Returns the wait status.
int ReapChild(pid_t pid, std::chrono::milliseconds timeout);

// This process's environment with the given variables set (an empty value removes one).
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& changes);
