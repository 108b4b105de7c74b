// SelfAdData.cpp: reading the catalogue, the comma forms, picture fetching and the unit's
// click-through link.
#include "sdk/promo/SelfAdData.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/Services.h"
#include "platform/Host.h"
#include "platform/Http.h"
#include "platform/Image.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "sdk/core/Messenger.h"
#include "sdk/core/Utils.h"
#include "sdk/promo/AssetDownloader.h"

namespace VelmorSDK {

namespace {

// Turns catalogue text into icon and unit objects and finds their pictures. Parse reads the JSON
// into plain structures, Split takes the comma entries apart, and icons and units are built from
// the parts. FetchPicture takes a picture from the cache or downloads it, and on success replaces
// the web address with the local file path and sets the loaded flag. GetAdAsset then draws among
// loaded pictures only. Wrongly typed members and bad priorities are reported by exceptions, which
// Parse catches itself and Split leaves to its callers.
const char* boolText(bool b) { return b ? "True" : "False"; }

// Throws for a present member of the wrong type.
void readMember(const nlohmann::json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    out = it->get<std::string>();
}

// Whole numbers in the int range only: a fraction or a number past the limits is a wrong type.
void readMember(const nlohmann::json& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (it->is_number_integer()) {
        // An unsigned value is tested before the conversion to signed: 18446744073709551615 would
        // turn into -1 and pass the range check below, so it is replaced by INT64_MAX, which fails
        // it.
        int64_t v = it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)
                        ? INT64_MAX
                        : it->get<int64_t>();
        if (v >= INT32_MIN && v <= INT32_MAX) {
            out = static_cast<int>(v);
            return;
        }
    }
    throw std::invalid_argument(std::string("'") + key + "' is not a whole number in range");
}

std::vector<std::string> readTexts(const nlohmann::json& j, const char* key) {
    std::vector<std::string> out;
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return out;
    if (!it->is_array()) throw std::invalid_argument(std::string("'") + key + "' is not a list");
    for (auto& v : *it) out.push_back(v.get<std::string>());
    return out;
}

int parseDecimal(const std::string& raw) {
    size_t b = raw.find_first_not_of(" \t\r\n");
    size_t e = raw.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) throw std::invalid_argument("empty priority");
    std::string t = raw.substr(b, e - b + 1);
    const char* first = t.data();
    // from_chars takes a minus sign but no plus, so " +5 " is trimmed and then read from the 5 on.
    if (*first == '+') ++first;
    int value = 0;
    auto [ptr, ec] = std::from_chars(first, t.data() + t.size(), value);
    // The whole text must be used up: "12x" stops before its end, and 3000000000 sets ec for being
    // past the int range.
    if (ec != std::errc() || ptr != t.data() + t.size() || first == t.data() + t.size())
        throw std::invalid_argument("priority '" + raw + "' is not a decimal integer");
    return value;
}

AssetDownloader* downloader() { return AssetDownloader::Instance(); }

// The cached file of a picture address, when it holds a picture.
std::string cachedPicture(const std::string& address) {
    AssetDownloader* d = downloader();
    if (!d) return {};
    std::string path = d->GetCachedAssetFilePath(address);
    if (path.empty()) return {};
    // A file left from an earlier download is decoded again before use, because the downloader
    // writes the body of a successful response, picture or not.
    if (!IsPictureFile(path)) {
        platform::Log::warning("self-ad picture cache holds no picture, fetching again: " + path);
        return {};
    }
    return path;
}

}  // namespace

// The catalogue is read whole or not at all: one app that is no object, or one member of a wrong
// type, gives none. Missing members are no error and keep their defaults.
std::optional<JsonSelfAd> JsonSelfAd::Parse(const std::string& content) {
    if (content.empty()) return std::nullopt;
    nlohmann::json j = platform::parseJson(content);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    try {
        JsonSelfAd out;
        readMember(j, "show", out.show);
        out.icon = readTexts(j, "icon");
        auto apps = j.find("app");
        if (apps != j.end() && !apps->is_null()) {
            if (!apps->is_array()) return std::nullopt;
            for (auto& a : *apps) {
                if (!a.is_object()) return std::nullopt;
                JsonSelfAdJsonApp app;
                app.portrait_pic = readTexts(a, "portrait_pic");
                app.lanscape_pic = readTexts(a, "lanscape_pic");
                readMember(a, "url", app.url);
                readMember(a, "priority", app.priority);
                readMember(a, "id", app.id);
                readMember(a, "title", app.title);
                readMember(a, "desc", app.desc);
                readMember(a, "reward", app.reward);
                out.app.push_back(std::move(app));
            }
        }
        return out;
    } catch (const std::exception& e) {
        platform::Log::warning(std::string("self-ad catalogue not read: ") + e.what());
        return std::nullopt;
    }
}

// "a.png,5,com.b" gives the name a.png, priority 5 and bundle com.b. Empty text still gives one
// empty part, which makes parts[0] valid; a fourth part is ignored.
SelfAdEntryText SelfAdEntryText::Split(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    SelfAdEntryText out;
    out.fileName = parts[0];
    if (parts.size() > 1) out.priority = parseDecimal(parts[1]);
    if (parts.size() > 2) out.bundleId = parts[2];
    return out;
}

std::string EscapeDataString(const std::string& text) { return platform::percentEncode(text); }

bool IsPictureFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Decoded and kept at one pixel: whether it decodes is all that is asked.
    return !bytes.empty() && platform::Image::decodeFitting(bytes, 1, 1).has_value();
}

