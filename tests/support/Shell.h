// Shell.h: running a command line from a test, its output and errors kept together, for the
// tests that stage, install or build things with the system's own tools.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace shellrun {

struct Shell {
    int status = -1;
    std::string out;
};

// Runs a command line built from the test's own paths, its output and errors together.
inline Shell sh(const std::string& command) {
    Shell r;
    if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
        char buf[4096];
        size_t n = 0;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    return r;
}

}  // namespace shellrun
