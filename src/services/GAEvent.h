// GAEvent.h: the game's gateway to the analytics service (platform::Analytics of the current
// scene's services): progression ids "L{difficulty}{level:00000}", design events, resources,
// purchases and custom dimensions, and the event-name constants. A game singleton with no
// state: the operations are class-level, so callers need no instance (Instance() exists for
// those that go through the accessor).
#pragma once

#include <functional>
#include <string>

#include "sdk/core/Singleton.h"

namespace VelmorGame {

class GAEvent : public Singleton<GAEvent> {
public:
    // Progression statuses.
    static constexpr int levelStart = 1;
    // SendProgression casts these numbers straight to platform::ProgressionStatus, so they have to
    // agree with that enum.
    static constexpr int levelComplete = 2;
    // Also the upper bound of the status check in SendProgression, which takes levelStart to
    // levelFail as one unbroken range.
    static constexpr int levelFail = 3;

    // The spelling inside the quotes is the name that gets sent, so correcting it would produce a
    // different event.
    static inline const std::string LEVEL1_PROGRESS_FIRST = "Flow_Lv1Progess:FirstTap";
    // "{0}" is open here; the key itself does not say whether a level or another value belongs in
    // it.
    static inline const std::string LEVEL1_PROGRESS_COMPLETE = "Flow_Lv1Progess:Complete_{0}";
    // The level sits in the first part of the key, so with LastLevel 7 SendCustom(key) sends
    // "Level_7:AdRewardForLives:Popup".
    static inline const std::string ADREWARD_LIVES_POPUP = "Level_{0}:AdRewardForLives:Popup";
    static inline const std::string ADREWARD_LIVES_OPEN = "Level_{0}:AdRewardForLives:Open";
    static inline const std::string ADREWARD_LIVES_FINISHED = "Level_{0}:AdRewardForLives:Finished";
    // The text reads "AdHintsForLives" although the constant speaks of hints; a search for sent
    // events has to use the text.
    static inline const std::string ADREWARD_Hints_POPUP = "Level_{0}:AdHintsForLives:Popup";
    static inline const std::string ADREWARD_Hints_OPEN = "Level_{0}:AdHintsForLives:Open";
    static inline const std::string ADREWARD_Hints_FINISHED = "Level_{0}:AdHintsForLives:Finished";
    // In the ad keys "{0}" comes last. SendCustom(key) would put the level there, so any other
    // value has to go through SendFlow as its first argument.
    static inline const std::string AD_BANNER_LOADED = "ADBanner:Loaded:{0}";
    static inline const std::string AD_BANNER_FAIL = "ADBanner:Fail:{0}";
    static inline const std::string AD_BANNER_REQUEST = "ADBanner:Request:{0}";
    // The interstitial keys and the rewarded-video keys below follow the same pattern as the
    // banner ones, but these two groups also have an Open key.
    static inline const std::string AD_INTERSTITIAL_LOADED = "ADInterstitial:Loaded:{0}";
    static inline const std::string AD_INTERSTITIAL_FAIL = "ADInterstitial:Fail:{0}";
    static inline const std::string AD_INTERSTITIAL_OPEN = "ADInterstitial:Open:{0}";
    static inline const std::string AD_INTERSTITIAL_REQUEST = "ADInterstitial:Request:{0}";
    static inline const std::string AD_REWARDVIDEO_LOADED = "ADRewardVideo:Loaded:{0}";
    static inline const std::string AD_REWARDVIDEO_FAIL = "ADRewardVideo:Fail:{0}";
    static inline const std::string AD_REWARDVIDEO_OPEN = "ADRewardVideo:Open:{0}";
    // Of the three ad groups, rewarded video is the one with a Finish key.
    static inline const std::string AD_REWARDVIDEO_FINISH = "ADRewardVideo:Finish:{0}";
    static inline const std::string AD_REWARDVIDEO_REQUEST = "ADRewardVideo:Request:{0}";

