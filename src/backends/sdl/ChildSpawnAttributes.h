// ChildSpawnAttributes.h: spawn attributes for the programs the game starts (the link opener,
// the notification command): they start with no signal blocked. The window blocks the
// termination signals in the game's own threads, to take them on a thread of its own, and a
// child would otherwise inherit that mask and ignore being told to stop.
#pragma once

#include <signal.h>
#include <spawn.h>

namespace platform {

struct ChildSpawnAttributes {
    posix_spawnattr_t attr;
    ChildSpawnAttributes() {
        posix_spawnattr_init(&attr);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    }
    ~ChildSpawnAttributes() { posix_spawnattr_destroy(&attr); }
    ChildSpawnAttributes(const ChildSpawnAttributes&) = delete;
    ChildSpawnAttributes& operator=(const ChildSpawnAttributes&) = delete;
};

}  // namespace platform
