// SavingNotice.h: the line that tells the player that progress cannot be saved in this run,
// on each screen a run can open first (home, the tutorial): shown while the preference store
// says so, hidden again once saving resumes.
#pragma once

#include <string>

namespace engine {
class GameObject;
class Services;
class Text;
}  // namespace engine
namespace platform {
class PreferenceStore;
}

namespace screens {

// What the notice says for the store's state; empty while saving works.
std::string SavingNoticeText(const platform::PreferenceStore* prefs);

// Shows the notice on `text` (nothing when it is null), or hides it: `shown` is the object
// switched on and off (the text's own when null, else one that holds it, such as a backing).
// Touches them only when what they show changes, so that a screen asking every frame stays idle.
void RefreshSavingNotice(engine::Text* text, const engine::Services& services, engine::GameObject* shown = nullptr);

}  // namespace screens