    // Declared names that nothing in the game sends.
    static inline const std::string PROTECT_TO_WIN = "Protect:ToWin";
    static inline const std::string PROTECT_ITEM_UNDO = "Protect:Item:Undo";
    static inline const std::string PROTECT_ITEM_WILD = "Protect:Item:Wild";
    static inline const std::string PROTECT_ITEM_EXTRA = "Protect:Item:Extra";
    static inline const std::string DECK_CARDS_REMAIN_WHEN_WIN = "Level_{0}:DeckCardsRemainWhenWin";
    static inline const std::string BOARD_CARDS_REMAIN_WHEN_FIRST_EXTRA_CARD_USED =
        "Level_{0}:BoardCardsRemainWhenFirstExtraCardUsed";
    static inline const std::string COINS_EARNED = "Level_{0}:CoinsEarned";
    static inline const std::string COMBO_BONUS_COIN = "Level_{0}:ComboBonus:Coin";
    static inline const std::string COMBO_BONUS_CARD = "Level_{0}:ComboBonus:Card";
    static inline const std::string COMBO_BONUS_WILD = "Level_{0}:ComboBonus:Wild";
    // The coin count is fixed text in these three keys, not a placeholder, so another threshold
    // needs another constant.
    static inline const std::string PROGRESS_WHEN_COIN_3000 = "Flow_ProgressWhenCoin:3000";
    static inline const std::string PROGRESS_WHEN_COIN_6500 = "Flow_ProgressWhenCoin:6500";
    static inline const std::string PROGRESS_WHEN_COIN_10000 = "Flow_ProgressWhenCoin:10000";
    static inline const std::string QUIT_GAME_WHEN_LOSE = "Level_{0}:QuitGameWhenLose";
    static inline const std::string RESUME_GAME_FROM_LOSE = "Level_{0}:ResumeGameFromLose";
    static inline const std::string SUCCESS_BEFORE_DECK_EMPTY = "Level_{0}:SuccessBeforeDeckEmpty";
    static inline const std::string SUCCESS_WHEN_DECK_EMPTY = "Level_{0}:SuccessWhenDeckEmpty";
    static inline const std::string BOARD_CARDS_REMAIN_WHEN_DECK_EMPTY = "Level_{0}:BoardCardsRemainWhenDeckEmpty";
    static inline const std::string FIRST_TIME_TO_HOME = "Flow_FirstTimeToHome";
    static inline const std::string CLICK_PLAY_SOLITAIRE = "Flow_ClickPlay";
    // Shares the "Flow_Lv1Progess" prefix with the two level-one keys at the top, including its
    // spelling.
    static inline const std::string LEVEL_ONE_CARD = "Flow_Lv1Progess:Card_{0}";
    static inline const std::string LEVEL_ONE_SUCCESS_POPUP = "Flow_Lv1Progess:SuccessPopup";
    static inline const std::string RATINGS_OPEN = "Ratings:Open";
    // Takes the star count in place of "{0}", so 4 stars would read "Ratings:Stars_4";
    // SendCustom(key) would insert the level instead.
    static inline const std::string RATINGS_STARS = "Ratings:Stars_{0}";
    static inline const std::string RATINGS_CLOSE = "Ratings:Close";
    static inline const std::string SHOP_POPUP = "Shop:Popup";
    static inline const std::string BUY_CLICK = "Shop:BuyClick:{0}";
    static inline const std::string BUY_SUCCESS = "Shop:BuySuccess:{0}";
    static inline const std::string SHOP_CLOSE = "Shop:Close";
    static inline const std::string VIDEO_POPUP = "Video:Popup";
    static inline const std::string VIDEO_WATCH_CLICK = "Video:WatchClick";
    static inline const std::string VIDEO_COMPLETE = "Video:Complete";
    static inline const std::string VIDEO_CLOSE = "Video:Close";
    static inline const std::string VOLUME_CLOSE = "Volume:Close";
    static inline const std::string GAME_SOUND_MUTED = "Volume:GameSoundMuted";
    static inline const std::string GAME_MUSIC_MUTED = "Volume:GameMusicMuted";
    static inline const std::string THEME_CHOOSE = "Theme:Choose_{0}";
    // The TAG_ texts hold no placeholder. SetTag hands its text on without running fill, so braces
    // in a tag would be sent as they are.
    static inline const std::string TAG_VIP_1 = "PurchasedUserV1";
    static inline const std::string TAG_VIP_2 = "PurchasedUserV2";
    static inline const std::string TAG_COINS_LESS_THAN_COST = "CoinsLessThanCost";
    // One constant for each of the five ratings, since SetTag would not expand a "Rating_{0}".
    static inline const std::string TAG_RATING_1 = "Rating_1";
    static inline const std::string TAG_RATING_2 = "Rating_2";
    static inline const std::string TAG_RATING_3 = "Rating_3";
    static inline const std::string TAG_RATING_4 = "Rating_4";
    static inline const std::string TAG_RATING_5 = "Rating_5";

