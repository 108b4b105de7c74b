// UILevelComplete.cpp: the level-complete screen's picture grid and name label.
#include "screens/UILevelComplete.h"

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/UIManage.h"
#include "game/UIblcok.h"
#include "sdk/core/UIDialog.h"
#include "sdk/rate/RateController.h"


void UILevelComplete::Deserialize(engine::LayoutReader& r) {
    UIDialog::Deserialize(r);
    r.object("uiblockPool", uiblockPool);
    uIblcok = r.getString("uIblcok", uIblcok);
    r.object("farther", farther);
    r.object("btnplay", btnplay);
    r.object("btnComplete", btnComplete);
    r.object("btnHome", btnHome);
    r.component("ImageName", ImageName);
    r.component("baseText", baseText);
}

void UILevelComplete::OnEnable() {
    if (ImageName)
        if (UIManage* m = UIManage::selfInstance) ImageName->text = m->imageName;
}

void UILevelComplete::AfterShow() {
    VelmorSDK::RateController* rate = VelmorSDK::RateController::Instance();
    if (!rate || !rate->IsShowRate()) return;
    if (UIManage* m = UIManage::selfInstance; m && m->uITipRate) m->uITipRate->Show();
}

void UILevelComplete::setList(const std::vector<engine::Color>& colors) { useColor = colors; }

void UILevelComplete::cre(int rowIndex, int colIndex) {
    for (int r = 0; r < row && r < static_cast<int>(board.size()); ++r)
        for (int c = 0; c < col && c < static_cast<int>(board[r].size()); ++c)
            if (board[r][c]) board[r][c]->disPose();
    row = rowIndex;
    col = colIndex;
    w = 0;
    board.clear();
    for (int r = 0; r < rowIndex; ++r) {
        std::vector<UIblcok*> line;
        for (int c = 0; c < colIndex; ++c) {
            // One colour per cell is the contract; a short list shows the rest blank.
            engine::Color k = w < static_cast<int>(useColor.size()) ? useColor[w] : engine::Color::white();
            line.push_back(makeTile(r, c, k));
            ++w;
        }
        board.push_back(std::move(line));
    }
    scene().markDirty();
}

UIblcok* UILevelComplete::makeTile(int r, int c, engine::Color k) {
    engine::GameObject* obj = nullptr;
    if (uiblockPool && uiblockPool->childCount() > 0)
        obj = uiblockPool->child(0);
    else
        obj = scene().Instantiate(uIblcok, uiblockPool);
    ss = obj->GetComponent<UIblcok>();
    if (farther) obj->SetParent(farther);
    obj->SetActive(true);
    const float s = 460.0f / static_cast<float>(row);
    obj->rect.anchorMin = obj->rect.anchorMax = {0.5f, 0.5f};
    obj->rect.sizeDelta = {s, s};
    obj->localPosition = {s * 0.5f - 230 + c * s, s * 0.5f - 230 + r * s, 0};
    obj->localScale = engine::Vec3::one();
    if (ss && ss->image) ss->image->color = k;
    else if (auto* img = obj->GetComponent<engine::Image>()) img->color = k;
    return ss;
}
