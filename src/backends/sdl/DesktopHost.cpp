// DesktopHost.cpp: host facts and the URL opener.
#include "backends/sdl/DesktopHost.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

#include "platform/Log.h"
#include "backends/sdl/ChildSpawnAttributes.h"

// Turns a link into an address a browser can take and hands it to xdg-open without waiting for it.
// openUrl passes the link through browserAddress, records the result in openedUrls, and starts the
// opener only while launchOpener is set. The child's pid goes into openers_, which reapOpeners
// sweeps before the next start and in the destructor.
extern char** environ;

namespace platform {

DesktopHost::DesktopHost(std::string appId, std::string version, std::string name, PlatformKind kind,
                         std::filesystem::path dataPath)
    : appId_(std::move(appId)),
      version_(std::move(version)),
      name_(std::move(name)),
      kind_(kind),
      dataPath_(std::move(dataPath)) {}

DesktopHost::~DesktopHost() { reapOpeners(); }

std::optional<std::string> DesktopHost::browserAddress(const std::string& url) {
    // Control characters and spaces never belong in an address; refusing them keeps the
    // opener from seeing anything but one plain link.
    if (url.empty() || url.size() > 4096) return std::nullopt;
    // Read as unsigned, so UTF-8 bytes from 0x80 up pass; as signed chars they would be negative
    // and refused.
    for (unsigned char ch : url)
        if (ch <= 0x20 || ch == 0x7f) return std::nullopt;
    auto colon = url.find(':');
    if (colon == std::string::npos) return std::nullopt;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (rest.rfind("//", 0) != 0 || rest.size() <= 2) return std::nullopt;
        return url;
    }
    if (scheme == "market") {
        // The store's web pages mirror the market: links one for one.
        if (rest.rfind("//details?", 0) == 0 && rest.size() > 10)
            return "https://play.google.com/store/apps/details?" + rest.substr(10);
        if (rest.rfind("//search?", 0) == 0 && rest.size() > 9)
            return "https://play.google.com/store/search?" + rest.substr(9);
        return std::nullopt;
    }
    return std::nullopt;
}

bool DesktopHost::openUrl(const std::string& url) {
    auto address = browserAddress(url);
    if (!address) {
        Log::warning("refused to open address: " + url);
        return false;
    }
    // Recorded before the start, so the address stays listed even when the spawn below fails.
    openedUrls.push_back(*address);
    if (!launchOpener) {
        Log::info("open address: " + *address);
        return true;
    }
    reapOpeners();
    std::string program = "xdg-open";
    std::vector<char*> argv{program.data(), address->data(), nullptr};
    pid_t pid = 0;
    ChildSpawnAttributes attributes;
    if (posix_spawnp(&pid, "xdg-open", nullptr, &attributes.attr, argv.data(), environ) != 0) {
        Log::warning("cannot start xdg-open for: " + *address);
        return false;
    }
    openers_.push_back(pid);
    return true;
}

void DesktopHost::reapOpeners() {
    // waitpid gives 0 for a child still running, which stays listed; an ended one (its pid) or an
    // error (-1) is dropped. WNOHANG keeps this from blocking.
    openers_.erase(
        std::remove_if(openers_.begin(), openers_.end(), [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
        openers_.end());
}

void DesktopHost::moveTaskToBack() {
    Log::info("sent to the background (window minimised; the game keeps running)");
    if (onMoveTaskToBack) onMoveTaskToBack();
}

}  // namespace platform
