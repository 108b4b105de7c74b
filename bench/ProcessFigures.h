// ProcessFigures.h: how the whole-process benchmarks start a program, and what they read of it
// from /proc: the CPU it has used and the figures of its status file.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace bench {

// Starts a program with the environment given plus ours (less DISPLAY, which comes from `env`
// or not at all); its output goes to `outFd` or nowhere. -1 when it cannot start.
inline pid_t spawnWith(const std::vector<std::string>& args, const std::vector<std::string>& env, int outFd = -1) {
    std::vector<std::string> a = args, e = env;
    for (char** p = environ; *p; ++p)
        if (std::string(*p).rfind("DISPLAY=", 0) != 0) e.push_back(*p);
    std::vector<char*> argv, envp;
    for (auto& s : a) argv.push_back(s.data());
    for (auto& s : e) envp.push_back(s.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&fa, outFd, 1);
        posix_spawn_file_actions_adddup2(&fa, outFd, 2);
    } else {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// CPU seconds of a live process, summed over its threads (the scheduler's nanosecond count,
// finer than the 10 ms ticks of /proc/<pid>/stat).
inline double cpuSeconds(pid_t pid) {
    double ns = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        double onCpu = 0;
        if (in >> onCpu) ns += onCpu;
    }
    return ns / 1e9;
}

// A value of /proc/<pid>/status by its key (VmHWM, VmRSS, ... in kB); 0 when absent.
inline double statusValue(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1));
    return 0;
}

}  // namespace bench
