// ScreenButtons.h: what every screen's buttons share: the click sound, and a binding that
// lets a button act only while its screen is fully open: a tap during the opening waits for
// it, taps that come during a close (a double tap on "next level", "home" during a close) do
// nothing.
#pragma once

#include <functional>

namespace engine {
class Button;
}
class UIDialog;

namespace screens {

// "ui_click.mp3" through the sound pool.
void PlayClick();

// The ad layer as the screens reach it: the banner every screen asks for when it becomes
// visible, the interstitial pacing between boards, and rewarded videos.
void AskForBanner();
void ShowInterstitial();
bool IsVideoReady();
// `watched` runs once the player has watched the video to its end (never for a video closed
// early or refused).
void ShowRewardedVideo(std::function<void()> watched);

// Adds `fn` as a listener of `button` (nothing when it is null). The listener runs only while
// `owner` is open and settled (active, its machine idle); a tap while it opens runs when it
// has settled.
void BindButton(engine::Button* button, UIDialog* owner, std::function<void()> fn);

}  // namespace screens
