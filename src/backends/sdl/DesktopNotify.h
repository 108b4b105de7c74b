// DesktopNotify.h: shows a notification on the Linux desktop through the notification
// command (notify-send), started directly with an argument vector, never through a shell,
// so titles and texts are passed as they are. Also installs the local-notification service.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace platform {

class DesktopNotify {
public:
    explicit DesktopNotify(std::string appName, std::string command = "notify-send");
    ~DesktopNotify();

    // Starts the command without waiting for it; false when it cannot be started.
    bool Show(const std::string& title, const std::string& text);
    // Blocks until every command started so far has ended.
    void Wait();
    // The argument vector Show runs (without the program path lookup).
    std::vector<std::string> Arguments(const std::string& title, const std::string& text) const;

private:
    // Collects finished commands so none is left behind as a zombie.
    void reap();

    std::string appName_;
    std::string command_;
    std::vector<pid_t> running_;
};

}  // namespace platform
