// UIWindow.cpp: the out-of-lives dialog.
#include "screens/UIWindow.h"

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "game/GameControl.h"


void UIWindow::Deserialize(engine::LayoutReader& r) {
    UIDialog::Deserialize(r);
    r.component("gameControl", gameControl);
    r.object("Noready", Noready);
}

void UIWindow::OnEnable() {
    if (Noready) Noready->SetActive(false);
}
