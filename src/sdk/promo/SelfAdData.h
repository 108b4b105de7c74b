// SelfAdData.h: the records of the self-ad catalogue: an icon, one picture of a promoted app,
// a promoted app, and the unit handed to the dialogs. They belong together (an app owns its
// pictures, the catalogue owns both lists), so they share one header.
//
// A picture counts as loaded only once a file that decodes as a picture is on the device: a
// cached file that is missing, truncated or not a picture is fetched again, and a download
// that brings no picture leaves it not loaded, so no dialog ever gets a broken picture.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Random.h"

namespace engine {
class Services;
}

namespace VelmorSDK {

// One entry of the catalogue's "app" list as read from the file.
struct JsonSelfAdJsonApp {
    std::vector<std::string> portrait_pic;
    std::vector<std::string> lanscape_pic;
    std::string url;
    int priority = 0;
    std::string id;
    std::string title;
    std::string desc;
    int reward = 0;
};

// The catalogue file. Missing members keep their defaults (which leave self ads off); a
// member of the wrong type makes the whole file read as nothing.
struct JsonSelfAd {
    std::string show;
    std::vector<std::string> icon;
    std::vector<JsonSelfAdJsonApp> app;

    static std::optional<JsonSelfAd> Parse(const std::string& content);
};

class SelfAdIconData {
public:
    static constexpr const char* AD_ICON_DOWNLOAD_COMPLETED = "AD_ICON_DOWNLOAD_COMPLETED";

    std::string icon;
    std::string iconUrl;
    int priority = 1;
    std::string id;

    SelfAdIconData(const std::string& iconBaseUrl, const std::string& fileName, int priority,
                   const std::string& bundleId);

    bool isLoaded() const { return isLoaded_; }
    bool IsLoaded() const { return isLoaded_; }
    // From the cache at once, else downloaded (0.2 s delay, 1 retry), then announced on the bus.
    void FetchPicture();
    std::string ToString() const;

    // The self for download callbacks that may outlive the catalogue.
    std::weak_ptr<SelfAdIconData> self;

private:
    bool isLoaded_ = false;
};

class SelfAdUnitAsset {
public:
    std::string assetName;
    std::string assetUrl;
    int priority = 1;

    bool isLoaded() const { return isLoaded_; }
    // From the cache at once, else downloaded (2.5 s delay, 1 retry).
    void FetchPicture();

    std::weak_ptr<SelfAdUnitAsset> self;

private:
    bool isLoaded_ = false;
};

struct SelfAdUnit {
    std::string assetName;
    std::string url;
    std::string texture;
};

class SelfAdUnitData {
public:
    std::vector<std::shared_ptr<SelfAdUnitAsset>> assetsPortrait;
    std::vector<std::shared_ptr<SelfAdUnitAsset>> assetsLandscape;
    std::string url;
    int priority = 0;
    std::string id;
    std::string title;
    std::string desc;
    int reward = 0;
    bool packageInstalled = false;

    // Copies the entry and starts fetching its portrait pictures. Throws
    // std::invalid_argument when a picture's priority is not a decimal integer (the pictures
    // before it are already fetching). `services` (the creator's, which outlive the unit) give
    // the draw its random source and the link this application's identifier.
    SelfAdUnitData(const std::string& picBaseUrl, const JsonSelfAdJsonApp& entry, const engine::Services* services);

    bool IsLoaded() const;
    // A loaded portrait picture drawn by weight with its click-through link; none when no
    // picture is loaded.
    std::optional<SelfAdUnit> GetAdAsset(const std::string& placement) const;

private:
    const engine::Services* services_ = nullptr;
};

// The comma forms of the catalogue: "file[,priority[,bundle id]]". A missing priority is 1,
// a missing id empty, further parts ignored; a priority that is not a decimal integer throws
// std::invalid_argument.
struct SelfAdEntryText {
    std::string fileName;
    int priority = 1;
    std::string bundleId;
    static SelfAdEntryText Split(const std::string& text);
};

// RFC 3986 percent-encoding as a URI data string: letters, digits and - . _ ~ stay, every
// other UTF-8 byte becomes %XX (upper-case hex).
std::string EscapeDataString(const std::string& text);

// The weighted draw over recorded (running total, candidate) pairs: r uniform in [0, total)
// (0 when total <= 0), and the candidate with the smallest running total above r; none
// when nothing was recorded or no total exceeds r. Totals are summed wide, so catalogue
// priorities near the integer limits cannot overflow; a total past the int range draws from
// two 32-bit numbers.
template <class T>
T* WeightedPick(const std::vector<std::pair<int64_t, T*>>& recorded, int64_t total, platform::Random* random) {
    if (recorded.empty()) return nullptr;
    int64_t r = 0;
    if (total > 0 && random) {
        if (total <= INT32_MAX) {
            r = random->range(0, static_cast<int>(total));
        } else {
            uint64_t wide = (static_cast<uint64_t>(random->next()) << 32) | random->next();
            r = static_cast<int64_t>(wide % static_cast<uint64_t>(total));
        }
    }
    T* result = nullptr;
    for (auto it = recorded.rbegin(); it != recorded.rend(); ++it) {
        if (it->first <= r) break;
        result = it->second;
    }
    return result;
}

// Whether the file at path decodes as a picture.
bool IsPictureFile(const std::string& path);

}  // namespace VelmorSDK
