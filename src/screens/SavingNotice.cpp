// SavingNotice.cpp: the notice's texts and its refresh.
#include "screens/SavingNotice.h"

#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/Widgets.h"
#include "platform/PreferenceStore.h"

namespace screens {

// Turns the preference store's state into a line of text and shows or hides that line; the store
// is looked up on each refresh, and a missing store counts as saving normally.
std::string SavingNoticeText(const platform::PreferenceStore* prefs) {
    if (!prefs || prefs->unsavedReason().empty()) return "";
    if (prefs->ownedByAnotherInstance()) return "Open in another window: progress here can't be saved";
    return "Progress can't be saved on this device right now";
}

void RefreshSavingNotice(engine::Text* text, const engine::Services& services, engine::GameObject* shown) {
    if (!text) return;
    if (!shown) shown = text->gameObject();
    const std::string notice = SavingNoticeText(services.find<platform::PreferenceStore>());
    // An empty notice also clears the text, so no old message is left when the object is next
    // shown.
    const bool on = !notice.empty();
    if (text->text.get() != notice) text->text = notice;
    if (shown->activeSelf() != on) shown->SetActive(on);
}

}  // namespace screens
