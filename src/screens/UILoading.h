// UILoading.h: the loading screen over the first seconds after launch: a percentage that runs
// at double speed to 80 % (two seconds), then at normal speed to 100 %, and closes once its
// time passes 5. Its time is never reset: shown again, it closes in its first frame. The bar
// under the title fills with the percentage.
#pragma once

#include "screens/UIDialog.h"

namespace engine {
class Image;
class Text;
}

class UILoading : public UIDialog {
public:
    engine::Text* countText = nullptr;
    engine::Image* barFill = nullptr;  // a filled image: the share shown
    float loadTime = 0;

    void Deserialize(engine::LayoutReader& reader) override;
    void Update() override;

protected:
    void describe(nlohmann::json& out) const override;
};
