// ScriptedAdNetworks.h: the three ad networks as tests drive them: every object an adapter
// creates is kept, every call is recorded, and the test raises the network's events itself
// (e.g. `net.admob.banners.back()->OnAdLoaded()`), deciding what is loaded or ready.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/AdNetworks.h"

namespace platform::sandbox {

// A new ad object with its id, listed (non-owning) for the test before the adapter owns it.
template <class Ad>
std::unique_ptr<Ad> createListed(const std::string& id, std::vector<Ad*>& list) {
    auto ad = std::make_unique<Ad>();
    ad->id = id;
    list.push_back(ad.get());
    return ad;
}

struct ScriptedAdMob : admob::MobileAds {
    struct Banner : admob::BannerView {
        std::string id;
        admob::AdPosition position = admob::AdPosition::Bottom;
        std::vector<admob::AdRequest> loads;
        int shows = 0, hides = 0;
        bool destroyed = false, visible = false;
        void LoadAd(const admob::AdRequest& r) override { loads.push_back(r); }
        void Show() override { ++shows, visible = true; }
        void Hide() override { ++hides, visible = false; }
        void Destroy() override { destroyed = true, visible = false; }
    };
    struct Interstitial : admob::InterstitialAd {
        std::string id;
        std::vector<admob::AdRequest> loads;
        bool loaded = false, destroyed = false;
        int shows = 0;
        void LoadAd(const admob::AdRequest& r) override { loads.push_back(r); }
        bool IsLoaded() const override { return loaded; }
        void Show() override { ++shows; }
        void Destroy() override { destroyed = true; }
    };
    struct Rewarded : admob::RewardBasedVideoAd {
        std::vector<std::pair<admob::AdRequest, std::string>> loads;
        bool loaded = false;
        int shows = 0;
        void LoadAd(const admob::AdRequest& r, const std::string& id) override { loads.emplace_back(r, id); }
        bool IsLoaded() const override { return loaded; }
        void Show() override { ++shows; }
    };

    void Initialize(std::function<void()> completion) override {
        ++initializations;
        if (completion) completion();
    }
    std::unique_ptr<admob::BannerView> CreateBannerView(const std::string& id, admob::AdPosition position) override {
        auto b = createListed(id, banners);
        b->position = position;
        return b;
    }
    std::unique_ptr<admob::InterstitialAd> CreateInterstitial(const std::string& id) override {
        return createListed(id, interstitials);
    }
    admob::RewardBasedVideoAd& GetRewardBasedVideoAd() override { return rewarded; }

    int initializations = 0;
    // Non-owning: the adapter owns what it created (destroyed ones stay listed until the
    // adapter drops them, so look at the last one).
    std::vector<Banner*> banners;
    std::vector<Interstitial*> interstitials;
    Rewarded rewarded;
};

struct ScriptedAudience : audience::AudienceNetwork {
    // What every Audience ad object here records: its id, the host it was registered with,
    // how often it was loaded and shown.
    template <class Ad>
    struct Recorded : Ad {
        std::string id;
        audience::HostObject host = nullptr;
        int loads = 0, shows = 0;
        void Register(audience::HostObject h) override { host = h; }
        void LoadAd() override { ++loads; }
    };
    struct View : Recorded<audience::AdView> {
        bool disposed = false;
        void Show(audience::AdPosition) override { ++shows; }
        void Dispose() override { disposed = true; }
    };
    // A show is refused (as with another full-screen ad on) while `refuseShow` is set.
    struct Interstitial : Recorded<audience::InterstitialAd> {
        bool refuseShow = false;
        bool Show() override { return ++shows, !refuseShow; }
    };
    struct Rewarded : Recorded<audience::RewardedVideoAd> {
        bool refuseShow = false;
        bool Show() override { return ++shows, !refuseShow; }
    };

    std::unique_ptr<audience::AdView> CreateAdView(const std::string& id, int height) override {
        heights.push_back(height);
        return createListed(id, views);
    }
    std::unique_ptr<audience::InterstitialAd> CreateInterstitialAd(const std::string& id) override {
        return createListed(id, interstitials);
    }
    std::unique_ptr<audience::RewardedVideoAd> CreateRewardedVideoAd(const std::string& id) override {
        return createListed(id, videos);
    }
    void AddTestDevice(const std::string& id) override { testDevices.push_back(id); }

    std::vector<View*> views;
    std::vector<int> heights;
    std::vector<Interstitial*> interstitials;
    std::vector<Rewarded*> videos;
    std::vector<std::string> testDevices;
};

struct ScriptedUnityAds : unityads::Advertisement {
    bool isSupported() const override { return supported; }
    bool isInitialized() const override { return initialized; }
    void Initialize(const std::string& gameId, bool testMode) override {
        initializedWith.emplace_back(gameId, testMode);
        initialized = true;
    }
    bool IsReady(const std::string& id) override { return ready.count(id) && ready[id]; }
    void Show(const std::string& id, std::function<void(unityads::ShowResult)> result) override {
        shown.push_back(id);
        pendingResult = std::move(result);
    }
    // Ends the show in progress with this result.
    void Finish(unityads::ShowResult r) {
        auto f = std::move(pendingResult);
        pendingResult = nullptr;
        if (f) f(r);
    }

    bool supported = true, initialized = false;
    std::vector<std::pair<std::string, bool>> initializedWith;
    std::map<std::string, bool> ready;
    std::vector<std::string> shown;
    std::function<void(unityads::ShowResult)> pendingResult;
};

}  // namespace platform::sandbox
