// DesktopHost.h: the host on a desktop: application facts from the settings, the data
// folder as persistent storage (the downloads' cache too), no installed-package list,
// links opened by xdg-open (started without a shell), "send to background" as minimising the
// window and a quit that ends the run.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Host.h"

namespace platform {

class DesktopHost : public Host {
public:
    DesktopHost(std::string appId, std::string version, std::string name, PlatformKind kind,
                std::filesystem::path dataPath);
    ~DesktopHost() override;

    std::string applicationIdentifier() const override { return appId_; }
    std::string version() const override { return version_; }
    std::string displayName() const override { return name_; }
    PlatformKind platform() const override { return kind_; }
    std::filesystem::path persistentDataPath() const override { return dataPath_; }
    std::vector<std::string> installedPackages() const override { return {}; }
    // Opens http:, https: and market: addresses (market: ones on the store's web page);
    // anything else is logged and refused.
    bool openUrl(const std::string& url) override;
    void moveTaskToBack() override;
    void quitApplication() override {
        if (onQuit) onQuit();
    }
    float masterVolume() const override { return volume_; }
    void setMasterVolume(float volume) override { volume_ = volume; }

    // The address given to the system's opener, or nullopt for one that is refused.
    static std::optional<std::string> browserAddress(const std::string& url);

    // Runs on moveTaskToBack (the window minimises itself).
    std::function<void()> onMoveTaskToBack;
    // Runs on quitApplication (the window's own quit).
    std::function<void()> onQuit;
    // Off in headless runs: addresses are then only logged and remembered.
    bool launchOpener = true;
    std::vector<std::string> openedUrls;

private:
    void reapOpeners();

    std::string appId_, version_, name_;
    PlatformKind kind_;
    std::filesystem::path dataPath_;
    float volume_ = 1.0f;
    std::vector<int> openers_;  // process ids not yet waited for
};

}  // namespace platform