    // Names for the string arguments of GetResource and CostResource. Those take any text, so
    // nothing checks that a currency is not passed where an item type belongs.
    static inline const std::string resourceCoin = "Coin";
    static inline const std::string resourceUndo = "Undo";
    static inline const std::string resourceWild = "Wild";
    static inline const std::string resourceExtra = "Extra";
    static inline const std::string resourceTicket = "Ticket";
    static inline const std::string itemTypeGame = "Game";
    static inline const std::string itemTypeReward = "Reward";
    static inline const std::string itemTypeShop = "Shop";
    // Several ids have the same text as a resource above, "Extra", "Wild" and "Undo" among them.
    // They are separate constants, so changing one leaves the other as it was.
    static inline const std::string itemIdExtra = "Extra";
    static inline const std::string itemIdWild = "Wild";
    static inline const std::string itemIdUndo = "Undo";
    static inline const std::string itemIdStar = "Star";
    static inline const std::string itemIdDaily = "Daily";
    static inline const std::string itemIdHarvest = "Harvest";
    static inline const std::string itemIdVideo = "Video";
    static inline const std::string itemIdCombo = "Combo";
    static inline const std::string itemIdDeckCard = "DeckCard";
    static inline const std::string itemIdCollectCard = "CollectCard";
    static inline const std::string itemIdPlayGame = "PlayGame";
    static inline const std::string itemIdLevel = "Level";
    static inline const std::string itemIdPurchase = "Purchase";
    static inline const std::string itemIdCoinPack = "CoinPack";
    static inline const std::string videoRelife = "VideoRelife";
    static inline const std::string videoNoreadyPass = "NoVideoPass";

    // Nothing when N > 5 or the level text is empty, longer than 3 characters or no integer.
    static void SendProgression(int status, int N, const std::string& level);
    // Two integers select this overload, so leaving out the level text compiles and quietly sends
    // nothing.
    static void SendProgression(int status, int score);  // sends nothing
    static void SendSimple(const std::string& key);
    // Adding a number changes more than the payload: this overload sends the key verbatim, while
    // the one without a value fills in the level.
    static void SendCustom(const std::string& key, float value);
    // "{0}" in key becomes the level of the board being played (the player record's LastLevel).
    static void SendCustom(const std::string& key);
    // All three values must be supplied even when the key has fewer placeholders; the surplus ones
    // are dropped.
    static void SendFlow(const std::string& key, const std::string& first, const std::string& second,
                         const std::string& third);
    // Dimensions 1 and 2 are chosen by their own index, and every other index means 3.
    static void SetTag(int index, const std::string& tag);
    static void GetResource(const std::string& currency, int amount, const std::string& itemType,
                            const std::string& itemId);
    static void CostResource(const std::string& currency, int amount, const std::string& itemType,
                             const std::string& itemId);
    // amount is in dollars and is sent as USD cents. The three texts have the same type, so
    // swapping them compiles without a warning.
    static void SendPurchase(float amount, const std::string& productName, const std::string& itemId,
                             const std::string& itemType);

    // The progression id, or empty when the rules send nothing.
    static std::string ProgressionId(int N, const std::string& level);
    // The level text SendCustom(key) fills in: what levelText gives, empty while it is unset.
    static std::string CurrentLevelText();
    // Where that text comes from. The game hands over its player record's LastLevel when it
    // reads the record (InitScript::InitAll): the analytics gateway sits below the game and
    // does not read the game's record itself.
    static inline std::function<std::string()> levelText;
};

}  // namespace VelmorGame

// The game's other classes live at the top level; callers name this one either way.
using VelmorGame::GAEvent;
