// QuietSpawn.cpp: posix_spawnp with both output streams opened on /dev/null.
#include "backends/sdl/QuietSpawn.h"

#include <fcntl.h>

#include <cerrno>

// Starts a program with descriptors 1 and 2 sent to /dev/null and returns without waiting, so the
// caller has to reap the pid.
extern char** environ;

namespace platform {

pid_t spawnQuiet(const std::vector<std::string>& args, const posix_spawnattr_t* attributes, int* error) {
    if (args.empty()) {
        if (error) *error = EINVAL;
        return -1;
    }
    // argv needs writable char pointers; they point into these copies, which must stay alive and
    // unmoved until the spawn returns.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error instead of setting errno; on success this stores 0.
    if (error) *error = rc;
    return rc == 0 ? pid : -1;
}

}  // namespace platform
