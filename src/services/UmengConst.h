// UmengConst.h: the SDK's second set of ad event names; declared for completeness, nothing
// in the system sends them.
#pragma once

#include <string>

namespace VelmorSDK {

// Holds event names in plain lower case with underscores, with no placeholder for a level or other
// value. Many constants share their identifier with one in GAEvent but differ in text:
// AD_BANNER_FAIL is "ad_banner_fail" here and "ADBanner:Fail:{0}" there, so the class name in
// front decides which event is meant.
class UmengConst {
public:
    // No object can be made; the names are reached through the class.
    UmengConst() = delete;
    static inline const std::string EX_NO_VIDEO = "ex_no_video";
    static inline const std::string AD_INTERSTITIAL_OPEN = "ad_interstitial_open";
    static inline const std::string AD_INTERSTITIAL_FAIL = "ad_interstitial_fail";
    static inline const std::string AD_INTERSTITIAL_LOADED = "ad_interstitial_loaded";
    static inline const std::string AD_REWARDVIDEO_OPEN = "ad_rewardvideo_open";
    static inline const std::string AD_REWARDVIDEO_FAIL = "ad_rewardvideo_fail";
    static inline const std::string AD_REWARDVIDEO_FINISH = "ad_rewardvideo_finish";
    static inline const std::string AD_REWARDVIDEO_LOADED = "ad_rewardvideo_loaded";
    static inline const std::string AD_INTERSTITIAL_REQUEST = "ad_interstitial_request";
    static inline const std::string AD_REWARDVIDEO_REQUEST = "ad_rewardvideo_request";
    static inline const std::string AD_BANNER_REQUEST = "ad_banner_request";
    static inline const std::string AD_BANNER_LOADED = "ad_banner_loaded";
    static inline const std::string AD_BANNER_FAIL = "ad_banner_fail";
};

}  // namespace VelmorSDK
