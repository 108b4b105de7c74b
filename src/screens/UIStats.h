// UIStats.h: the statistics popup, opened from the home screen and from the options: boards
// solved per track, the daily streaks and medals of the last months, and the best and mean
// time of a board per size. It shows GameStats as it stands each time it opens.
// Layout settings: "names", "values" (two text columns, line for line), "btnBack".
#pragma once

#include <string>

#include "screens/UIDialog.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class UIStats : public UIDialog {
public:
    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void OnEnable() override;

    void btnBack();
    // Fills the two columns from the statistics.
    void Refresh();

    // The popup of the current scene, if the layout has one.
    static UIStats* Find(engine::Scene& scene);

protected:
    void describe(nlohmann::json& out) const override;

private:
    engine::Text* names_ = nullptr;
    engine::Text* values_ = nullptr;
    engine::Button* btnBack_ = nullptr;
};
