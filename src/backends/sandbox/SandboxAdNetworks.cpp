// SandboxAdNetworks.cpp: the simulated ad objects of the three networks.
#include "backends/sandbox/SandboxAdNetworks.h"

#include <map>

#include "platform/Clock.h"

namespace platform::sandbox {

// Puts three ad networks' interfaces over one client, which fetches creatives, and one stage,
// which displays them; the ad objects share both by reference through this struct. A load goes
// through a LoadSlot to the client, and its answer is stored in the ad object and raised as that
// network's own event. A show hands the stored creative to the stage, whose callbacks return as
// further events. An accepted full-screen show uses the creative up, while a refused one leaves it
// ready. Callbacks into an ad object or network pass through guarded, so they fall silent once
// their owner is gone.
struct Env {
    AdCreativeClient& client;
    AdStage& stage;
    // May be null; now() then returns 0.
    const Clock* clock;
    SandboxOptions options;
    double now() const { return clock ? clock->time() : 0; }
};

namespace {

// Calls f only while the owner behind `alive` still exists.
template <class F>
auto guarded(const std::shared_ptr<int>& alive, F f) {
    // Holds only a weak pointer, so a pending callback does not keep its owner alive; once the
    // owner is gone the call is dropped without any report. The check does not lock the owner, so
    // callbacks and the owner's destruction must happen on the same thread.
    return [w = std::weak_ptr<int>(alive), f](auto&&... args) {
        if (!w.expired()) f(std::forward<decltype(args)>(args)...);
    };
}

// The load answer of a full-screen ad object: the creative kept and `loaded` raised, or the
// error handed to `failed`. The events are read when the answer comes, so a handler set
// after the load still hears it.
template <class Failed, class Loaded>
AdCreativeClient::Done keepCreative(const std::shared_ptr<int>& alive, std::optional<Creative>& creative,
                                    const Failed& failed, const Loaded& loaded) {
    // The captures are references to members of the ad object, which is why this must be guarded
    // by that same object's `alive`.
    return guarded(alive, [&creative, &failed, &loaded](std::optional<Creative> c, const std::string& e) {
        // A failure leaves an earlier creative in place, so an ad that was ready before a failed
        // reload can still be shown.
        if (!c) {
            if (failed) failed(e);
            return;
        }
        // Stored before the event, so a handler that calls Show straight from `loaded` finds the
        // creative there.
        creative = std::move(c);
        if (loaded) loaded();
    });
}

// One load at a time per ad object; a new load replaces the one in flight.
class LoadSlot {
public:
    explicit LoadSlot(Env& env) : env_(env) {}
    // The callback given to the client points at this slot, so the load is cancelled before the
    // slot's memory goes.
    ~LoadSlot() { cancel(); }
    void start(const std::string& network, const std::string& kind, const std::string& placement,
               const std::map<std::string, std::string>& extras, AdCreativeClient::Done done) {
        // Cancelled first, because the ticket of the older load is overwritten below and could not
        // be cancelled afterwards.
        cancel();
        // The callback captures `this`, so a slot must stay at one address while a load is in
        // flight; don't copy or move one.
        ticket_ = env_.client.Load(network, kind, placement, extras,
                                   [this, done](std::optional<Creative> c, const std::string& e) {
                                       // Cleared before `done` runs: a handler may start the next
                                       // load from there, and clearing afterwards would wipe the
                                       // new ticket.
                                       ticket_ = 0;
                                       done(std::move(c), e);
                                   });
    }
    void cancel() {
        if (ticket_) env_.client.Cancel(ticket_);
        ticket_ = 0;
    }
    bool busy() const { return ticket_ != 0; }

private:
    Env& env_;
    // 0 means no load in flight, so a ticket from the client has to be nonzero for cancel() and
    // busy() to notice it.
    uint64_t ticket_ = 0;
};

// ---- Google AdMob --------------------------------------------------------------------

class MobBanner : public admob::BannerView {
public:
    MobBanner(Env& env, std::string id, bool top) : env_(env), id_(std::move(id)), top_(top), slot_(env) {}
    // The stage knows the banner by this object's address, so it must come down before the object
    // dies. Destroy may already have been called; running it again finds no ticket and just hides
    // once more.
    ~MobBanner() override { Destroy(); }
    void LoadAd(const admob::AdRequest& request) override {
        if (destroyed_) return;
        slot_.start("admob", "banner", id_, request.extras,
                    guarded(alive_, [this](std::optional<Creative> c, const std::string& e) {
                        // A failed reload leaves loaded_ and picture_ alone, so the earlier banner
                        // stays usable.
                        if (!c) {
                            if (OnAdFailedToLoad) OnAdFailedToLoad(e);
                            return;
                        }
                        loaded_ = true;
                        picture_ = c->picture;
                        // Covers a Show that came before the answer, and also swaps the picture
                        // when a banner already on the stage is reloaded.
                        if (shown_) env_.stage.ShowBanner(this, "admob", id_, top_, picture_);
                        if (OnAdLoaded) OnAdLoaded();
                    }));
    }
    void Show() override {
        if (destroyed_) return;
        // Remembered even when nothing is loaded yet; the load answer then puts the banner up.
        shown_ = true;
        if (loaded_) env_.stage.ShowBanner(this, "admob", id_, top_, picture_);
    }
    void Hide() override {
        // Without this, the next load answer would bring the hidden banner back.
        shown_ = false;
        env_.stage.HideBanner(this);
    }
    void Destroy() override {
        // Never set back: from here on LoadAd and Show do nothing.
        destroyed_ = true;
        slot_.cancel();
        Hide();
    }

private:
    Env& env_;
    std::string id_;
    bool top_;
    LoadSlot slot_;
    bool loaded_ = false, shown_ = false, destroyed_ = false;
    std::shared_ptr<Image> picture_;
    // Only its lifetime matters, not the number in it. Being declared last it is destroyed first,
    // so guarded callbacks are already dead while the other members are torn down.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class MobInterstitial : public admob::InterstitialAd {
public:
    MobInterstitial(Env& env, std::string id) : env_(env), id_(std::move(id)), slot_(env) {}
    void LoadAd(const admob::AdRequest& request) override {
        if (destroyed_) return;
        slot_.start("admob", "interstitial", id_, request.extras,
                    keepCreative(alive_, creative_, OnAdFailedToLoad, OnAdLoaded));
    }
    bool IsLoaded() const override { return creative_.has_value(); }
    void Show() override {
        if (!creative_) return;
        // Filled by position: the 0 and the nullptr sit where MobRewarded passes its playing time
        // and its reward callback.
        AdStage::FullScreenAd ad{"admob",
                                 "interstitial",
                                 id_,
                                 creative_->title,
                                 creative_->picture,
                                 0,
                                 nullptr,
                                 guarded(alive_, [this](bool) {
                                     if (OnAdClosed) OnAdClosed();
                                 })};
        // If the stage refuses, the creative stays, IsLoaded remains true and no event is raised,
        // so the caller may simply try again.
        if (!env_.stage.ShowFullScreen(std::move(ad))) return;
        // Dropped before OnAdOpening, so a handler that asks IsLoaded hears that this ad is used
        // up.
        creative_.reset();
        if (OnAdOpening) OnAdOpening();
    }
    void Destroy() override {
        // Stops further loads, but alive_ lives until the object itself goes, so an ad already on
        // the stage still raises OnAdClosed after Destroy.
        destroyed_ = true;
        slot_.cancel();
        creative_.reset();
    }

private:
    Env& env_;
    std::string id_;
    LoadSlot slot_;
    std::optional<Creative> creative_;
    bool destroyed_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class MobRewarded : public admob::RewardBasedVideoAd {
public:
    explicit MobRewarded(Env& env) : env_(env), slot_(env) {}
    void LoadAd(const admob::AdRequest& request, const std::string& adUnitId) override {
        // One object serves whichever ad unit is asked for: the id comes with each load instead of
        // at construction.
        id_ = adUnitId;
        slot_.start("admob", "rewarded", id_, request.extras,
                    keepCreative(alive_, creative_, OnAdFailedToLoad, OnAdLoaded));
    }
    bool IsLoaded() const override { return creative_.has_value(); }
    void Show() override {
        if (!creative_) return;
        // The creative's own length wins when positive. With the default options a creative of 0
        // seconds plays for 5, and one of 12 seconds plays for 12.
        double seconds = creative_->seconds > 0 ? creative_->seconds : env_.options.rewardedSeconds;
        AdStage::FullScreenAd ad{"admob",
                                 "rewarded",
                                 id_,
                                 creative_->title,
                                 creative_->picture,
                                 seconds,
                                 guarded(alive_,
                                         [this] {
                                             // The reward and the closing are separate callbacks
                                             // from the stage; OnAdClosed carries no word on
                                             // whether the reward was earned, so a listener has to
                                             // note OnAdRewarded itself.
                                             if (OnAdRewarded) OnAdRewarded();
                                         }),
                                 guarded(alive_, [this](bool) {
                                     if (OnAdClosed) OnAdClosed();
                                 })};
        if (!env_.stage.ShowFullScreen(std::move(ad))) return;
        creative_.reset();
        if (OnAdOpening) OnAdOpening();
    }

private:
    Env& env_;
    std::string id_;
    LoadSlot slot_;
    std::optional<Creative> creative_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class MobileAdsSandbox : public admob::MobileAds {
public:
    explicit MobileAdsSandbox(Env& env) : env_(env), rewarded_(env) {}
    void Initialize(std::function<void()> completion) override {
        // There is nothing to wait for, so the completion runs inside this call, before Initialize
        // returns.
        if (completion) completion();
    }
    std::unique_ptr<admob::BannerView> CreateBannerView(const std::string& id, admob::AdPosition position) override {
        return std::make_unique<MobBanner>(env_, id, position == admob::AdPosition::Top);
    }
    std::unique_ptr<admob::InterstitialAd> CreateInterstitial(const std::string& id) override {
        return std::make_unique<MobInterstitial>(env_, id);
    }
    // The same object on each call, owned by this network: handlers set on it are shared by its
    // users, and the reference must not outlive the network.
    admob::RewardBasedVideoAd& GetRewardBasedVideoAd() override { return rewarded_; }

private:
    Env& env_;
    MobRewarded rewarded_;
};

// ---- Facebook Audience Network -------------------------------------------------------

const char* kNotRegistered = "Ad is not registered with a host object";

class FbAdView : public audience::AdView {
public:
    FbAdView(Env& env, std::string id) : env_(env), id_(std::move(id)), slot_(env) {}
    ~FbAdView() override { Dispose(); }
    void Register(audience::HostObject host) override { host_ = host; }
    void LoadAd() override {
        if (disposed_) return;
        // Without a host the error is raised inside LoadAd itself and the client is never asked.
        if (!host_) {
            if (AdViewDidFailWithError) AdViewDidFailWithError(kNotRegistered);
            return;
        }
        slot_.start("fb", "banner", id_, {}, guarded(alive_, [this](std::optional<Creative> c, const std::string& e) {
                        if (!c) {
                            if (AdViewDidFailWithError) AdViewDidFailWithError(e);
                            return;
                        }
                        // Loading alone puts nothing on the stage. Unlike MobBanner, a reload does
                        // not touch a banner already up; its new picture appears at the next Show.
                        loaded_ = true;
                        picture_ = c->picture;
                        if (AdViewDidLoad) AdViewDidLoad();
                    }));
    }
    void Show(audience::AdPosition position) override {
        // A Show that comes too early is not remembered, so the caller has to show again after
        // AdViewDidLoad.
        if (disposed_ || !loaded_) return;
        env_.stage.ShowBanner(this, "fb", id_, position == audience::AdPosition::Top, picture_);
    }
    void Dispose() override {
        disposed_ = true;
        slot_.cancel();
        env_.stage.HideBanner(this);
    }

private:
    Env& env_;
    std::string id_;
    LoadSlot slot_;
    audience::HostObject host_ = nullptr;
    bool loaded_ = false, disposed_ = false;
    std::shared_ptr<Image> picture_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class FbInterstitial : public audience::InterstitialAd {
public:
    FbInterstitial(Env& env, std::string id) : env_(env), id_(std::move(id)), slot_(env) {}
    void Register(audience::HostObject host) override { host_ = host; }
    void LoadAd() override {
        if (!host_) {
            if (InterstitialAdDidFailWithError) InterstitialAdDidFailWithError(kNotRegistered);
            return;
        }
        slot_.start("fb", "interstitial", id_, {},
                    keepCreative(alive_, creative_, InterstitialAdDidFailWithError, InterstitialAdDidLoad));
    }
    bool Show() override {
        // False covers both nothing loaded and a stage that refuses; only in the second case is
        // there still a creative to show later.
        if (!creative_) return false;
        AdStage::FullScreenAd ad{"fb",
                                 "interstitial",
                                 id_,
                                 creative_->title,
                                 creative_->picture,
                                 0,
                                 nullptr,
                                 guarded(alive_,
                                         [this](bool) {
                                             if (InterstitialAdDidClose) InterstitialAdDidClose();
                                         }),
                                 guarded(alive_, [this] {
                                     // Clicks are reported through this last callback, which the
                                     // AdMob objects above leave out.
                                     if (InterstitialAdDidClick) InterstitialAdDidClick();
                                 })};
        if (!env_.stage.ShowFullScreen(std::move(ad))) return false;
        creative_.reset();
        return true;
    }

private:
    Env& env_;
    std::string id_;
    LoadSlot slot_;
    audience::HostObject host_ = nullptr;
    std::optional<Creative> creative_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class FbRewarded : public audience::RewardedVideoAd {
public:
    FbRewarded(Env& env, std::string id) : env_(env), id_(std::move(id)), slot_(env) {}
    void Register(audience::HostObject host) override { host_ = host; }
    void LoadAd() override {
        if (!host_) {
            if (RewardedVideoAdDidFailWithError) RewardedVideoAdDidFailWithError(kNotRegistered);
            return;
        }
        slot_.start("fb", "rewarded", id_, {},
                    keepCreative(alive_, creative_, RewardedVideoAdDidFailWithError, RewardedVideoAdDidLoad));
    }
    bool Show() override {
        if (!creative_) return false;
        // Same rule as in MobRewarded: a positive length from the creative, otherwise the option.
        double seconds = creative_->seconds > 0 ? creative_->seconds : env_.options.rewardedSeconds;
        AdStage::FullScreenAd ad{"fb",
                                 "rewarded",
                                 id_,
                                 creative_->title,
                                 creative_->picture,
                                 seconds,
                                 guarded(alive_,
                                         [this] {
                                             if (RewardedVideoAdComplete) RewardedVideoAdComplete();
                                         }),
                                 guarded(alive_,
                                         [this](bool) {
                                             if (RewardedVideoAdDidClose) RewardedVideoAdDidClose();
                                         }),
                                 guarded(alive_, [this] {
                                     if (RewardedVideoAdDidClick) RewardedVideoAdDidClick();
                                 })};
        if (!env_.stage.ShowFullScreen(std::move(ad))) return false;
        creative_.reset();
        // Raised only once the stage has accepted the ad and the creative is spent, so a refused
        // show never counts as an impression.
        if (RewardedVideoAdWillLogImpression) RewardedVideoAdWillLogImpression();
        return true;
    }

private:
    Env& env_;
    std::string id_;
    LoadSlot slot_;
    audience::HostObject host_ = nullptr;
    std::optional<Creative> creative_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class AudienceSandbox : public audience::AudienceNetwork {
public:
    explicit AudienceSandbox(Env& env) : env_(env) {}
    // The height is ignored; a view is made from its id alone.
    std::unique_ptr<audience::AdView> CreateAdView(const std::string& id, int /*height*/) override {
        return std::make_unique<FbAdView>(env_, id);
    }
    std::unique_ptr<audience::InterstitialAd> CreateInterstitialAd(const std::string& id) override {
        return std::make_unique<FbInterstitial>(env_, id);
    }
    std::unique_ptr<audience::RewardedVideoAd> CreateRewardedVideoAd(const std::string& id) override {
        return std::make_unique<FbRewarded>(env_, id);
    }
    void AddTestDevice(const std::string& id) override { testDevices_.push_back(id); }

private:
    Env& env_;
    std::vector<std::string> testDevices_;
};

// ---- The third network ---------------------------------------------------------------

class UnitySandbox : public unityads::Advertisement {
public:
    explicit UnitySandbox(Env& env) : env_(env) {}
    bool isSupported() const override { return env_.options.unitySupported; }
    bool isInitialized() const override { return initialized_; }
    void Initialize(const std::string& gameId, bool /*testMode*/) override {
        // Only the first call on a supported device counts. A second call, even with another game
        // id, changes nothing, so the placement list is not requested twice.
        if (!isSupported() || initialized_) return;
        gameId_ = gameId;
        initialized_ = true;
        loadGame();
    }
    // Only answers: loading is the network's own business, so asking never makes traffic.
    bool IsReady(const std::string& placementId) override {
        if (!initialized_) return false;
        // Looked up with find and not through placement(), which would add an entry for an id that
        // is merely asked about.
        auto it = placements_.find(placementId);
        return it != placements_.end() && it->second->creative.has_value();
    }
    void Show(const std::string& placementId, std::function<void(unityads::ShowResult)> result) override {
        // A show that cannot start still answers, with Failed and before Show returns. The empty
        // id is tested before placement(), so no entry is made for it.
        if (!initialized_ || placementId.empty() || !placement(placementId).creative) {
            if (result) result(unityads::ShowResult::Failed);
            return;
        }
        Placement& p = placement(placementId);
        // Taken out before the stage is called, so the placement is no longer ready while its ad
        // is on. The reset is needed because a moved-from optional still counts as holding a
        // value.
        Creative c = std::move(*p.creative);
        p.creative.reset();
        bool rewarded = c.kind == "rewarded";
        // With the default options a creative without a length plays 5 seconds if its kind is
        // "rewarded" and 3 otherwise; a length of its own overrides both.
        double seconds = c.seconds > 0
                             ? c.seconds
                             : (rewarded ? env_.options.rewardedSeconds : env_.options.interstitialVideoSeconds);
        AdStage::FullScreenAd ad{
            "u3d",
            rewarded ? "rewarded" : "interstitial",
            placementId,
            c.title,
            c.picture,
            seconds,
            nullptr,
            guarded(alive_, [this, placementId, result](bool watched) {
                // The next ad of the placement is fetched on its own.
                Placement& again = placement(placementId);
                // Started before the result is reported, so the next load is already under way
                // when the game's handler runs. The id was captured by copy, since the caller's
                // string may be gone by then.
                load(placementId, again);
                if (result) result(watched ? unityads::ShowResult::Finished : unityads::ShowResult::Skipped);
            })};
        if (!env_.stage.ShowFullScreen(std::move(ad))) {
            // A refused show gives the creative back, so IsReady answers true again and no new
            // load is needed. The closing callback took its own copy of `result`, which leaves
            // this one free to report the failure.
            p.creative = std::move(c);
            if (result) result(unityads::ShowResult::Failed);
        }
    }

private:
    struct Placement {
        // Built in place and kept behind a unique_ptr, because the slot's callbacks point at it.
        explicit Placement(Env& env) : slot(env) {}
        LoadSlot slot;
        std::optional<Creative> creative;
    };
    // The game's placements, as its servers list them; each is loaded at once and again after
    // every show, a failure (of the list or of an ad) retried after a pause.
    void loadGame() {
        env_.client.LoadPlacements(
            "u3d", gameId_,
            guarded(alive_, [this](std::optional<std::vector<std::string>> ids, const std::string&) {
                if (!ids) {
                    // Guarded a second time, since the network may go away during the pause.
                    // Attempts have no limit: while the list keeps failing it is asked for again
                    // every unityRetrySeconds, 30 by default.
                    env_.stage.After(env_.options.unityRetrySeconds, guarded(alive_, [this] { loadGame(); }));
                    return;
                }
                for (const std::string& id : *ids) {
                    Placement& p = placement(id);
                    // Skips a placement that is ready or loading, so an id listed twice does not
                    // cancel and restart its own load.
                    if (!p.creative && !p.slot.busy()) load(id, p);
                }
            }));
    }
    Placement& placement(const std::string& id) {
        auto it = placements_.find(id);
        // Creates an empty entry for an unknown id without loading it. Entries are never erased,
        // so the returned reference stays good as long as the network does.
        if (it == placements_.end()) it = placements_.emplace(id, std::make_unique<Placement>(env_)).first;
        return *it->second;
    }
    void load(const std::string& id, Placement& p) {
        // The kind asked for is always "video"; whether the ad is rewarded is read from the
        // creative when it is shown.
        p.slot.start("u3d", "video", id, {{"game", gameId_}},
                     guarded(alive_, [this, id](std::optional<Creative> c, const std::string&) {
                         if (c) {
                             placement(id).creative = std::move(c);
                             return;
                         }
                         env_.stage.After(env_.options.unityRetrySeconds, guarded(alive_, [this, id] {
                                              Placement& again = placement(id);
                                              // Things may have changed during the pause: a load
                                              // started when a show closed could be in flight or
                                              // done, and starting here regardless would cancel it
                                              // or fetch a second ad for nothing.
                                              if (!again.creative && !again.slot.busy()) load(id, again);
                                          }));
                     }));
    }

    Env& env_;
    bool initialized_ = false;
    std::string gameId_;
    std::map<std::string, std::unique_ptr<Placement>> placements_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace

// The networks and the ads they create keep references to the Env, client and stage, so callers
// must release their ads before this object, and client and stage must outlive it. The Env is on
// the heap to give those references a fixed address, and is built first because the three networks
// take it in their constructors.
SandboxAdNetworks::SandboxAdNetworks(AdCreativeClient& client, AdStage& stage, const Clock* clock,
                                     SandboxOptions options)
    : env_(std::make_unique<Env>(Env{client, stage, clock, options})) {
    admob_ = std::make_unique<MobileAdsSandbox>(*env_);
    audience_ = std::make_unique<AudienceSandbox>(*env_);
    unity_ = std::make_unique<UnitySandbox>(*env_);
}

// Defined here because the header only forward-declares Env, and unique_ptr needs the full type to
// delete it. Members go in reverse order, so the networks are destroyed before the Env they refer
// to.
SandboxAdNetworks::~SandboxAdNetworks() = default;

}  // namespace platform::sandbox
