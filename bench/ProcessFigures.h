// ProcessFigures.h: what the whole-process benchmarks read of a running program from /proc:
// the CPU it has used and the figures of its status file.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace bench {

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