SelfAdIconData::SelfAdIconData(const std::string& iconBaseUrl, const std::string& fileName, int p,
                               const std::string& bundleId)
    : icon(fileName), iconUrl(iconBaseUrl + fileName), priority(p), id(bundleId) {}

std::string SelfAdIconData::ToString() const {
    return "SelfAdIconData id: " + id + ", iconUrl: " + iconUrl + ", isLoaded: " + boolText(isLoaded_) +
           ", priority: " + std::to_string(priority);
}

void SelfAdIconData::FetchPicture() {
    std::string cached = cachedPicture(iconUrl);
    if (!cached.empty()) {
        // A cached picture counts as loaded at once and nothing is broadcast for it; the message
        // below is sent only after a download.
        iconUrl = cached;
        isLoaded_ = true;
        return;
    }
    AssetDownloader* d = downloader();
    if (!d) return;
    // A weak pointer lets an icon dropped from the catalogue die while its download is still
    // queued; the callback then does nothing, though the file stays cached for later.
    std::weak_ptr<SelfAdIconData> weak = self;
    std::string address = iconUrl;
    d->DownloadFile(address, 0.2f, 1, [weak, address](const std::string& path) {
        auto me = weak.lock();
        if (!me || me->isLoaded_) return;
        if (!IsPictureFile(path)) {
            platform::Log::warning("self-ad icon is no picture: " + Utils::LogSafe(address));
            return;
        }
        platform::Log::info("FetchPicture _picture = " + Utils::LogSafe(address) + ", localSavePath = " + path);
        me->iconUrl = path;
        me->isLoaded_ = true;
        // Sent last so that a listener already sees the local path and the loaded flag.
        Messenger::Broadcast<SelfAdIconData*>(AD_ICON_DOWNLOAD_COMPLETED, me.get());
    });
}

void SelfAdUnitAsset::FetchPicture() {
    std::string cached = cachedPicture(assetUrl);
    if (!cached.empty()) {
        assetUrl = cached;
        isLoaded_ = true;
        return;
    }
    AssetDownloader* d = downloader();
    if (!d) return;
    std::weak_ptr<SelfAdUnitAsset> weak = self;
    std::string address = assetUrl;
    // The 2.5 seconds are waited before each attempt, and as the downloader runs one task at a
    // time they hold up the tasks behind this one too. No message is sent on completion, so users
    // must ask isLoaded.
    d->DownloadFile(address, 2.5f, 1, [weak, address](const std::string& path) {
        auto me = weak.lock();
        if (!me || me->isLoaded_) return;
        if (!IsPictureFile(path)) {
            platform::Log::warning("self-ad picture is no picture: " + Utils::LogSafe(address));
            return;
        }
        me->assetUrl = path;
        me->isLoaded_ = true;
    });
}

SelfAdUnitData::SelfAdUnitData(const std::string& picBaseUrl, const JsonSelfAdJsonApp& entry,
                               const engine::Services* services)
    : url(entry.url),
      priority(entry.priority),
      id(entry.id),
      title(entry.title),
      desc(entry.desc),
      reward(entry.reward),
      services_(services) {
    for (const auto& text : entry.portrait_pic) {
        // A bad priority throws out of the constructor. The pictures built so far die with it, so
        // a download already queued still runs but finds no object to update.
        SelfAdEntryText parts = SelfAdEntryText::Split(text);
        auto asset = std::make_shared<SelfAdUnitAsset>();
        asset->self = asset;
        asset->assetName = parts.fileName;
        asset->assetUrl = picBaseUrl + parts.fileName;
        asset->priority = parts.priority;
        asset->FetchPicture();
        assetsPortrait.push_back(std::move(asset));
    }
}

bool SelfAdUnitData::IsLoaded() const {
    // An installed app is not offered even when its pictures are loaded; otherwise one loaded
    // picture is enough.
    if (packageInstalled) return false;
    for (const auto& a : assetsPortrait)
        if (a->isLoaded()) return true;
    return false;
}

std::optional<SelfAdUnit> SelfAdUnitData::GetAdAsset(const std::string& placement) const {
    std::vector<std::pair<int64_t, SelfAdUnitAsset*>> recorded;
    int64_t total = 0;
    for (const auto& a : assetsPortrait) {
        if (!a->isLoaded()) continue;
        total += a->priority;
        recorded.emplace_back(total, a.get());
    }
    SelfAdUnitAsset* pick = WeightedPick(recorded, total, services_ ? services_->find<platform::Random>() : nullptr);
    if (!pick) return std::nullopt;
    std::string appId;
    if (services_)
        if (auto* host = services_->find<platform::Host>()) appId = host->applicationIdentifier();
    // For picture a.png and placement home this is utm_source= with the application's identifier,
    // then &utm_campaign=a.png,home. Without a host service the source is empty.
    std::string campaign = "utm_source=" + appId + "&utm_campaign=" + pick->assetName + "," + placement;
    SelfAdUnit unit;
    unit.assetName = pick->assetName;
    // The campaign is encoded as a whole, its & becoming %26 and its = %3D, so that it stays one
    // referrer value. Joining with & makes referrer a query parameter only when url already has a
    // query.
    unit.url = url + "&referrer=" + EscapeDataString(campaign);
    // A picked picture is loaded, so assetUrl is a local file path by now.
    unit.texture = pick->assetUrl;
    return unit;
}

}  // namespace VelmorSDK
