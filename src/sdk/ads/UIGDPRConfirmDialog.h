// UIGDPRConfirmDialog.h: the SDK dialog asking for ad-personalisation consent. Once shown it
// is never shown again, whatever the answer; the answer takes effect in the next run.
#pragma once

#include "sdk/core/UIDialog.h"

namespace engine {
class Button;
}

namespace VelmorSDK {

class UIGDPRConfirmDialog : public UIDialog {
public:
    engine::Button* mDisagreeBtn = nullptr;
    engine::Button* mAgreeBtn = nullptr;

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void ClickAgree();
    void ClickDisagree();

protected:
    void AfterShow() override;
    void AfterClose() override;

private:
    void answer(bool agree);
};

}  // namespace VelmorSDK
