// Host.h: facts about the application and the device it runs on, and the few requests the
// game makes of the host (open a link, go to the background).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

enum class PlatformKind { Android, Desktop, Editor };

const char* platformKindName(PlatformKind kind);
// "android" | "desktop" | "editor"; false for anything else.
bool parsePlatformKind(const std::string& text, PlatformKind& out);

class Host {
public:
    virtual ~Host() = default;
    virtual std::string applicationIdentifier() const = 0;
    virtual std::string version() const = 0;
    virtual std::string displayName() const = 0;
    virtual PlatformKind platform() const = 0;
    // Folder for files the game writes (downloads, the preference store).
    virtual std::filesystem::path persistentDataPath() const = 0;
    // Package names of the installed applications (empty where the host cannot tell).
    virtual std::vector<std::string> installedPackages() const = 0;
    // Opens an address in the system's browser or store; false when refused.
    virtual bool openUrl(const std::string& url) = 0;
    // Sends the application to the background (the back key on the home screen).
    virtual void moveTaskToBack() = 0;
    // Ends the run: the frame loop stops after the frame that asked (a desktop window's quit,
    // where there is no background to go to).
    virtual void quitApplication() {}
    virtual float masterVolume() const = 0;
    virtual void setMasterVolume(float volume) = 0;
};

// A host that only remembers what it was asked (tests and headless runs).
class SimHost : public Host {
public:
    std::string applicationIdentifier() const override { return appId; }
    std::string version() const override { return appVersion; }
    std::string displayName() const override { return name; }
    PlatformKind platform() const override { return kind; }
    std::filesystem::path persistentDataPath() const override { return dataPath; }
    std::vector<std::string> installedPackages() const override { return packages; }
    bool openUrl(const std::string& url) override {
        openedUrls.push_back(url);
        return true;
    }
    void moveTaskToBack() override { ++movedToBack; }
    void quitApplication() override { ++quitAsked; }
    float masterVolume() const override { return volume; }
    void setMasterVolume(float v) override { volume = v; }

    std::string appId = "com.velmor.nonogram";
    std::string appVersion = "1.0.0";
    std::string name = "Nonogram";
    PlatformKind kind = PlatformKind::Android;
    std::filesystem::path dataPath = ".";
    std::vector<std::string> packages;
    std::vector<std::string> openedUrls;
    int movedToBack = 0;
    int quitAsked = 0;
    float volume = 1.0f;
};

}  // namespace platform
