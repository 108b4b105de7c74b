// SelfAdWrapper.h: the "own" ad provider: the maker's cross-promotion as one more
// interstitial network. It loads the catalogue with the addresses of "own_opts" and shows a
// full-screen self ad; it never has banners or rewarded videos. Every show reports
// ad_will_open, every close ad_closed (through "SELFAD_CLOSED").
#pragma once

#include <optional>
#include <string>

#include "sdk/ads/AdBase.h"
#include "sdk/core/Callback.h"
#include "sdk/promo/SelfAdData.h"

namespace VelmorSDK {

class SelfAd;
class SelfAdInterstitial;

class SelfAdWrapper : public AdBase {
public:
    SelfAdWrapper();
    ~SelfAdWrapper() override;

    SelfAd* selfAd = nullptr;
    engine::GameObject* canvasGo = nullptr;
    SelfAdInterstitial* uiInterstitial = nullptr;

    std::string ToString() const override { return "own"; }
    void ChangeParent(engine::GameObject* parent) override;
    void Init(engine::GameObject* canvas, AdConfig* conf, bool consent, EventCallback callback) override;
    void ShowBanner() override {}
    void HideBanner() override {}
    void ShowInterstitial() override;
    bool IsBannerLoaded() override { return false; }
    bool IsInterstitalLoaded() override;

    void ShowInterstitial(const std::optional<SelfAdUnit>& unit);

private:
    Callback<> onClosed_;
};

}  // namespace VelmorSDK
